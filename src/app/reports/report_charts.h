#pragma once
// The charts reports hold besides the windows' own: the logo strip of the page frame and
// the hidden time diagram of a time range, styled with the time diagram's look.

#include <memory>

#include "core/session/session.h"

class QCustomPlot;
class QCPTextElement;

namespace mirel::app::reports {

// A chart of a report's own, hidden, with a title row like the windows' charts.
struct ReportChart {
    std::shared_ptr<QCustomPlot> plot;
    QCPTextElement* title = nullptr;
};
ReportChart NewReportChart();

// Lays a hidden chart out at the size the report paints it, then fills its graphs for that
// width.
void PrepareForPage(QCustomPlot& chart, int width, int height);

// A red pulse-like beat on a flat line, 591 points.
std::shared_ptr<QCustomPlot> LogoChart();

// The working signal from `from` to `to` s with the Y range lo..hi, titles "Perfusion (PU)"
// and "Time (s)"; `segmentLines` adds the time-segment lines of the recording.
std::shared_ptr<QCustomPlot> TimeDiagramChart(const session::Session& session, double from,
                                              double to, double lo, double hi,
                                              bool segmentLines = false);
// The Y range the time diagram shows: the data extent when its Y axis is automatic, else
// its manual limits.
void TimeDiagramYRange(const model::Recording& rec, double& lo, double& hi);

}  // namespace mirel::app::reports
