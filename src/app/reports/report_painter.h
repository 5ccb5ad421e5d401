#pragma once
// Draws a report on any paged device: a printer, the preview's printer or a PDF writer.
// A4 portrait with margins of 15 mm (top), 18 mm (bottom), 20 mm (left) and 21.5 mm (right).

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "app/reports/report.h"

class QPagedPaintDevice;
class QPrinter;

namespace mirel::app::reports {

// The report with each page's elements flowed onto as many pages of the device as they
// need: an element that does not fit under the last moves to a new page, and lines of text
// fill the page and go on on the next. Pages are labelled anew when pages were added.
Report FlowReport(const Report& report, QPagedPaintDevice& device);

// Sets the device's page to the report page and paints every page of `report`, flowed.
void PaintReport(const Report& report, QPagedPaintDevice& device, const QDateTime& printed);

// Paints on a printer the pages and copies its print dialog chose (a printer that makes
// copies itself gets one).
void PrintReport(const Report& report, QPrinter& printer, const QDateTime& printed);

// The report as a PDF document, and written to a file (through a temporary file; throws
// mirel::Error when it cannot be written).
QByteArray ReportPdf(const Report& report, const QDateTime& printed);
void SaveReportPdf(const Report& report, const QString& path, const QDateTime& printed);

}  // namespace mirel::app::reports
