#pragma once
// Picture export shared by every chart: "Save as BMP File" (dialog "Save to Bitmap") and
// "Copy to Clipboard" (a vector SVG picture and a bitmap in one clipboard entry).

#include <QString>

class QCustomPlot;
class QWidget;

namespace mirel::app {

class UserPrompts;

// Asks for a bitmap file in `folder` and writes the chart at its on-screen size.
void SaveChartAsBmp(QWidget* parent, UserPrompts& prompts, QCustomPlot& chart,
                    const QString& folder);

// Puts the chart on the clipboard as SVG and as a bitmap.
void CopyChartToClipboard(QCustomPlot& chart);

// The chart as an SVG document.
QByteArray ChartSvg(QCustomPlot& chart);

}  // namespace mirel::app
