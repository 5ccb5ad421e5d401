#pragma once
// `--pdf FILE`: the printed report of an analysis window, rendered offscreen by the window
// itself on the batch tool's session, so it is the report the program prints. The windows
// live in a module of their own (libmirel5-report.so beside the executable) that is loaded
// only for --pdf: the batch tool starts without the window toolkit.

#include <optional>
#include <string>

#include "core/analysis/analyses.h"
#include "core/session/session.h"
#include "core/statistics/runs.h"

namespace mirel::batch {

// Throws mirel::Error when the report cannot be made or written, or the module is missing.
void WriteReportPdf(session::Session& session, analysis::AnalysisKind kind, const std::string& path,
                    const std::optional<statistics::TTestState>& ttest = {});

// The module's entry point: 0 on success, else an error text in `error`.
using ReportEntry = int (*)(session::Session* session, int kind, const char* path,
                            const statistics::TTestState* ttest, char* error, size_t errorSize);
inline constexpr const char* kReportModule = "libmirel5-report.so";
inline constexpr const char* kReportEntry = "Mirel5WriteReportPdf";

}  // namespace mirel::batch
