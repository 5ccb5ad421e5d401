// The benchmarks' main: the process is set up as the programs set themselves up.

#include <benchmark/benchmark.h>

#include "core/model/process_memory.h"

int main(int argc, char** argv) {
    mirel::model::KeepFreedMemoryForReuse();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
