// The time diagram: a full refill (envelope) and redraw with 1,000,001 samples, beside
// filling a point array of every sample as baseline; a zoom with its redraw at 1,000,001
// and 100,000,000 samples; and the same with the channels in strips: 8 channels of 2 h at
// 100 Hz, and 2 of 50,000,000 samples. Runs offscreen.

#include <benchmark/benchmark.h>

#include <qcustomplot.h>
#include <QApplication>
#include <cmath>
#include <memory>

#include "app/timediagram/time_diagram_view.h"
#include "bench/bench_recording.h"
#include "core/model/process_memory.h"
#include "core/session/session.h"

namespace {

std::unique_ptr<mirel::session::Session> BigState(int32_t n = mirel::bench::kBenchSamples) {
    auto state = std::make_unique<mirel::session::Session>();
    auto& rec = state->recording;
    mirel::bench::FillRecording(
        rec, [](int32_t i) { return 120.0f + 10.0f * std::sin(0.01f * float(i)) + float(i % 7); },
        n);
    return state;
}

void BM_PointArrayBaseline(benchmark::State& st) {
    auto state = BigState();
    for (auto _ : st) {
        QVector<QCPGraphData> points(state->recording.SampleCount);
        for (int i = 0; i < state->recording.SampleCount; ++i) {
            points[i] = QCPGraphData((i + 1) * 0.01, state->recording.Samples[size_t(i)]);
        }
        benchmark::DoNotOptimize(points.data());
    }
}
BENCHMARK(BM_PointArrayBaseline)->Unit(benchmark::kMillisecond);

void BM_TimeDiagramRefill(benchmark::State& st) {
    auto state = BigState();
    mirel::app::TimeDiagramView view(*state);
    view.resize(1200, 700);
    view.show();
    view.ReadOptions();
    for (auto _ : st) view.Redraw();
}
BENCHMARK(BM_TimeDiagramRefill)->Unit(benchmark::kMillisecond);

// Zooms to a stretch of a tenth of the recording and back, each with its full redraw.
void ZoomAndRedraw(benchmark::State& st, mirel::app::TimeDiagramView& view,
                   mirel::model::Recording& rec) {
    bool zoomed = false;
    for (auto _ : st) {
        rec.ViewTmin = zoomed ? 0.0 : rec.RecordDuration * 0.45;
        rec.ViewTmax = zoomed ? rec.RecordDuration : rec.RecordDuration * 0.55;
        zoomed = !zoomed;
        view.UpdateAxes();
    }
}

void BM_TimeDiagramZoomAndRedraw(benchmark::State& st) {
    auto state = BigState(int32_t(st.range(0)));
    mirel::app::TimeDiagramView view(*state);
    view.resize(1200, 700);
    view.show();
    view.ReadOptions();
    view.Redraw();
    ZoomAndRedraw(st, view, state->recording);
}
BENCHMARK(BM_TimeDiagramZoomAndRedraw)
    ->Arg(mirel::bench::kBenchSamples)
    ->Arg(100000000)
    ->Unit(benchmark::kMillisecond);

// `channels` channels of n samples each: the analysed one and the others in strips.
void BM_StripsZoomAndRedraw(benchmark::State& st) {
    const auto channels = int(st.range(0));
    const auto n = int32_t(st.range(1));
    auto state = BigState(n);
    auto& rec = state->recording;
    for (int k = 1; k < channels; ++k) {
        mirel::model::Channel c;
        c.Name = "Channel " + std::to_string(k + 1);
        c.Unit = "mmHg";
        c.SamplePeriod = rec.SamplePeriod;
        c.Samples.resize(size_t(n));
        for (int32_t i = 0; i < n; ++i)
            c.Samples[size_t(i)] = float(80 + 20 * std::sin(0.003 * (i + k)));
        c.SampleCount = n;
        rec.Channels.push_back(std::move(c));
    }
    mirel::app::TimeDiagramView view(*state);
    view.resize(1200, 700);
    view.show();
    view.ReadOptions();
    view.Redraw();
    ZoomAndRedraw(st, view, rec);
}
BENCHMARK(BM_StripsZoomAndRedraw)
    ->Args({8, 720000})
    ->Args({2, 50000000})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    mirel::model::KeepFreedMemoryForReuse();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
