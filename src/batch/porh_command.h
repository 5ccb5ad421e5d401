#pragma once
// `mirel5-batch porh FILE --occlusion T1,T2`: the occlusion response measures.

#include <CLI/CLI.hpp>

namespace mirel::batch {

void AddPorhCommand(CLI::App& app);

}  // namespace mirel::batch
