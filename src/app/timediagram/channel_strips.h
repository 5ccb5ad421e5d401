#pragma once
// The recording's other channels under the time diagram's plot: one strip per shown channel,
// in the order the user set, each with its own value axis (its name and unit, an automatic
// range) and the diagram's time range; the boundaries between strips drag to change their
// heights. Clicking a strip's name asks for that channel to be analysed; the names show each
// channel's value at the cursor.

#include <QObject>
#include <QPointF>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/model/recording.h"

class QCustomPlot;
class QCPAxisRect;
class QCPGraph;
class QCPItemText;
class QCPLayer;
class QCPMarginGroup;
class QPen;

namespace mirel::app {

class EnvelopeGraph;

class ChannelStrips : public QObject {
    Q_OBJECT
public:
    ChannelStrips(QCustomPlot& chart, const model::Recording& rec);
    ~ChannelStrips() override;
    ChannelStrips(const ChannelStrips&) = delete;
    ChannelStrips& operator=(const ChannelStrips&) = delete;

    // One strip per shown channel besides the analysed one (after a load, a change of
    // channel or of the layout).
    void Rebuild();
    // The channels' order (by name; channels not named follow in the file's order) and those
    // hidden; Rebuild applies it.
    void SetLayout(std::vector<std::string> order, std::set<std::string> hidden);
    // The recording's channels in the strips' order, each with whether it is shown.
    std::vector<std::pair<int32_t, bool>> Layout() const;
    // Each strip's area with its channel's name, top first.
    std::vector<std::pair<QCPAxisRect*, std::string>> Areas() const;
    // Each strip's name with the channel's value at time t, or the name alone.
    void ShowValuesAt(std::optional<double> t);
    // Whether `pos` lies in a strip's plot area.
    bool InStrip(const QPointF& pos) const;
    // The boundary between two rows of the chart (the plot and a strip, or two strips) within
    // a few pixels of `pos`: the index of the row below it; none elsewhere.
    std::optional<int> BoundaryAt(const QPointF& pos) const;
    // Moves boundary `row` to the height `y` (pixels from the chart's top), keeping each row at
    // least a fifth of its share; the caller replots.
    void MoveBoundary(int row, double y);
    // Each strip's value range from its samples between `from` and `to` seconds.
    void FitValues(double from, double to);
    // The channel whose strip's name (or value axis) is at `pos`; none elsewhere.
    std::optional<int32_t> ChannelAt(const QPointF& pos) const;
    // The strips' series pen and grid.
    void ApplyLook(const QPen& pen, bool grid);
    int Count() const { return int(strips_.size()); }
    // The channel and the caption of strip k, top first (tests).
    int32_t ChannelOf(int k) const { return strips_[size_t(k)].channel; }
    QString CaptionOf(int k) const;

private:
    struct Strip {
        QCPAxisRect* rect = nullptr;
        QCPGraph* graph = nullptr;
        QCPItemText* name = nullptr;  // at the strip's top left
        EnvelopeGraph* envelope = nullptr;
        int32_t channel = 0;
    };
    void Clear();
    // The layout row of the plot (below the title) and of the strips under it.
    int PlotRow() const;

    QCustomPlot& chart_;
    const model::Recording& rec_;
    QCPMarginGroup* margins_ = nullptr;
    QPen* pen_ = nullptr;  // the look, kept for strips made later
    bool grid_ = false;
    std::vector<Strip> strips_;
    std::vector<std::string> order_;
    std::set<std::string> hidden_;
    QCPLayer* namesLayer_ = nullptr;  // buffered: the values at the cursor redraw it alone
};

}  // namespace mirel::app
