#pragma once
// `mirel5-batch events FILE`: the recording's events (from its sidecar, or those its file
// carries) as the sidecar's CSV.

#include <CLI/CLI.hpp>

namespace mirel::batch {

void AddEventsCommand(CLI::App& app);

}  // namespace mirel::batch
