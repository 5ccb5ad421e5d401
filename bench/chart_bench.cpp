// The time diagram: a full refill (envelope) and redraw with 1,000,001 samples, beside
// filling a point array of every sample as baseline; and a zoom with its redraw at
// 1,000,001 and 100,000,000 samples. Runs offscreen.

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

// Zoom to a stretch of a tenth of the recording and back, each with its full redraw.
void BM_TimeDiagramZoomAndRedraw(benchmark::State& st) {
    auto state = BigState(int32_t(st.range(0)));
    mirel::app::TimeDiagramView view(*state);
    view.resize(1200, 700);
    view.show();
    view.ReadOptions();
    view.Redraw();
    auto& rec = state->recording;
    bool zoomed = false;
    for (auto _ : st) {
        rec.ViewTmin = zoomed ? 0.0 : rec.RecordDuration * 0.45;
        rec.ViewTmax = zoomed ? rec.RecordDuration : rec.RecordDuration * 0.55;
        zoomed = !zoomed;
        view.UpdateAxes();
    }
}
BENCHMARK(BM_TimeDiagramZoomAndRedraw)
    ->Arg(mirel::bench::kBenchSamples)
    ->Arg(100000000)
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
