#pragma once
// One subcommand per row of the table of analyses: the options every analysis takes, the
// row's own options, the run, its result file and, with --pdf, its printed report.

#include <CLI/CLI.hpp>

namespace mirel::batch {

void AddAnalysisCommands(CLI::App& app);

}  // namespace mirel::batch
