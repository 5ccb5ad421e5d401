#pragma once
// A graph of the recording's working signal that holds only what the chart can show: before
// every full redraw, the samples of the shown time range, or per pixel column their minimum
// and maximum when there are more samples than columns. Charts of any length redraw in
// time that follows the pixels, and no chart keeps a point per sample.

#include <QObject>
#include <functional>
#include <span>

#include "core/model/recording.h"
#include "core/timediagram/envelope.h"

class QCustomPlot;
class QCPGraph;
class QCPRange;

namespace mirel::app {

// The samples a graph shows (sample i at (i + 1) dt) and their interval.
struct GraphSeries {
    std::span<const float> samples;
    double dt = 0.0;
};

class EnvelopeGraph : public QObject {
    Q_OBJECT
public:
    // The recording's working signal. `floatTimes`: sample times rounded to a float, as the
    // trend fit uses them.
    EnvelopeGraph(QCustomPlot& chart, QCPGraph& graph, const model::Recording& rec,
                  bool floatTimes = false);
    // The series `source` gives (asked again at every rebuild and redraw).
    EnvelopeGraph(QCustomPlot& chart, QCPGraph& graph, std::function<GraphSeries()> source);

    // Takes the envelope of the series again (after a load or a filter change).
    void Rebuild();
    // Fills the graph for the current time axis range and width (also before every redraw).
    void Fill();
    // The smallest and largest of samples first..last (from the envelope, so it is quick at
    // any length).
    QCPRange Extent(int64_t first, int64_t last) const;

private:
    QCustomPlot& chart_;
    QCPGraph& graph_;
    std::function<GraphSeries()> source_;
    bool floatTimes_;
    timediagram::Envelope envelope_;
};

}  // namespace mirel::app
