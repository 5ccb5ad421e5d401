#pragma once
// The Occlusion Response chart: the smoothed signal over the baseline, occlusion and
// response phases, the hyperaemic area above the baseline, the baseline and biological
// zero levels and the peak and half-recovery points. The window draws it on screen and
// the report on paper, both from the run.

#include <array>

#include "app/widgets/excluded_bands.h"
#include "core/config/settings.h"
#include "core/occlusion/porh.h"

class QCustomPlot;
class QCPGraph;
class QCPItemRect;
class QCPItemStraightLine;
class QCPTextElement;

namespace mirel::app {

class OcclusionChart {
public:
    // Adds the series to `plot` (which owns them); `title` is its title element.
    OcclusionChart(QCustomPlot& plot, QCPTextElement& title);

    // The time diagram's look: its colours and signal pen.
    void ApplyLook(const config::TimeDiagramLook& look);
    void Draw(const occlusion::OcclusionRun& run);

private:
    QCustomPlot& plot_;
    QCPTextElement& title_;
    QCPGraph* signal_ = nullptr;
    QCPGraph* areaTop_ = nullptr;
    QCPGraph* areaBase_ = nullptr;
    QCPGraph* points_ = nullptr;
    std::array<QCPItemRect*, 3> phases_{};
    QCPItemStraightLine* baselineLine_ = nullptr;
    QCPItemStraightLine* zeroLine_ = nullptr;
    ExcludedBands excluded_{plot_};
};

}  // namespace mirel::app
