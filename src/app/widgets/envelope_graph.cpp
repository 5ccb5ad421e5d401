/*
 * Feeds a QCPGraph from a sample array, giving it only the samples in the visible time range. It
 * refills the graph on each chart replot; when there are more samples than two per pixel column,
 * it draws each column's minimum and maximum instead. Rebuild prepares the envelope that Fill and
 * Extent read, so it has to run again whenever the samples change.
 */
#include "app/widgets/envelope_graph.h"

#include <qcustomplot.h>

#include <algorithm>

namespace mirel::app {

EnvelopeGraph::EnvelopeGraph(QCustomPlot& chart, QCPGraph& graph, const model::Recording& rec,
                             bool floatTimes)
    : EnvelopeGraph(chart, graph, [&rec] {
          // Uses no more samples than both the declared count and the stored array allow, and none
          // when the count is negative; the recording is captured by reference and must outlive
          // the graph.
          const auto n = std::min<int64_t>(rec.SampleCount, int64_t(rec.Samples.size()));
          return GraphSeries{{rec.Samples.data(), size_t(std::max<int64_t>(n, 0))},
                             double(rec.SamplePeriod)};
      }) {
    floatTimes_ = floatTimes;
}

EnvelopeGraph::EnvelopeGraph(QCustomPlot& chart, QCPGraph& graph,
                             std::function<GraphSeries()> source)
    : QObject(&chart),
      chart_(chart),
      graph_(graph),
      source_(std::move(source)),
      floatTimes_(false) {
    // Parented to the chart; each replot first refills the graph for the current key range.
    connect(&chart_, &QCustomPlot::beforeReplot, this, &EnvelopeGraph::Fill);
    Rebuild();
}

void EnvelopeGraph::Rebuild() {
    // Fill and Extent read the envelope built here, so it must be called again when the samples
    // change.
    envelope_.Build(source_().samples);
}

void EnvelopeGraph::Fill() {
    QVector<QCPGraphData> points;
    const GraphSeries series = source_();
    const double dt = series.dt;
    const auto n = int64_t(series.samples.size());
    if (n > 0 && dt > 0) {
        // Sample i stands at (i + 1) dt; one sample beyond each edge keeps the line whole.
        const auto time = [&](int64_t i) {
            const double t = double(i + 1) * dt;
            // With floatTimes the times are rounded to float precision.
            return floatTimes_ ? double(float(t)) : t;
        };
        const QCPRange shown = graph_.keyAxis()->range();
        const auto index = [&](double t) {
            // Maps a time to a sample index clamped to -1..n, e.g. dt 0.01: t 0.5 gives 49 and t
            // 1.0 gives 99, so first is 48 and last is 101 (if n allows).
            return int64_t(std::clamp(t / dt - 1.0, -1.0, double(n)));
        };
        const int64_t first = std::max<int64_t>(index(shown.lower) - 1, 0);
        const int64_t last = std::min<int64_t>(index(shown.upper) + 2, n - 1);
        // The chart's main plot sets the width: a strip under it is as wide (and a strip
        // made since the last layout has none of its own yet).
        const int columns = std::max(chart_.axisRect()->width(), 1);
        const std::span<const float> samples = series.samples;
        // Up to two samples per pixel column are drawn as they are.
        if (last - first + 1 <= 2 * int64_t(columns)) {
            points.reserve(int(std::max<int64_t>(last - first + 1, 0)));
            for (int64_t i = first; i <= last; ++i) {
                points.append(QCPGraphData(time(i), samples[size_t(i)]));
            }
        } else {
            // More samples than the pixels can show: each column's minimum and maximum.
            const auto columnsOf = envelope_.Reduce(samples, first, last, columns);
            points.reserve(int(2 * columnsOf.size()));
            bool rising = true;
            for (const auto& c : columnsOf) {
                points.append(QCPGraphData(time(c.first), rising ? c.min : c.max));
                points.append(QCPGraphData(time(c.first), rising ? c.max : c.min));
                rising = !rising;
            }
        }
    }
    // The points are built in time order, so the data is set as already sorted; no samples or dt
    // of 0 clear the graph.
    graph_.data()->set(points, true);
}

QCPRange EnvelopeGraph::Extent(int64_t first, int64_t last) const {
    const GraphSeries series = source_();
    const auto n = int64_t(series.samples.size());
    // Clamps the index range into the samples and keeps last at or after first.
    first = std::clamp<int64_t>(first, 0, std::max<int64_t>(n - 1, 0));
    last = std::clamp<int64_t>(last, first, std::max<int64_t>(n - 1, 0));
    // No samples give the empty range 0–0.
    if (n == 0) return QCPRange(0, 0);
    const std::span<const float> samples = series.samples;
    // The end index is exclusive, so last + 1 includes sample `last`.
    const auto extremes = envelope_.Extremes(samples, first, last + 1);
    const double lo = extremes.min, hi = extremes.max;
    return QCPRange(lo, hi);
}

}  // namespace mirel::app
