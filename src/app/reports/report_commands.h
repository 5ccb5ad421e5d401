#pragma once
// The print commands every window offers, on a report its builder made: Print (the print
// dialog with page range and copies), Print Preview, Print Slide (the chart alone), Printer
// Setup and Save as PDF. All modal steps go through the prompts.

#include <QString>

#include "app/reports/report.h"

class QCustomPlot;
class QPrinter;
class QWidget;

namespace mirel::app {
class UserPrompts;
}

namespace mirel::app::reports {

void PrintWithDialog(QWidget* parent, UserPrompts& prompts, QPrinter& printer,
                     const Report& report);
// The preview shows the first page, as the report is previewed (and printed from there).
void PreviewReport(QWidget* parent, UserPrompts& prompts, QPrinter& printer, const Report& report);
// The chart alone on a page, previewed under "Print Preview / Data File = " + name.
void PrintSlide(QWidget* parent, UserPrompts& prompts, QPrinter& printer, QCustomPlot& chart,
                const QString& recordingName);
void PrinterSetup(QWidget* parent, UserPrompts& prompts, QPrinter& printer);
// Asks for a PDF file in `folder` and writes the report there; errors are shown.
void SaveAsPdf(QWidget* parent, UserPrompts& prompts, const Report& report, const QString& folder);

}  // namespace mirel::app::reports
