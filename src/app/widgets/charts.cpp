/*
 * Shared chart construction: a QCustomPlot with a title row, tickers whose labels show just enough
 * decimals, a legend that can sit in a row under the plot and list only visible series, and a
 * logarithmic axis setup. DecimalsTicker wraps any QCustomPlot ticker and replaces only its label
 * text, using TickDecimals on the ticks it has already chosen.
 */
#include "app/widgets/charts.h"

#include <cmath>
#include <vector>

namespace mirel::app {

namespace {

template <class Base>
class DecimalsTicker : public Base {
protected:
    // The locale's number format and precision arguments are ignored; every label gets the
    // decimals the whole row needs.
    QVector<QString> createLabelVector(const QVector<double>& ticks, const QLocale& locale, QChar,
                                       int) override {
        const int decimals = TickDecimals(ticks);
        // Values below a thousandth of the last shown digit print as zero, e.g. with 1 decimal
        // -1e-17 is under 1e-4 and prints "0.0".
        const double tiny = std::pow(10.0, -decimals - 3);
        QVector<QString> labels;
        labels.reserve(ticks.size());
        for (double t : ticks) {
            labels << locale.toString(std::abs(t) < tiny ? 0.0 : t, 'f', decimals);  // no "-0"
        }
        return labels;
    }
};

}  // namespace

int TickDecimals(const QVector<double>& ticks) {
    // Tries 0 to 5 decimals and takes the first for which every tick times 10^decimals is a whole
    // number within a relative tolerance of 1e-6; e.g. -2.5 fails at 0 and passes at 1 (-25). An
    // empty row gives 0.
    for (int decimals = 0; decimals < 6; ++decimals) {
        const double scale = std::pow(10.0, decimals);
        bool whole = true;
        for (double t : ticks) {
            const double v = t * scale;
            whole = whole && std::abs(v - std::round(v)) <= 1e-6 * std::max(1.0, std::abs(v));
        }
        if (whole) return decimals;
    }
    return 6;
}

// QCPAxisTickerFixed keeps exactly `step` between ticks; the plain ticker picks its own step.
QSharedPointer<QCPAxisTicker> StepDecimalsTicker(double step) {
    if (step > 0) {
        auto fixed = QSharedPointer<DecimalsTicker<QCPAxisTickerFixed>>::create();
        fixed->setTickStep(step);
        return fixed;
    }
    return QSharedPointer<DecimalsTicker<QCPAxisTicker>>::create();
}

QCustomPlot* NewChart(QWidget* parent, const QString& objectName, QCPTextElement*& title) {
    auto* chart = new QCustomPlot(parent);
    chart->setObjectName(objectName);
    // A fixed minimum: the chart's own hint grows with its legend and labels, and a layout
    // honouring it would widen the main window.
    chart->setMinimumSize(240, 160);
    chart->setMouseTracking(true);
    // Row 0 is inserted above the axis rect, which moves to row 1, and the title element takes it;
    // its text stays empty until set.
    chart->plotLayout()->insertRow(0);
    title = new QCPTextElement(chart, QString(), QFont(chart->font().family(), 10, QFont::Bold));
    chart->plotLayout()->addElement(0, 0, title);
    for (QCPAxis* axis : {chart->xAxis, chart->yAxis}) axis->setTicker(StepDecimalsTicker());
    return chart;
}

void PlaceLegendBelow(QCustomPlot& chart) {
    chart.legend->setVisible(true);
    // The legend is taken out of the plot's inset layout before being placed in its own grid, as
    // one layout element can have only one parent.
    chart.axisRect()->insetLayout()->take(chart.legend);
    auto* row = new QCPLayoutGrid;
    const int index = chart.plotLayout()->rowCount();
    chart.plotLayout()->addElement(index, 0, row);
    row->setMargins(QMargins(5, 0, 5, 5));
    row->addElement(0, 0, chart.legend);
    chart.legend->setFillOrder(QCPLegend::foColumnsFirst);
    // A tiny stretch factor gives the legend row only the height it needs and the rest to the
    // plot.
    chart.plotLayout()->setRowStretchFactor(index, 0.001);
}

void ListShownSeriesInLegend(QCustomPlot& chart) {
    // The series listed when first asked are the legend's own; the others never enter it.
    const char* kListed = "mirelListedInLegend";
    std::vector<QCPAbstractPlottable*> own;
    for (int i = 0; i < chart.plottableCount(); ++i) {
        QCPAbstractPlottable* p = chart.plottable(i);
        // The flag is set only once per series, recording whether the series was in the legend at
        // that first call; later calls keep it.
        if (!p->property(kListed).isValid()) {
            p->setProperty(kListed, chart.legend->hasItemWithPlottable(p));
        }
        if (p->property(kListed).toBool()) own.push_back(p);
    }
    // All listed series are removed first and the visible ones re-added in plottable order, so
    // hidden series leave no gap and shown ones keep a fixed order.
    for (QCPAbstractPlottable* p : own) p->removeFromLegend();
    for (QCPAbstractPlottable* p : own) {
        if (p->visible()) p->addToLegend();
    }
}

void MakeLogarithmic(QCPAxis* axis) {
    axis->setScaleType(QCPAxis::stLogarithmic);
    auto ticker = QSharedPointer<QCPAxisTickerLog>::create();
    ticker->setLogBase(10);
    ticker->setSubTickCount(8);
    axis->setTicker(ticker);
    // The format "gb" gives plain general numbers with at most three significant digits.
    axis->setNumberFormat(QStringLiteral("gb"));
    axis->setNumberPrecision(3);
}

QCPAxis* Bottom(QCPAxisRect* rect) {
    return rect->axis(QCPAxis::atBottom);
}

QCPAxis* Left(QCPAxisRect* rect) {
    return rect->axis(QCPAxis::atLeft);
}

}  // namespace mirel::app
