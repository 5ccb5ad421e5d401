#pragma once
// What the FFT and autoregressive charts share: the title and foot, the five band areas
// under the spectrum and the axes with their automatic or manual limits.

#include <array>
#include <functional>

#include "core/config/settings.h"
#include "core/spectrum/bands.h"

class QCustomPlot;
class QCPGraph;
class QCPTextElement;

namespace mirel::app {

class SpectrumChart {
public:
    // Adds the foot and the band areas to `plot` (which owns them); `title` is its title.
    SpectrumChart(QCustomPlot& plot, QCPTextElement& title);
    virtual ~SpectrumChart() = default;
    SpectrumChart(const SpectrumChart&) = delete;
    SpectrumChart& operator=(const SpectrumChart&) = delete;

    QCustomPlot& Plot() const { return plot_; }

protected:
    // The chart look and the band colours and patterns.
    void ApplyBandLook(const config::ChartLook& chart, const config::BandAreaLook& bands,
                       int footColour);
    // Fills the area of each enabled band from its scan; visible while `shown`.
    void DrawBands(const spectrum::BandTable& table,
                   const std::function<double(std::ptrdiff_t)>& frequency,
                   const std::function<double(std::ptrdiff_t)>& value, bool shown);
    void SetTexts(const std::string& title, const std::string& foot, const std::string& yLabel);
    // X axis from `automatic` (0 .. highest) or the manual limits.
    void SetXAxis(bool automatic, double minimum, double maximum, double highest);
    // Y axis: manual limits, or the automatic range lo..hi.
    void SetYAxis(bool automatic, double minimum, double maximum, double lo, double hi);
    void ShowGrid(bool shown);

    QCustomPlot& plot_;
    QCPTextElement& title_;
    QCPTextElement* foot_ = nullptr;
    std::array<QCPGraph*, config::kBandCount> bandGraphs_{};
};

}  // namespace mirel::app
