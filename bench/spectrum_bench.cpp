// The spectrum windows' computation: the FFT window's whole redraw for a 2^19 block (block
// cut, analysis, scan, smoothing and bands), the same run on a 16,000,000-sample recording
// (its 2^23 block), and the autoregressive spectrum of 2^19 samples with order 100 on its
// 25,000-point grid. Baseline: the sum of the range.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "bench/bench_recording.h"
#include "core/spectrum/ar_spectrum.h"
#include "core/spectrum/fft_spectrum.h"
#include "tests/test_recording.h"

namespace {

using namespace mirel;

std::unique_ptr<model::Recording> Recording(int32_t n, float period) {
    auto rec = std::make_unique<model::Recording>();
    bench::FillRecording(
        *rec, [](int32_t i) { return float(120 + 10 * std::sin(0.001 * i) + (i % 13)); }, n);
    rec->SamplePeriod = period;
    rec->CompleteLoad();
    rec->UpdateAnalysisRange();
    return rec;
}

void BM_RangeSumBaseline(benchmark::State& state) {
    const auto rec = Recording(1 << 20, 0.1f);
    for (auto _ : state) {
        double sum = 0;
        for (const float v : rec->Samples) sum += v;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_RangeSumBaseline)->Unit(benchmark::kMillisecond);

// A range of 2^20 samples gives the 2^19 block.
void BM_FftWindowRedraw(benchmark::State& state) {
    const auto rec = Recording(1 << 20, 0.1f);
    config::FftSettings s;
    s.smoothIndex = 10;
    for (auto _ : state) {
        const auto run = spectrum::RunFftSpectrum(*rec, s, test::StandardBands());
        benchmark::DoNotOptimize(run.bands.sumAbs);
    }
}
BENCHMARK(BM_FftWindowRedraw)->Unit(benchmark::kMillisecond);

// A 16,000,000-sample recording (44 hours at 0.01 s) gives the 2^23 block.
void BM_FftRun16M(benchmark::State& state) {
    const auto rec = Recording(16000000, 0.01f);
    config::FftSettings s;
    s.smoothIndex = 10;
    for (auto _ : state) {
        const auto run = spectrum::RunFftSpectrum(*rec, s, test::StandardBands());
        benchmark::DoNotOptimize(run.bands.sumAbs);
    }
}
BENCHMARK(BM_FftRun16M)->Unit(benchmark::kMillisecond);

void BM_ArSpectrumOrder100(benchmark::State& state) {
    const auto rec = Recording(1 << 19, 0.1f);
    config::ArSettings s;
    s.order = 100;
    for (auto _ : state) {
        const auto run = spectrum::RunArSpectrum(*rec, s, test::StandardBands());
        benchmark::DoNotOptimize(run.bands.sumAbs);
    }
}
BENCHMARK(BM_ArSpectrumOrder100)->Unit(benchmark::kMillisecond);

}  // namespace
