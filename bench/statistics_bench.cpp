// The statistics kernel (with the median), the histogram into 4999 classes and the trend
// over a 1,000,001-sample recording, beside one summing pass as baseline.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "bench/bench_recording.h"
#include "core/model/recording.h"
#include "core/statistics/histogram.h"
#include "core/statistics/stat_kernel.h"
#include "core/statistics/trend.h"

namespace {

std::unique_ptr<mirel::model::Recording> BigRecording() {
    auto rec = std::make_unique<mirel::model::Recording>();
    mirel::bench::FillRecording(*rec, [](int32_t i) {
        return 2500.0f + 2400.0f * std::sin(0.0007f * float(i)) + float(i % 17);
    });
    rec->SegmentLength = 60;
    rec->CompleteLoad();
    rec->UpdateAnalysisRange();
    return rec;
}

void BM_SumBaseline(benchmark::State& state) {
    auto rec = BigRecording();
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < rec->SampleCount; ++i) sum += rec->Samples[size_t(i)];
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SumBaseline)->Unit(benchmark::kMillisecond);

void BM_StatisticsKernel(benchmark::State& state) {
    auto rec = BigRecording();
    mirel::statistics::StatResults results;
    for (auto _ : state) {
        mirel::statistics::CalcStatistics(*rec, results);
        benchmark::DoNotOptimize(results.median);
    }
}
BENCHMARK(BM_StatisticsKernel)->Unit(benchmark::kMillisecond);

std::unique_ptr<mirel::model::Recording> Recording16M() {
    auto rec = std::make_unique<mirel::model::Recording>();
    mirel::bench::FillRecording(
        *rec,
        [](int32_t i) { return 2500.0f + 2400.0f * std::sin(0.0007f * float(i)) + float(i % 17); },
        16000000);
    rec->SegmentLength = 60;
    rec->CompleteLoad();
    rec->UpdateAnalysisRange();
    return rec;
}

void BM_StatisticsKernel16M(benchmark::State& state) {
    auto rec = Recording16M();
    mirel::statistics::StatResults results;
    for (auto _ : state) {
        mirel::statistics::CalcStatistics(*rec, results);
        benchmark::DoNotOptimize(results.median);
    }
}
BENCHMARK(BM_StatisticsKernel16M)->Unit(benchmark::kMillisecond);

// The same with 1,000 excluded stretches of 10 s spread over the recording: the bar is
// 1.2 x BM_StatisticsKernel16M.
void BM_StatisticsKernel16MExcluded(benchmark::State& state) {
    auto rec = Recording16M();
    const double every = rec->RecordDuration / 1000.0;
    for (int k = 0; k < 1000; ++k) {
        const double t = (k + 0.5) * every;
        rec->Events.push_back({t, t + 10.0, mirel::model::EventKind::kExcluded, ""});
    }
    mirel::statistics::StatResults results;
    for (auto _ : state) {
        mirel::statistics::CalcStatistics(*rec, results);
        benchmark::DoNotOptimize(results.median);
    }
}
BENCHMARK(BM_StatisticsKernel16MExcluded)->Unit(benchmark::kMillisecond);

void BM_Histogram4999Classes(benchmark::State& state) {
    auto rec = BigRecording();
    rec->YAxisAuto = false;
    rec->YAxisMin = 0;
    rec->YAxisMax = 4999;
    for (auto _ : state) {
        auto h = mirel::statistics::ComputeHistogram(*rec, 1.0, 2500.0);
        benchmark::DoNotOptimize(h.mode);
    }
}
BENCHMARK(BM_Histogram4999Classes)->Unit(benchmark::kMillisecond);

void BM_TrendFullRecording(benchmark::State& state) {
    auto rec = BigRecording();
    for (auto _ : state) {
        auto t = mirel::statistics::FitTrends(*rec);
        benchmark::DoNotOptimize(t.whole.B);
    }
}
BENCHMARK(BM_TrendFullRecording)->Unit(benchmark::kMillisecond);

}  // namespace
