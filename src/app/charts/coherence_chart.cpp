#include "app/charts/coherence_chart.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/widgets/chart_look.h"
#include "app/widgets/charts.h"
#include "app/widgets/colours.h"

namespace mirel::app {

namespace {

constexpr size_t kPoints = 4000;  // the strips' points at most

}  // namespace

CoherenceChart::CoherenceChart(QCustomPlot& plot, QCPTextElement& title)
    : plot_(plot), title_(title) {
    QCPLayoutGrid* layout = plot.plotLayout();
    rects_[0] = plot.axisRect();
    for (size_t i = 1; i < rects_.size(); ++i) {
        rects_[i] = new QCPAxisRect(&plot);
        layout->addElement(layout->rowCount(), 0, rects_[i]);
    }
    const double stretch[] = {0.5, 0.5, 1.6, 0.9};
    for (size_t i = 0; i < rects_.size(); ++i)
        layout->setRowStretchFactor(layout->rowCount() - int(rects_.size()) + int(i), stretch[i]);
    for (size_t i = 0; i < 2; ++i) {
        signals_[i] = plot.addGraph(Bottom(rects_[i]), Left(rects_[i]));
        Bottom(rects_[i])->setLabel(i == 1 ? QStringLiteral("Time (s)") : QString());
    }
    for (QCPAxisRect* r : {rects_[2], rects_[3]}) {
        MakeLogarithmic(Bottom(r));
        Bottom(r)->setLabel(QStringLiteral("Frequency (Hz)"));
    }
    Left(rects_[2])->setLabel(QStringLiteral("Phase coherence"));
    Left(rects_[3])->setLabel(QStringLiteral("Phase difference (rad)"));
    threshold_ = plot.addGraph(Bottom(rects_[2]), Left(rects_[2]));
    threshold_->setPen(QPen(QColor(120, 120, 120), 1, Qt::DashLine));
    threshold_->setBrush(QColor(150, 150, 150, 70));
    threshold_->setName(QStringLiteral("surrogate threshold"));
    coherence_ = plot.addGraph(Bottom(rects_[2]), Left(rects_[2]));
    phase_ = plot.addGraph(Bottom(rects_[3]), Left(rects_[3]));
    phase_->setLineStyle(QCPGraph::lsNone);
    phase_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 4));
    for (size_t i = 0; i < limits_.size(); ++i) {
        QCPAxisRect* r = rects_[i < 6 ? 2 : 3];
        limits_[i] = new QCPItemStraightLine(&plot);
        limits_[i]->setClipAxisRect(r);
        limits_[i]->point1->setAxes(Bottom(r), Left(r));
        limits_[i]->point2->setAxes(Bottom(r), Left(r));
        limits_[i]->setPen(QPen(QColor(90, 90, 90), 1, Qt::DotLine));
    }
}

void CoherenceChart::ApplyLook(const config::FftLook& look) {
    ApplyChartLook(plot_, look, &title_);
    const QPen pen(ToolkitColour(look.line), 1);
    for (QCPGraph* g : {signals_[0], signals_[1], phase_}) g->setPen(pen);
    coherence_->setPen(QPen(ToolkitColour(look.line), look.wideLine ? 2.5 : 2));
}

void CoherenceChart::Draw(const flowmotion::CoherenceRun& run) {
    const flowmotion::CoherenceResult& r = run.result;
    const std::vector<double>* strips[] = {&run.first, &run.second};
    for (size_t i = 0; i < 2; ++i) {
        const std::vector<double>& y = *strips[i];
        const size_t step = std::max<size_t>(1, y.size() / kPoints);
        QVector<double> t, v;
        for (size_t j = 0; j < y.size(); j += step) {
            t << run.range.rangeTmin + double(j + 1) * r.dt;
            v << y[j];
        }
        signals_[i]->setData(t, v, true);
        signals_[i]->rescaleAxes();
        Left(rects_[i])->setLabel(QString::fromStdString(i == 0 ? run.range.unit : run.withUnit));
    }
    QVector<double> f, c, th, ph;
    for (size_t k = r.frequencies.size(); k-- > 0;) {  // ascending frequency
        f << r.frequencies[k];
        c << r.coherence[k];
        th << r.threshold[k];
        ph << r.phase[k];
    }
    coherence_->setData(f, c, true);
    threshold_->setData(f, th, true);
    threshold_->setVisible(r.surrogates > 0);
    phase_->setData(f, ph, true);
    const double low = r.bands.front().lowHz, high = r.bands.back().highHz;
    for (QCPAxisRect* rect : {rects_[2], rects_[3]}) Bottom(rect)->setRange(low, high);
    Left(rects_[2])->setRange(0, 1.05);
    Left(rects_[3])->setRange(-std::numbers::pi, std::numbers::pi);
    for (size_t i = 0; i < limits_.size(); ++i) {
        const size_t b = i % 6;
        const double hz = b < flowmotion::kBandCount ? r.bands[b].lowHz : high;
        limits_[i]->point1->setCoords(hz, 0);
        limits_[i]->point2->setCoords(hz, 1);
    }
    title_.setText(
        QStringLiteral("Coherence of %1 with %2 (%3 surrogates)")
            .arg(QString::fromStdString(model::WithFilter(run.range.name, run.range.filter)),
                 QString::fromStdString(run.with))
            .arg(r.surrogates));
}

}  // namespace mirel::app
