// The summary of one 36,000-sample recording (a one-hour recording at 0.1 s): load, then
// every analysis of the summary row. A study of 100 such recordings takes 100 times this.
// Baseline: the load alone.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "core/config/apply_settings.h"
#include "core/config/config_files.h"
#include "core/files/ldf_writer.h"
#include "core/files/loader.h"
#include "core/summary/summary.h"

namespace {

using namespace mirel;

std::filesystem::path Recording() {
    const auto path = std::filesystem::temp_directory_path() / "mirel5-bench-36000.ldf";
    if (!std::filesystem::exists(path)) {
        std::vector<float> samples(36000);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = float(100 + 20 * std::sin(0.01 * double(i)) + double(i % 17));
        files::WriteLdf(path, 1.0f, 0.1f, samples);
    }
    return path;
}

void BM_LoadBaseline(benchmark::State& state) {
    const auto path = Recording();
    session::Session s;
    for (auto _ : state) {
        files::LoadRecording(s.recording, s.staging, path);
        benchmark::DoNotOptimize(s.recording.MeanValue);
    }
}
BENCHMARK(BM_LoadBaseline)->Unit(benchmark::kMillisecond);

void BM_SummaryPerRecording(benchmark::State& state) {
    const auto path = Recording();
    for (auto _ : state) {
        session::Session s;
        s.config = config::FactorySettings();
        config::ApplyCommonSettings(s.config, s.recording);
        files::LoadRecording(s.recording, s.staging, path);
        const auto row = summary::SummaryCells(s, path.string(), 2, std::nullopt);
        benchmark::DoNotOptimize(row.data());
    }
}
BENCHMARK(BM_SummaryPerRecording)->Unit(benchmark::kMillisecond);

}  // namespace
