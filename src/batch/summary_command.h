#pragma once
// `mirel5-batch summary FILE... -o table.csv`: one row per recording with the values of
// every analysis; `mirel5-batch merge PART.csv... -o all.csv` joins shard outputs.

#include <CLI/CLI.hpp>

namespace mirel::batch {

// `exitCode` becomes the number of recordings that failed.
void AddSummaryCommands(CLI::App& app, int& exitCode);

}  // namespace mirel::batch
