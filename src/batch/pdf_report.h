#pragma once
// `--pdf FILE`: the printed report of an analysis, built from the command's run by the
// program's own report builder and rendered offscreen. The builders live in a module of
// their own (libmirel5-report.so beside the executable) that is loaded only for --pdf: the
// batch tool starts without the window toolkit.

#include <string>

#include "core/analysis/analyses.h"
#include "core/session/session.h"

namespace mirel::batch {

// Throws mirel::Error when the report cannot be made or written, or the module is missing.
void WriteReportPdf(const session::Session& session, const analysis::AnalysisRun& run,
                    const std::string& path);

// The module's entry point: 0 on success, else an error text in `error`.
using ReportEntry = int (*)(const session::Session* session, const analysis::AnalysisRun* run,
                            const char* path, char* error, size_t errorSize);
inline constexpr const char* kReportModule = "libmirel5-report.so";
inline constexpr const char* kReportEntry = "Mirel5WriteReportPdf";

}  // namespace mirel::batch
