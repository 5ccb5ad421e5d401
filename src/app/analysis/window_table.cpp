#include "app/analysis/window_table.h"

#include "app/occlusion/porh_form.h"
#include "app/spectrum/ar_form.h"
#include "app/spectrum/fft_form.h"
#include "app/statistics/hist_form.h"
#include "app/statistics/seg_stat_form.h"
#include "app/statistics/stat_form.h"
#include "app/statistics/trend_form.h"

namespace mirel::app {

namespace {

template <class Window>
TAnalysisForm* Create(WindowContext& context, QWidget* parent) {
    return new Window(context, parent);
}

bool HasSegments(const model::Recording& rec) {
    return rec.SegmentsAvailable;
}

constexpr AnalysisWindowRow kRows[] = {
    {AnalysisKind::kStatistics, "Statistics1", "&Statistics", "sbStatistics", "Stat", "Statistics",
     Create<TStatForm>},
    {AnalysisKind::kSegmented, "StatGraph1", "Se&gmented Statistics", "sbEBars", "Segm",
     "Segmented", Create<TSegStatForm>, HasSegments},
    {AnalysisKind::kTrend, "Trend1", "&Trend", "SbTrend", "Trend", "Trend", Create<TTrendForm>},
    {AnalysisKind::kHistogram, "Histogram1", "&Histogram", "sbhistogram", "Hist", "Histogram",
     Create<THistForm>},
    {AnalysisKind::kAR, "AR1", "Auto&regressive Spectrum", "SbAR", "AR", "Autoregressive",
     Create<TARAnForm>, nullptr, spectrum::ArRefusal},
    {AnalysisKind::kFFT, "FFT1", "&FFT Spectrum", "sbFFT", "FFT", "FFT", Create<TFFTAnForm>,
     nullptr, spectrum::FftRefusal},
    {AnalysisKind::kPorh, "Porh1", "&Occlusion Response", "sbPORH", "PORH",
     "Occlusion Response (Marker 1 at the inflation, Marker 2 at the release)", Create<TPorhForm>,
     nullptr, PorhRefusal},
};

}  // namespace

std::span<const AnalysisWindowRow> AnalysisWindows() {
    return kRows;
}

const AnalysisWindowRow* AnalysisWindow(AnalysisKind kind) {
    for (const AnalysisWindowRow& row : kRows) {
        if (row.kind == kind) return &row;
    }
    return nullptr;
}

}  // namespace mirel::app
