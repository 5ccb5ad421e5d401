#pragma once
// `mirel5-batch info FILE...`: format, sample count, period, duration and mean of each file.

#include <CLI/CLI.hpp>

namespace mirel::batch {

void AddInfoCommand(CLI::App& app, int& exitCode);

}  // namespace mirel::batch
