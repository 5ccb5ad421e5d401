// One Butterworth filter pass over 1,000,001 samples, beside a plain copy as baseline.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/bench_recording.h"
#include "core/model/recording.h"
#include "core/timediagram/butterworth.h"

namespace {

std::unique_ptr<mirel::model::Recording> BigRecording() {
    auto rec = std::make_unique<mirel::model::Recording>();
    mirel::bench::FillRecording(
        *rec, [](int32_t i) { return 120.0f + 10.0f * std::sin(0.01f * float(i)); });
    return rec;
}

void BM_CopyBaseline(benchmark::State& state) {
    auto rec = BigRecording();
    std::vector<float> copy(rec->Samples.size());
    for (auto _ : state) {
        std::copy(rec->Samples.begin(), rec->Samples.end(), copy.begin());
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_CopyBaseline)->Unit(benchmark::kMillisecond);

void BM_FilterPass(benchmark::State& state) {
    auto rec = BigRecording();
    rec->FilterOn = true;
    rec->FilterType = mirel::model::FilterKind(state.range(0));
    rec->LowPassHz = 1.0;
    rec->BandLowHz = 0.05;
    rec->BandHighHz = 0.5;
    rec->HighPassHz = 0.05;
    for (auto _ : state) {
        mirel::timediagram::UpdateWorkingSignal(*rec);
        benchmark::DoNotOptimize(rec->Samples.data());
    }
}
BENCHMARK(BM_FilterPass)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
