#include "app/charts/spectrum_chart.h"

#include <qcustomplot.h>

#include <cmath>

#include "app/widgets/chart_look.h"
#include "app/widgets/charts.h"
#include "app/widgets/colours.h"

namespace mirel::app {

SpectrumChart::SpectrumChart(QCustomPlot& plot, QCPTextElement& title)
    : plot_(plot), title_(title) {
    plot.xAxis->setLabel(QStringLiteral("Frequency (Hz)"));
    foot_ = new QCPTextElement(&plot, QString(), QFont(plot.font().family(), 8));
    plot.plotLayout()->addElement(2, 0, foot_);
    for (QCPGraph*& band : bandGraphs_) band = plot.addGraph();
}

void SpectrumChart::ApplyBandLook(const config::ChartLook& chart, const config::BandAreaLook& bands,
                                  int footColour) {
    ApplyChartLook(plot_, chart, &title_);
    foot_->setTextColor(ToolkitColour(footColour));
    const config::BandLook look = bands.Bands();
    for (size_t k = 0; k < bandGraphs_.size(); ++k) {
        const QColor colour = ToolkitColour(look.colours[k]);
        bandGraphs_[k]->setPen(QPen(colour));
        bandGraphs_[k]->setBrush(QBrush(colour, BrushPattern(look.patterns[k])));
        bandGraphs_[k]->setName(QString::fromLatin1(spectrum::kBandNames[k]).trimmed());
    }
}

void SpectrumChart::DrawBands(const spectrum::BandTable& table,
                              const std::function<double(std::ptrdiff_t)>& frequency,
                              const std::function<double(std::ptrdiff_t)>& value, bool shown) {
    for (size_t k = 0; k < bandGraphs_.size(); ++k) {
        const spectrum::BandPower& p = table.bands[k];
        QVector<double> keys, values;
        for (std::ptrdiff_t i = p.first; i <= p.last; ++i) {
            keys << frequency(i);
            values << value(i);
        }
        bandGraphs_[k]->setData(keys, values, true);
        bandGraphs_[k]->setVisible(shown && p.band.enabled);
    }
}

void SpectrumChart::SetTexts(const std::string& title, const std::string& foot,
                             const std::string& yLabel) {
    plot_.yAxis->setLabel(QString::fromStdString(yLabel));
    title_.setText(QString::fromStdString(title));
    foot_->setText(QString::fromStdString(foot));
}

void SpectrumChart::SetXAxis(bool automatic, double minimum, double maximum, double highest) {
    if (automatic || !(maximum > minimum)) {
        plot_.xAxis->setTicker(StepDecimalsTicker());
        plot_.xAxis->setRange(0.0, highest > 0 ? highest : 1.0);
    } else {
        plot_.xAxis->setTicker(StepDecimalsTicker((maximum - minimum) / 10));
        plot_.xAxis->setRange(minimum, maximum);
    }
}

void SpectrumChart::SetYAxis(bool automatic, double minimum, double maximum, double lo, double hi) {
    if (!automatic && maximum > minimum) {
        plot_.yAxis->setTicker(StepDecimalsTicker((maximum - minimum) / 10));
        plot_.yAxis->setRange(minimum, maximum);
        return;
    }
    plot_.yAxis->setTicker(StepDecimalsTicker());
    if (!(std::isfinite(lo) && std::isfinite(hi)) || hi <= lo) {
        lo = 0.0;
        hi = 1.0;
    }
    plot_.yAxis->setRange(lo, hi + (hi - lo) * 0.05);
}

void SpectrumChart::ShowGrid(bool shown) {
    plot_.xAxis->grid()->setVisible(shown);
    plot_.yAxis->grid()->setVisible(shown);
}

}  // namespace mirel::app
