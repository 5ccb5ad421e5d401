#pragma once
// The autoregressive chart: the Burg spectrum as a line over the band areas. The window
// draws it on screen and the report on paper, both from the run and a view.

#include "app/charts/spectrum_chart.h"
#include "core/spectrum/ar_spectrum.h"

namespace mirel::app {

class ArChart : public SpectrumChart {
public:
    ArChart(QCustomPlot& plot, QCPTextElement& title);

    void ApplyLook(const config::ArLook& look);
    // Texts, axes and series of the run.
    void Draw(const spectrum::ArRun& run, const config::ArAxes& axes,
              const config::SpectrumView& shared);
    // The axes alone, for new limits of the same run.
    void SetAxes(const spectrum::ArRun& run, const config::ArAxes& axes);

    QCPGraph* line = nullptr;
};

}  // namespace mirel::app
