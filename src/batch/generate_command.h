#pragma once
// `mirel5-batch generate -o FILE.ldf`: writes the synthetic demo recording.

#include <CLI/CLI.hpp>

namespace mirel::batch {

void AddGenerateCommand(CLI::App& app);

}  // namespace mirel::batch
