// Loading a 1,000,001-sample .ldf file, beside a plain read of the same bytes as baseline.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/bench_recording.h"
#include "core/files/ldf_writer.h"
#include "core/files/loader.h"
#include "core/session/session.h"

namespace {

std::filesystem::path BigFile() {
    const auto path = std::filesystem::temp_directory_path() / "mirel5-bench-1000001.ldf";
    if (!std::filesystem::exists(path)) {
        std::vector<float> samples(mirel::bench::kBenchSamples);
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = 100.0f + float(i % 977) * 0.1f;
        mirel::files::WriteLdf(path, 1.0f, 0.01f, samples);
    }
    return path;
}

// Baseline: read the file's bytes into memory with one fread.
void BM_ReadBytesBaseline(benchmark::State& state) {
    const auto path = BigFile();
    std::vector<char> buffer(std::filesystem::file_size(path));
    for (auto _ : state) {
        FILE* f = std::fopen(path.string().c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), f));
        std::fclose(f);
    }
}
BENCHMARK(BM_ReadBytesBaseline)->Unit(benchmark::kMillisecond);

void BM_LoadLdf1000001(benchmark::State& state) {
    const auto path = BigFile();
    auto app = std::make_unique<mirel::session::Session>();
    for (auto _ : state) {
        mirel::files::LoadRecording(app->recording, app->staging, path);
        benchmark::DoNotOptimize(app->recording.MeanValue);
    }
}
BENCHMARK(BM_LoadLdf1000001)->Unit(benchmark::kMillisecond);

}  // namespace
