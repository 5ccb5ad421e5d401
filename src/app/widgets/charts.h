#pragma once
// Building blocks every chart window uses: a chart with a title row, and the samples of the
// recording as graph points.

#include <qcustomplot.h>

#include "core/model/recording.h"

namespace mirel::app {

// A chart with mouse tracking and a bold title element in a row above the plot.
QCustomPlot* NewChart(QWidget* parent, const QString& objectName, QCPTextElement*& title);

// Sample i at time (i + 1) * SamplePeriod; with `floatTimes` the time is rounded to a
// float, as the trend fit uses it.
QVector<QCPGraphData> SamplePoints(const model::Recording& rec, bool floatTimes = false);

}  // namespace mirel::app
