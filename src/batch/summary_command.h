#pragma once
// `mirel5-batch summary FILE... -o table.csv`: one row per recording with the values of
// every analysis; `mirel5-batch merge PART.csv... -o all.csv` joins shard outputs.

#include <CLI/CLI.hpp>

namespace mirel::batch {

// Exit statuses: a summary exits with the number of recordings that failed, up to
// kMostFailedStatus (that many or more); a command that fails itself (an input it cannot
// read, an output it cannot write) with kCommandFailed; a wrong command line with CLI11's
// statuses, from 100 up.
inline constexpr int kMostFailedStatus = 99;
inline constexpr int kCommandFailed = 125;

// `exitCode` becomes the number of recordings that failed.
void AddSummaryCommands(CLI::App& app, int& exitCode);

}  // namespace mirel::batch
