#include "app/charts/fft_chart.h"

#include <qcustomplot.h>

#include "app/widgets/colours.h"

namespace mirel::app {

FftChart::FftChart(QCustomPlot& plot, QCPTextElement& title) : SpectrumChart(plot, title) {
    bars = plot.addGraph();
    bars->setLineStyle(QCPGraph::lsImpulse);
    line = plot.addGraph();
    smooth = plot.addGraph();
}

void FftChart::ApplyLook(const config::FftLook& look) {
    ApplyBandLook(look, look, look.footFont);
    bars->setPen(QPen(ToolkitColour(look.bar)));
    line->setPen(QPen(ToolkitColour(look.line), look.wideLine ? 2 : 1));
    smooth->setPen(QPen(ToolkitColour(look.smooth), look.wideSmoothLine ? 2 : 1));
}

void FftChart::Draw(const spectrum::FftRun& r, const config::FftView& view,
                    const config::FftAxes& axes, const config::SpectrumView& shared) {
    QVector<double> keys(r.lineCount), values(r.lineCount);
    for (int32_t i = 0; i < r.lineCount; ++i) {
        keys[i] = r.Frequency(i);
        values[i] = r.Value(i);
    }
    bars->setData(keys, values, true);
    line->setData(keys, values, true);
    QVector<double> sk, sv;
    for (int32_t i = r.smoothFirst; i <= r.smoothLast; ++i) {
        sk << r.Frequency(i);
        sv << r.SmoothedValue(i);
    }
    smooth->setData(sk, sv, true);
    const auto frequency = [&r](std::ptrdiff_t i) { return r.Frequency(i); };
    if (r.settings.areaSource == config::AreaSource::kSmoothed) {
        DrawBands(
            r.bands, frequency, [&r](std::ptrdiff_t i) { return r.SmoothedValue(i); },
            shared.showAreas);
    } else {
        DrawBands(
            r.bands, frequency, [&r](std::ptrdiff_t i) { return r.Value(i); }, shared.showAreas);
    }
    bars->setVisible(view.showBars);
    line->setVisible(view.showLine);
    smooth->setVisible(view.showSmooth);
    ShowGrid(shared.grid && !shared.showAreas);
    SetTexts(spectrum::FftChartTitle(r), spectrum::FftChartFoot(r), spectrum::FftLeftAxisTitle(r));
    SetAxes(r, axes);
}

void FftChart::SetAxes(const spectrum::FftRun& run, const config::FftAxes& axes) {
    SetXAxis(axes.xAuto, axes.xMin, axes.xMax, run.maxFrequency);
    struct Manual {
        bool automatic;
        double min, max;
    };
    const Manual absolute[] = {{axes.yAutoAmplitude, axes.yMinAmplitude, axes.yMaxAmplitude},
                               {axes.yAutoRms, axes.yMinRms, axes.yMaxRms},
                               {axes.yAutoPower, axes.yMinPower, axes.yMaxPower}};
    const Manual nu[] = {{axes.nuYAutoAmplitude, axes.nuYMinAmplitude, axes.nuYMaxAmplitude},
                         {axes.nuYAutoRms, axes.nuYMinRms, axes.nuYMaxRms},
                         {axes.nuYAutoPower, axes.nuYMinPower, axes.nuYMaxPower}};
    const Manual& m =
        (run.settings.normalized ? nu : absolute)[static_cast<int>(run.settings.spectrumKind) - 1];
    SetYAxis(m.automatic || run.logarithmic, m.min, m.max, run.specMin, run.specMax);
}

}  // namespace mirel::app
