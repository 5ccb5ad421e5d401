#include "app/charts/flowmotion_chart.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/widgets/chart_look.h"
#include "app/widgets/charts.h"
#include "app/widgets/colours.h"

namespace mirel::app {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The signal strip keeps at most this many columns of extremes.
constexpr int64_t kSignalColumns = 2000;
// The colour scale spans this many decades below the largest power.
constexpr double kColourDecades = 3.0;

// A horizontal dashed line at frequency `f` of an axis rect whose left axis is the frequency.
QCPItemStraightLine* LimitLine(QCustomPlot& plot, QCPAxisRect* rect, QCPAxis* x, QCPAxis* y) {
    auto* line = new QCPItemStraightLine(&plot);
    line->setClipAxisRect(rect);
    line->point1->setAxes(x, y);
    line->point2->setAxes(x, y);
    return line;
}

void PlaceLimit(QCPItemStraightLine* line, double f) {
    // Two points at the same height; x values that every axis scale takes.
    line->point1->setCoords(1, f);
    line->point2->setCoords(2, f);
}

// The time of sample i of the range: sample k of the recording stands at (k + 1) dt.
double SampleTime(const flowmotion::FlowmotionRun& run, double i) {
    return (double(run.range.rangeFirst) + i + 1.0) * run.result.dt;
}

// The time at the centre of picture column c (columns divide the transform's series).
double ColumnTime(const flowmotion::FlowmotionRun& run, int32_t c) {
    const flowmotion::FlowmotionResult& r = run.result;
    const double n = double(r.transformSamples);
    return SampleTime(run, ((double(c) + 0.5) * n / double(r.columns) - 0.5) * r.decimation);
}

// The frequency range of the picture: half a voice beyond the outermost scales.
QCPRange FrequencyRange(const flowmotion::FlowmotionResult& r) {
    if (r.frequencies.empty()) return {0.001, 1};
    const double half =
        r.frequencies.size() > 1 ? std::sqrt(r.frequencies[0] / r.frequencies[1]) : 1.05;
    return {r.frequencies.back() / half, r.frequencies.front() * half};
}

}  // namespace

FlowmotionChart::FlowmotionChart(QCustomPlot& plot, QCPTextElement& title)
    : plot_(plot), title_(title) {
    plot.setAutoAddPlottableToLegend(false);
    // The chart's own axis rect becomes the scalogram; the other plots join it in a grid.
    mapRect_ = plot.axisRect();
    plot.plotLayout()->take(mapRect_);
    auto* grid = new QCPLayoutGrid;
    plot.plotLayout()->addElement(1, 0, grid);
    signalRect_ = new QCPAxisRect(&plot);
    spectrumRect_ = new QCPAxisRect(&plot);
    bandRect_ = new QCPAxisRect(&plot);
    scale_ = new QCPColorScale(&plot);
    grid->addElement(0, 0, signalRect_);
    grid->addElement(1, 0, mapRect_);
    grid->addElement(1, 1, scale_);
    grid->addElement(1, 2, spectrumRect_);
    grid->addElement(2, 0, bandRect_);
    // Behind the items of the background layer (the excluded stretches), as the first rect.
    for (QCPAxisRect* r : {signalRect_, mapRect_, spectrumRect_, bandRect_})
        r->setLayer(QStringLiteral("background"));
    grid->setColumnStretchFactors({4.0, 0.01, 1.3});
    grid->setRowStretchFactors({1.0, 2.6, 1.5});
    // The time plots share their left and right edges, the frequency plots their top and
    // bottom.
    auto* timeEdges = new QCPMarginGroup(&plot);
    for (QCPAxisRect* r : {signalRect_, mapRect_, bandRect_})
        r->setMarginGroup(QCP::msLeft | QCP::msRight, timeEdges);
    auto* frequencyEdges = new QCPMarginGroup(&plot);
    for (QCPLayoutElement* e :
         std::initializer_list<QCPLayoutElement*>{mapRect_, scale_, spectrumRect_})
        e->setMarginGroup(QCP::msTop | QCP::msBottom, frequencyEdges);
    for (QCPAxisRect* r : {signalRect_, spectrumRect_, bandRect_}) {
        for (QCPAxis* a : r->axes()) a->setTicker(StepDecimalsTicker());
    }

    signal_ = plot.addGraph(Bottom(signalRect_), Left(signalRect_));
    replaced_ = plot.addGraph(Bottom(signalRect_), Left(signalRect_));
    replaced_->setPen(QPen(Qt::red, 1.5, Qt::DashLine));
    Bottom(signalRect_)->setTickLabels(false);
    Left(signalRect_)->ticker()->setTickCount(3);

    // The colour map lies on the hidden right axis, linear in log10 f, so its rows (one
    // per scale, evenly spaced in log f) line up with the logarithmic left axis.
    map_ = new QCPColorMap(Bottom(mapRect_), mapRect_->axis(QCPAxis::atRight));
    map_->setColorScale(scale_);
    map_->setInterpolate(false);
    QCPColorGradient gradient(QCPColorGradient::gpJet);
    gradient.setNanHandling(QCPColorGradient::nhTransparent);
    map_->setGradient(gradient);
    scale_->setDataScaleType(QCPAxis::stLogarithmic);
    MakeLogarithmic(scale_->axis());
    scale_->axis()->setLabel(QStringLiteral("Power"));
    scale_->setBarWidth(12);
    MakeLogarithmic(Left(mapRect_));
    Left(mapRect_)->setLabel(QStringLiteral("Frequency (Hz)"));
    Bottom(mapRect_)->setLabel(QStringLiteral("Time (s)"));
    // The cone of influence: pale over the pixels the averages leave out.
    cone_ = plot.addGraph(Bottom(mapRect_), Left(mapRect_));
    coneBase_ = plot.addGraph(Bottom(mapRect_), Left(mapRect_));
    cone_->setPen(QPen(Qt::white, 1.5));
    cone_->setBrush(QBrush(QColor(255, 255, 255, 150)));
    cone_->setChannelFillGraph(coneBase_);
    coneBase_->setPen(Qt::NoPen);

    MakeLogarithmic(Left(spectrumRect_));
    MakeLogarithmic(Bottom(spectrumRect_));
    Bottom(spectrumRect_)->setLabel(QStringLiteral("Mean power"));
    spectrum_ = plot.addGraph(Left(spectrumRect_), Bottom(spectrumRect_));

    for (size_t b = 0; b < flowmotion::kBandCount; ++b) {
        bars_[b] = new QCPBars(Bottom(bandRect_), Left(bandRect_));
        bars_[b]->setWidth(0.6);
        courses_[b] = plot.addGraph(Bottom(bandRect_), Left(bandRect_));
        courses_[b]->setName(QString::fromLatin1(flowmotion::BandName(b)));
        courses_[b]->addToLegend();
        bandNames_[b] = new QCPItemText(&plot);
        bandNames_[b]->setClipAxisRect(mapRect_);
        bandNames_[b]->position->setAxisRect(mapRect_);
        bandNames_[b]->position->setAxes(Bottom(mapRect_), Left(mapRect_));
        bandNames_[b]->position->setTypeX(QCPItemPosition::ptAxisRectRatio);
        bandNames_[b]->position->setTypeY(QCPItemPosition::ptPlotCoords);
        bandNames_[b]->setPositionAlignment(Qt::AlignRight | Qt::AlignVCenter);
        bandNames_[b]->setColor(Qt::white);
        // On a dark box: over the white of the cone a white name would vanish.
        bandNames_[b]->setBrush(QColor(0, 0, 40, 150));
        bandNames_[b]->setPadding(QMargins(2, 0, 2, 0));
        bandNames_[b]->setFont(QFont(plot.font().family(), 8, QFont::Bold));
        bandNames_[b]->setText(QString::fromLatin1(flowmotion::BandName(b)));
    }
    for (size_t k = 0; k <= flowmotion::kBandCount; ++k) {
        mapLimits_[k] = LimitLine(plot, mapRect_, Bottom(mapRect_), Left(mapRect_));
        mapLimits_[k]->setPen(QPen(Qt::white, 1, Qt::DashLine));
        spectrumLimits_[k] =
            LimitLine(plot, spectrumRect_, Bottom(spectrumRect_), Left(spectrumRect_));
        spectrumLimits_[k]->setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
    }
    // The legend names the courses beside their plot, below the spectrum.
    mapRect_->insetLayout()->take(plot.legend);
    grid->addElement(2, 2, plot.legend);
    plot.legend->setFont(QFont(plot.font().family(), 8));
    plot.legend->setMargins(QMargins(4, 2, 4, 2));
    plot.legend->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void FlowmotionChart::ApplyLook(const config::FftLook& look) {
    ApplyChartLook(plot_, look, &title_);
    const QColor axisFont = ToolkitColour(look.axisFont);
    QCPAxis* axis = scale_->axis();
    axis->setTickLabelColor(axisFont);
    axis->setLabelColor(axisFont);
    axis->setBasePen(QPen(axisFont));
    axis->setTickPen(QPen(axisFont));
    axis->setSubTickPen(QPen(axisFont));
    const QColor line = ToolkitColour(look.line);
    signal_->setPen(QPen(line, 1));
    spectrum_->setPen(QPen(line, look.wideLine ? 2 : 1.5));
    const config::BandLook bands = look.Bands();
    for (size_t b = 0; b < flowmotion::kBandCount; ++b) {
        bandColours_[b] = ToolkitColour(bands.colours[b]);
        bars_[b]->setPen(QPen(bandColours_[b].darker(130)));
        bars_[b]->setBrush(bandColours_[b]);
        courses_[b]->setPen(QPen(bandColours_[b], 1.5));
    }
}

void FlowmotionChart::Draw(const flowmotion::FlowmotionRun& run, bool courses) {
    const flowmotion::FlowmotionResult& r = run.result;
    drawn_ = &run;
    const auto n = int64_t(r.signal.size());
    title_.setText(
        QStringLiteral("Flowmotion of %1")
            .arg(QString::fromStdString(model::WithFilter(run.range.name, run.range.filter))));
    const QCPRange time(SampleTime(run, -0.5), SampleTime(run, double(n) - 0.5));

    // The signal: every sample, or per column its extremes; the replaced stretches with
    // the kept samples on either side, so a single replaced sample still shows.
    QVector<double> keys, values, rk, rv;
    const int64_t step = std::max<int64_t>(1, n / kSignalColumns);
    for (int64_t first = 0; first < n; first += step) {
        const int64_t last = std::min(n, first + step);
        const auto [lo, hi] =
            std::minmax_element(r.signal.begin() + first, r.signal.begin() + last);
        keys << SampleTime(run, double(first)) << SampleTime(run, double(first));
        values << *lo << *hi;
    }
    for (int64_t i = 0; i < n; ++i) {
        if (!r.replaced[size_t(i)]) continue;
        const int64_t begin = std::max<int64_t>(i - 1, 0);
        int64_t end = i;
        while (end < n && r.replaced[size_t(end)]) ++end;
        end = std::min(end, n - 1);
        const int64_t stride = std::max<int64_t>(1, (end - begin) / 200);
        for (int64_t k = begin; k <= end; k += stride) {
            rk << SampleTime(run, double(k));
            rv << r.signal[size_t(k)];
        }
        rk << SampleTime(run, double(end)) << SampleTime(run, double(end));
        rv << r.signal[size_t(end)] << kNaN;
        i = end;
    }
    signal_->setData(keys, values, true);
    replaced_->setData(rk, rv, true);
    signalExcluded_.Show(run.range.exclusions.listed, signalRect_);
    coursesExcluded_.Show(courses ? run.range.exclusions.listed : std::vector<model::Event>{},
                          bandRect_);
    Bottom(signalRect_)->setRange(time);
    Left(signalRect_)
        ->setLabel(QString::fromStdString(
            flowmotion::SignalAxisLabel(run.settings.normalization, run.range.unit)));
    signal_->rescaleValueAxis(false, true);

    Bottom(mapRect_)->setRange(time);
    DrawScalogram(run);

    // The time-averaged spectrum beside the scalogram, on its frequency axis.
    QVector<double> fk, pv;
    double lo = std::numeric_limits<double>::infinity(), hi = 0;
    for (size_t k = 0; k < r.frequencies.size(); ++k) {
        fk << r.frequencies[k];
        pv << (r.spectrum[k] > 0 ? r.spectrum[k] : kNaN);
        if (r.spectrum[k] > 0) lo = std::min(lo, r.spectrum[k]), hi = std::max(hi, r.spectrum[k]);
    }
    spectrum_->setData(fk, pv);
    Left(spectrumRect_)->setRange(FrequencyRange(r));
    Bottom(spectrumRect_)->setRange(hi > 0 ? QCPRange(lo / 1.5, hi * 1.5) : QCPRange(1e-6, 1));
    DrawBandLimits(r);
    DrawBandPowers(run, courses);
}

void FlowmotionChart::DrawScalogram(const flowmotion::FlowmotionRun& run) {
    const flowmotion::FlowmotionResult& r = run.result;
    const auto scales = int(r.frequencies.size());
    const QCPRange frequencies = FrequencyRange(r);
    Left(mapRect_)->setRange(frequencies);
    mapRect_->axis(QCPAxis::atRight)
        ->setRange(std::log10(frequencies.lower), std::log10(frequencies.upper));
    if (scales == 0 || r.columns == 0) {
        map_->data()->clear();
        return;
    }
    auto* data = new QCPColorMapData(
        r.columns, scales, QCPRange(ColumnTime(run, 0), ColumnTime(run, r.columns - 1)),
        QCPRange(std::log10(r.frequencies.back()), std::log10(r.frequencies.front())));
    double top = 0;
    for (int k = 0; k < scales; ++k) {
        for (int32_t c = 0; c < r.columns; ++c) {
            const double p = r.scalogram[size_t(k) * size_t(r.columns) + size_t(c)];
            data->setCell(c, scales - 1 - k, p);
            if (p > top) top = p;
        }
    }
    map_->setData(data);
    map_->setDataRange(top > 0 ? QCPRange(top * std::pow(10.0, -kColourDecades), top)
                               : QCPRange(1e-6, 1));

    // The cone's edge: the lowest included frequency at each time, down to the axis bottom.
    QVector<double> t, edge, base;
    const auto n = double(r.signal.size());
    constexpr int kPoints = 400;
    for (int p = 0; p <= kPoints; ++p) {
        const double i = (n - 1) * p / kPoints;
        const double d = std::min(i + 1, n - i) * r.dt;
        t << SampleTime(run, i);
        edge << std::clamp(6.0 * std::sqrt(2.0) / (2 * M_PI * d), frequencies.lower,
                           frequencies.upper);
        base << frequencies.lower;
    }
    cone_->setData(t, edge, true);
    coneBase_->setData(t, base, true);
}

void FlowmotionChart::DrawBandLimits(const flowmotion::FlowmotionResult& r) {
    const QCPRange frequencies = FrequencyRange(r);
    for (size_t k = 0; k <= flowmotion::kBandCount; ++k) {
        const double f = k < flowmotion::kBandCount ? r.bands[k].lowHz
                                                    : r.bands[flowmotion::kBandCount - 1].highHz;
        PlaceLimit(mapLimits_[k], f);
        PlaceLimit(spectrumLimits_[k], f);
    }
    for (size_t b = 0; b < flowmotion::kBandCount; ++b) {
        const double centre = std::sqrt(r.bands[b].lowHz * r.bands[b].highHz);
        bandNames_[b]->position->setCoords(0.995, centre);
        bandNames_[b]->setVisible(frequencies.contains(centre));
    }
}

void FlowmotionChart::DrawBandPowers(const flowmotion::FlowmotionRun& run, bool courses) {
    const flowmotion::FlowmotionResult& r = run.result;
    QCPAxis* x = Bottom(bandRect_);
    QCPAxis* y = Left(bandRect_);
    double top = 0, lo = std::numeric_limits<double>::infinity();
    for (size_t b = 0; b < flowmotion::kBandCount; ++b) {
        const double p = r.bands[b].power;
        bars_[b]->setData({double(b + 1)}, {std::isfinite(p) ? p : 0.0});
        bars_[b]->setVisible(!courses);
        QVector<double> t, v;
        for (int32_t c = 0; c < r.columns && c < int32_t(r.courses[b].size()); ++c) {
            const double value = r.courses[b][size_t(c)];
            t << ColumnTime(run, c);
            v << (value > 0 ? value : kNaN);
            if (value > 0) lo = std::min(lo, value), top = std::max(top, value);
        }
        courses_[b]->setData(t, v, true);
        courses_[b]->setVisible(courses);
    }
    plot_.legend->setVisible(courses);
    if (courses) {
        x->setTicker(StepDecimalsTicker());
        x->setLabel(QStringLiteral("Time (s)"));
        x->setRange(Bottom(mapRect_)->range());
        MakeLogarithmic(y);
        y->ticker()->setTickCount(3);
        y->setRange(top > 0 ? QCPRange(lo / 1.5, top * 1.5) : QCPRange(1e-6, 1));
        y->setLabel(QStringLiteral("Band power"));
        return;
    }
    auto names = QSharedPointer<QCPAxisTickerText>::create();
    top = 0;
    for (size_t b = 0; b < flowmotion::kBandCount; ++b) {
        names->addTick(double(b + 1), QString::fromLatin1(flowmotion::BandName(b)));
        if (std::isfinite(r.bands[b].power)) top = std::max(top, r.bands[b].power);
    }
    x->setTicker(names);
    x->setLabel(QString());
    x->setRange(0.4, double(flowmotion::kBandCount) + 0.6);
    y->setScaleType(QCPAxis::stLinear);
    y->setTicker(StepDecimalsTicker());
    y->ticker()->setTickCount(4);
    y->setRange(0, top > 0 ? top * 1.1 : 1);
    y->setLabel(QStringLiteral("Band power"));
}

std::optional<FlowmotionChart::Probe> FlowmotionChart::ProbeAt(const QPointF& position) const {
    if (!drawn_ || drawn_->result.signal.empty()) return std::nullopt;
    const flowmotion::FlowmotionResult& r = drawn_->result;
    const QPoint at = position.toPoint();
    if (mapRect_->rect().contains(at) && !map_->data()->isEmpty()) {
        const double t = Bottom(mapRect_)->pixelToCoord(position.x());
        const double f = Left(mapRect_)->pixelToCoord(position.y());
        return Probe{t, f, map_->data()->data(t, std::log10(f)), kNaN};
    }
    if (signalRect_->rect().contains(at)) {
        const double t = Bottom(signalRect_)->pixelToCoord(position.x());
        // Sample i stands at SampleTime(i): the nearest one.
        const double i = t / r.dt - 1.0 - double(drawn_->range.rangeFirst);
        const auto k = std::clamp<int64_t>(std::llround(i), 0, int64_t(r.signal.size()) - 1);
        return Probe{SampleTime(*drawn_, double(k)), kNaN, kNaN, r.signal[size_t(k)]};
    }
    if (spectrumRect_->rect().contains(at) && !r.frequencies.empty()) {
        const double f = Left(spectrumRect_)->pixelToCoord(position.y());
        size_t nearest = 0;
        for (size_t k = 1; k < r.frequencies.size(); ++k) {
            if (std::abs(std::log(r.frequencies[k] / f)) <
                std::abs(std::log(r.frequencies[nearest] / f)))
                nearest = k;
        }
        return Probe{kNaN, r.frequencies[nearest], r.spectrum[nearest], kNaN};
    }
    return std::nullopt;
}

}  // namespace mirel::app
