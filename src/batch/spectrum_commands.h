#pragma once
// `mirel5-batch fft | ar FILE`: the result files of the spectrum windows for the analysis
// range, with the view state of the common settings (changed with --set or the aliases).

#include <CLI/CLI.hpp>

namespace mirel::batch {

void AddSpectrumCommands(CLI::App& app);

}  // namespace mirel::batch
