// A full refill and redraw of the time diagram with 1,000,001 samples, beside filling the
// point array alone as baseline. Runs offscreen.

#include <benchmark/benchmark.h>

#include <qcustomplot.h>
#include <QApplication>
#include <cmath>
#include <memory>

#include "app/timediagram/time_diagram_view.h"
#include "bench/bench_recording.h"
#include "core/session/session.h"

namespace {

std::unique_ptr<mirel::session::Session> BigState() {
    auto state = std::make_unique<mirel::session::Session>();
    auto& rec = state->recording;
    mirel::bench::FillRecording(
        rec, [](int32_t i) { return 120.0f + 10.0f * std::sin(0.01f * float(i)) + float(i % 7); });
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
    view.Opcija();
    for (auto _ : st) view.Narisi();
}
BENCHMARK(BM_TimeDiagramRefill)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
