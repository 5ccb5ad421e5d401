#pragma once
// The Coherence chart: the two signals analysed in strips on top; the phase coherence over a
// logarithmic frequency axis, with the surrogates' threshold shaded below it and the band
// limits dashed; the phase difference below. The window draws it on screen and the report
// on paper, both from the run.

#include <array>

#include "core/config/settings.h"
#include "core/flowmotion/coherence_run.h"

class QCustomPlot;
class QCPAxisRect;
class QCPGraph;
class QCPItemStraightLine;
class QCPTextElement;

namespace mirel::app {

class CoherenceChart {
public:
    // Lays out the four plots in `plot` (which owns them); `title` is its title element.
    CoherenceChart(QCustomPlot& plot, QCPTextElement& title);
    CoherenceChart(const CoherenceChart&) = delete;
    CoherenceChart& operator=(const CoherenceChart&) = delete;

    // The FFT chart's look: colours, fonts and line pen.
    void ApplyLook(const config::FftLook& look);
    void Draw(const flowmotion::CoherenceRun& run);

private:
    QCustomPlot& plot_;
    QCPTextElement& title_;
    std::array<QCPAxisRect*, 4> rects_{};  // first signal, second, coherence, phase
    std::array<QCPGraph*, 2> signals_{};
    QCPGraph* threshold_ = nullptr;
    QCPGraph* coherence_ = nullptr;
    QCPGraph* phase_ = nullptr;
    std::array<QCPItemStraightLine*, 12> limits_{};  // six per frequency plot
};

}  // namespace mirel::app
