#pragma once
// The flowmotion chart: four plots in one picture. On top the analysed signal with the
// replaced stretches dashed; in the centre the scalogram (time x logarithmic frequency,
// colour = wavelet power on a logarithmic scale) with the cone of influence shaded and the
// band limits dashed; on its right the time-averaged spectrum on the same frequency axis;
// below the band powers as bars or as their courses over time. The window draws it on
// screen and the report on paper, both from the run.

#include <QColor>
#include <QPointF>
#include <array>
#include <optional>

#include "app/widgets/excluded_bands.h"
#include "core/config/settings.h"
#include "core/flowmotion/flowmotion_run.h"

class QCustomPlot;
class QCPAxisRect;
class QCPBars;
class QCPColorMap;
class QCPColorScale;
class QCPGraph;
class QCPItemStraightLine;
class QCPItemText;
class QCPTextElement;

namespace mirel::app {

class FlowmotionChart {
public:
    // Lays out the four plots in `plot` (which owns them); `title` is its title element.
    FlowmotionChart(QCustomPlot& plot, QCPTextElement& title);
    FlowmotionChart(const FlowmotionChart&) = delete;
    FlowmotionChart& operator=(const FlowmotionChart&) = delete;

    // The FFT chart's look: colours, fonts, line pen and the five band colours.
    void ApplyLook(const config::FftLook& look);
    // `courses`: the band powers over time instead of the bars.
    void Draw(const flowmotion::FlowmotionRun& run, bool courses);

    // What the chart shows at a widget position: over the scalogram the time (s), frequency
    // (Hz) and power of its cell (NaN inside the cone); over the signal strip the time and
    // the signal analysed there; over the spectrum the frequency of the nearest scale and its
    // mean power. What a plot does not show is NaN; nullopt outside these three plots.
    struct Probe {
        double time, frequency, power, signal;
    };
    std::optional<Probe> ProbeAt(const QPointF& position) const;

private:
    void DrawScalogram(const flowmotion::FlowmotionRun& run);
    void DrawBandLimits(const flowmotion::FlowmotionResult& r);
    void DrawBandPowers(const flowmotion::FlowmotionRun& run, bool courses);

    QCustomPlot& plot_;
    QCPTextElement& title_;
    const flowmotion::FlowmotionRun* drawn_ = nullptr;  // the run last drawn
    QCPAxisRect* signalRect_ = nullptr;
    QCPAxisRect* mapRect_ = nullptr;
    QCPAxisRect* spectrumRect_ = nullptr;
    QCPAxisRect* bandRect_ = nullptr;
    QCPGraph* signal_ = nullptr;
    QCPGraph* replaced_ = nullptr;
    QCPColorMap* map_ = nullptr;
    QCPColorScale* scale_ = nullptr;
    QCPGraph* cone_ = nullptr;
    QCPGraph* coneBase_ = nullptr;
    QCPGraph* spectrum_ = nullptr;
    std::array<QCPBars*, flowmotion::kBandCount> bars_{};
    std::array<QCPGraph*, flowmotion::kBandCount> courses_{};
    std::array<QCPItemStraightLine*, flowmotion::kBandCount + 1> mapLimits_{}, spectrumLimits_{};
    std::array<QCPItemText*, flowmotion::kBandCount> bandNames_{};
    std::array<QColor, flowmotion::kBandCount> bandColours_;
    ExcludedBands signalExcluded_{plot_}, coursesExcluded_{plot_};
};

}  // namespace mirel::app
