#pragma once
// Building blocks every chart window uses: a chart with a title row and tick labels that
// carry the decimals of their step.

#include <qcustomplot.h>

namespace mirel::app {

// The decimals a row of ticks needs so that no label is rounded: 0 for 0, 100, 200; 1 for
// -2.5, -5, -7.5; at most 6.
int TickDecimals(const QVector<double>& ticks);

// Tick labels with the decimals their step needs; with `step` > 0 the ticks are that far
// apart, else the ticker chooses them.
QSharedPointer<QCPAxisTicker> StepDecimalsTicker(double step = 0);

// A chart with mouse tracking, a bold title element in a row above the plot and tick
// labels with the decimals their step needs.
QCustomPlot* NewChart(QWidget* parent, const QString& objectName, QCPTextElement*& title);

// Shows the legend in a row below the plot, its entries side by side, so it never hides
// the data.
void PlaceLegendBelow(QCustomPlot& chart);

// Lists in the legend only the series that are shown, in the order they were first listed.
void ListShownSeriesInLegend(QCustomPlot& chart);

// A logarithmic axis with decade ticks, eight sub-ticks and plain numbers ("0.01", "1").
void MakeLogarithmic(QCPAxis* axis);

// The bottom and left axes of an axis rect (the plots of a chart of several).
QCPAxis* Bottom(QCPAxisRect* rect);
QCPAxis* Left(QCPAxisRect* rect);

}  // namespace mirel::app
