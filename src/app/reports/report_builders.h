#pragma once
// One builder per printed report: each takes the window's run (the same one its panel and
// result file show) and the charts to copy, and lays out the report's pages.

#include <memory>

#include "app/reports/report.h"
#include "core/occlusion/porh.h"
#include "core/session/session.h"
#include "core/spectrum/ar_spectrum.h"
#include "core/spectrum/fft_spectrum.h"
#include "core/statistics/runs.h"

class QCustomPlot;

namespace mirel::app::reports {

// Segment and trend tables hold this many rows on page 1; the rest go to page 2.
inline constexpr int kRowsOnFirstPage = 20;

// The time diagram: zoomed, the shown part over the whole recording; otherwise the
// diagram with the patient record. `page`/`pages` are the diagram's page position.
Report TimeDiagramReport(const session::Session& session, QCustomPlot* diagram, int page,
                         int pages);
Report StatisticsReport(const session::Session& session, const statistics::StatisticsRun& run);
Report SegmentedReport(const statistics::SegmentedRun& run, const statistics::TTestState& shown,
                       QCustomPlot* chart);
Report TrendReport(const statistics::TrendRun& run, QCustomPlot* chart);
Report HistogramReport(const session::Session& session, const statistics::HistogramRun& run,
                       QCustomPlot* chart);
Report FftReport(const session::Session& session, const spectrum::FftRun& run, QCustomPlot* chart);
Report ArReport(const session::Session& session, const spectrum::ArRun& run, QCustomPlot* chart);
Report OcclusionReport(const occlusion::OcclusionRun& run, QCustomPlot* chart);

}  // namespace mirel::app::reports
