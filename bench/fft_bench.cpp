// FFT analysis of real blocks of 2^16 and 2^19 samples with the Hanning window, set up as the
// spectrum windows set it up (magnitudes only). The "FirstCall" figures include making the
// transform plan and sizing the containers of a new analysis; the repeated calls reuse
// them. Baseline: windowing the block alone.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "core/spectral/fft_analysis.h"

namespace {

using namespace mirel::spectral;

void Fill(TSpectrumPoint& point, int n) {
    point.SetLength(n);
    point.SetSampleTime(n * 0.01);
    for (int i = 0; i < n; ++i)
        point.Signal.Re[size_t(i)] = 120 + 10 * std::sin(0.001 * i) + (i % 13);
}

void BM_WindowOnlyBaseline(benchmark::State& state) {
    TSpectrumPoint point;
    Fill(point, int(state.range(0)));
    std::vector<double> w;
    BuildWindow(wtHanning, point.Length(), 40, w);
    std::vector<double> block(w.size());
    for (auto _ : state) {
        for (size_t i = 0; i < w.size(); ++i) block[i] = point.Signal.Re[i] * w[i];
        benchmark::DoNotOptimize(block.data());
    }
}
BENCHMARK(BM_WindowOnlyBaseline)->Arg(1 << 16)->Arg(1 << 19)->Unit(benchmark::kMillisecond);

void BM_AnalyzeDataRepeated(benchmark::State& state) {
    TSpectrumPoint point;
    Fill(point, int(state.range(0)));
    TFFTAnalysis fft;
    fft.SetMPoint(&point);
    fft.Phases = false;
    fft.SetWindow(wtHanning);
    fft.AnalyzeData();
    for (auto _ : state) {
        fft.AnalyzeData();
        benchmark::DoNotOptimize(fft.ResultSpectrum().Data1.data());
    }
}
BENCHMARK(BM_AnalyzeDataRepeated)->Arg(1 << 16)->Arg(1 << 19)->Unit(benchmark::kMillisecond);

void BM_AnalyzeDataFirstCall(benchmark::State& state) {
    TSpectrumPoint point;
    Fill(point, int(state.range(0)));
    for (auto _ : state) {
        auto fft = std::make_unique<TFFTAnalysis>();
        fft->SetMPoint(&point);
        fft->Phases = false;
        fft->SetWindow(wtHanning);
        fft->AnalyzeData();
        benchmark::DoNotOptimize(fft->ResultSpectrum().Data1.data());
    }
}
BENCHMARK(BM_AnalyzeDataFirstCall)->Arg(1 << 16)->Arg(1 << 19)->Unit(benchmark::kMillisecond);

}  // namespace
