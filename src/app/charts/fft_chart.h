#pragma once
// The FFT chart: the spectrum as bars and/or a line, the smoothed spectrum and the band
// areas. The window draws it on screen and the report on paper, both from the run and a
// view.

#include "app/charts/spectrum_chart.h"
#include "core/spectrum/fft_spectrum.h"

namespace mirel::app {

class FftChart : public SpectrumChart {
public:
    FftChart(QCustomPlot& plot, QCPTextElement& title);

    void ApplyLook(const config::FftLook& look);
    // Texts, axes and series of the run. While the band areas are shown the grid is off.
    void Draw(const spectrum::FftRun& run, const config::FftView& view, const config::FftAxes& axes,
              const config::SpectrumView& shared);
    // The axes alone, for new limits of the same run.
    void SetAxes(const spectrum::FftRun& run, const config::FftAxes& axes);

    QCPGraph* bars = nullptr;
    QCPGraph* line = nullptr;
    QCPGraph* smooth = nullptr;
};

}  // namespace mirel::app
