#include "app/shell/window_table.h"

#include <array>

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

struct Factory {
    AnalysisKind kind;
    TAnalysisForm* (*create)(WindowContext& context, QWidget* parent);
};

// The windows in menu order.
constexpr Factory kFactories[] = {
    {AnalysisKind::kStatistics, Create<TStatForm>},
    {AnalysisKind::kSegmented, Create<TSegStatForm>},
    {AnalysisKind::kTrend, Create<TTrendForm>},
    {AnalysisKind::kHistogram, Create<THistForm>},
    {AnalysisKind::kAR, Create<TARAnForm>},
    {AnalysisKind::kFFT, Create<TFFTAnForm>},
    {AnalysisKind::kPorh, Create<TPorhForm>},
};

using Rows = std::array<AnalysisWindowRow, std::size(kFactories)>;

Rows MakeRows() {
    Rows rows{};
    for (size_t i = 0; i < rows.size(); ++i) {
        const analysis::AnalysisDescriptor& a = analysis::Analysis(kFactories[i].kind);
        rows[i] = {a.kind, a.menu, kFactories[i].create, a.available, a.refusal};
    }
    return rows;
}

}  // namespace

std::span<const AnalysisWindowRow> AnalysisWindows() {
    static const Rows rows = MakeRows();
    return rows;
}

const AnalysisWindowRow* AnalysisWindow(AnalysisKind kind) {
    for (const AnalysisWindowRow& row : AnalysisWindows()) {
        if (row.kind == kind) return &row;
    }
    return nullptr;
}

}  // namespace mirel::app
