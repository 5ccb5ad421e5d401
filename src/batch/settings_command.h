#pragma once
// `mirel5-batch settings`: the settings catalogue with the values of a settings folder.

#include <CLI/CLI.hpp>

namespace mirel::batch {

void AddSettingsCommand(CLI::App& app);

}  // namespace mirel::batch
