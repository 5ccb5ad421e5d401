#pragma once
// Picture export shared by every chart: "Save as BMP File" (dialog "Save to Bitmap") and
// "Copy to Clipboard" (a vector SVG picture and a bitmap in one clipboard entry).

#include <QString>

class QCustomPlot;
class QWidget;

namespace mirel::app {

class UserPrompts;

// "Save as BMP File": asks for a picture file in `folder` (PNG by default, BMP, SVG or PDF)
// and writes the chart at its on-screen size (PNG at the screen's pixel ratio).
void SaveChartAsBmp(QWidget* parent, UserPrompts& prompts, QCustomPlot& chart,
                    const QString& folder);

// Puts the chart on the clipboard as SVG and as a bitmap.
void CopyChartToClipboard(QCustomPlot& chart);

// The chart as a picture file of the kind `suffix` names (png, bmp, svg, pdf); PNG at
// `scale` device pixels per chart pixel.
QByteArray ChartPicture(QCustomPlot& chart, const QString& suffix, double scale = 1.0);

// The chart as an SVG document.
QByteArray ChartSvg(QCustomPlot& chart);

}  // namespace mirel::app
