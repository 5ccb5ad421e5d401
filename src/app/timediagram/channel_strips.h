#pragma once
// The recording's other channels under the time diagram's plot: one strip per channel, each
// with its own value axis (its name and unit, an automatic range) and the diagram's time
// range. Clicking a strip's name asks for that channel to be analysed.

#include <QObject>
#include <QPointF>
#include <optional>
#include <vector>

#include "core/model/recording.h"

class QCustomPlot;
class QCPAxisRect;
class QCPGraph;
class QCPItemText;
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

    // One strip per channel besides the analysed one (after a load or a change of channel).
    void Rebuild();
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

    QCustomPlot& chart_;
    const model::Recording& rec_;
    QCPMarginGroup* margins_ = nullptr;
    QPen* pen_ = nullptr;  // the look, kept for strips made later
    bool grid_ = false;
    std::vector<Strip> strips_;
};

}  // namespace mirel::app
