#pragma once
// `mirel5-batch stats | segstats | trend | histogram FILE`: the result files of the
// statistics windows for the analysis range.

#include <CLI/CLI.hpp>

namespace mirel::batch {

void AddStatisticsCommands(CLI::App& app);

}  // namespace mirel::batch
