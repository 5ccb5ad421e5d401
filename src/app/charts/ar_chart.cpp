#include "app/charts/ar_chart.h"

#include <qcustomplot.h>

#include "app/widgets/colours.h"

namespace mirel::app {

ArChart::ArChart(QCustomPlot& plot, QCPTextElement& title) : SpectrumChart(plot, title) {
    line = plot.addGraph();
}

void ArChart::ApplyLook(const config::ArLook& look) {
    ApplyBandLook(look, look, look.footFont);
    line->setPen(QPen(ToolkitColour(look.line), look.wideLine ? 2 : 1));
}

void ArChart::Draw(const spectrum::ArRun& r, const config::ArAxes& axes,
                   const config::SpectrumView& shared) {
    QVector<double> keys(r.gridCount), values(r.gridCount);
    for (int32_t i = 1; i <= r.gridCount; ++i) {
        keys[i - 1] = spectrum::ArRun::Frequency(i);
        values[i - 1] = r.Value(i);
    }
    line->setData(keys, values, true);
    DrawBands(
        r.bands, [](std::ptrdiff_t i) { return spectrum::ArRun::Frequency(i); },
        [&r](std::ptrdiff_t i) { return r.Value(i); }, shared.showAreas);
    ShowGrid(shared.grid);
    SetTexts(spectrum::ArChartTitle(r), spectrum::ArChartFoot(r), spectrum::ArLeftAxisTitle(r));
    title_.setVisible(false);  // the window's caption names the analysis
    SetAxes(r, axes);
}

void ArChart::SetAxes(const spectrum::ArRun& run, const config::ArAxes& axes) {
    SetXAxis(axes.xAuto, axes.xMin, axes.xMax, spectrum::ArRun::Frequency(run.gridCount));
    if (run.settings.normalized) {
        SetYAxis(axes.nuYAuto, axes.nuYMin, axes.nuYMax, run.smin, run.smax);
    } else {
        SetYAxis(axes.yAuto, axes.yMin, axes.yMax, run.smin, run.smax);
    }
}

}  // namespace mirel::app
