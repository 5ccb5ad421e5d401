// The flowmotion analysis of a 31,700-sample range (53 minutes at 0.1 s): the wavelet
// transform of the bands' scales alone and of every scale with the spectrum and the picture,
// without the artefact filter (its own figure beside it). Baseline: one forward FFT of the
// mirrored range.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "core/flowmotion/flowmotion.h"
#include "core/flowmotion/hampel.h"
#include "core/spectral/fft_plans.h"

namespace {

using namespace mirel;

std::vector<float> Range(size_t n) {
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) * 0.1;
        v[i] = float(12.0 + 2.0 * std::sin(0.6 * t) + 1.0 * std::sin(0.06 * t) + (i % 7) * 0.1);
    }
    return v;
}

void BM_MirroredFftBaseline(benchmark::State& state) {
    const auto x = Range(31700);
    const int32_t m = spectral::FastFftLength(3 * 31700);
    spectral::RealFftBuffers fft(m);
    for (auto _ : state) {
        auto in = fft.In();
        for (size_t j = 0; j < in.size(); ++j) in[j] = x[j % x.size()];
        fft.Run();
        benchmark::DoNotOptimize(fft.Out().data());
    }
}
BENCHMARK(BM_MirroredFftBaseline)->Unit(benchmark::kMillisecond);

// The bands alone, as the study table and a result file without the spectrum need them.
void BM_WaveletBands31700(benchmark::State& state) {
    const auto x = Range(31700);
    config::FlowmotionSettings s;
    s.artefacts = false;
    flowmotion::TransformOptions bandsOnly;
    bandsOnly.allScales = false;
    for (auto _ : state) {
        const auto r = flowmotion::AnalyzeFlowmotion(x, 0.1, s, bandsOnly);
        benchmark::DoNotOptimize(r.bands[0].power);
    }
}
BENCHMARK(BM_WaveletBands31700)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every scale with the spectrum and the picture, as the window shows them.
void BM_WaveletPicture31700(benchmark::State& state) {
    const auto x = Range(31700);
    config::FlowmotionSettings s;
    s.artefacts = false;
    for (auto _ : state) {
        const auto r = flowmotion::AnalyzeFlowmotion(x, 0.1, s);
        benchmark::DoNotOptimize(r.bands[0].power);
    }
}
BENCHMARK(BM_WaveletPicture31700)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HampelFilter31700(benchmark::State& state) {
    const auto x = Range(31700);
    for (auto _ : state) {
        std::vector<double> y(x.begin(), x.end());
        const auto r = flowmotion::RemoveArtefacts(y, 0.1, flowmotion::HampelSettings{});
        benchmark::DoNotOptimize(r.replacedCount);
    }
}
BENCHMARK(BM_HampelFilter31700)->Unit(benchmark::kMillisecond);

}  // namespace
