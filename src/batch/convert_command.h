#pragma once
// `mirel5-batch convert FILE -o OUT.ldf|OUT.prn`: writes what Save As writes for the range.

#include <CLI/CLI.hpp>

namespace mirel::batch {

void AddConvertCommand(CLI::App& app);

}  // namespace mirel::batch
