#pragma once
// A printed report: A4 pages in the common frame (logo strip, "pulsoria", program line,
// title, recording name, page label, "Printed" footer), each page a column of elements
// laid out from the top: text lines, value blocks and charts. Builders fill a report from
// a window's run and charts; the painter draws it on a printer, a preview or a PDF file.

#include <QString>
#include <QStringList>
#include <memory>
#include <variant>
#include <vector>

class QCustomPlot;

namespace mirel::app::reports {

// Lines of text; monospaced for tables whose columns line up by characters.
struct TextLines {
    QStringList lines;
    bool monospace = false;
    bool bold = false;
    double pointSize = 9;
};

// Labelled values in one or more columns: caption, value, unit.
struct ValueBlock {
    QString title;
    struct Row {
        QString caption, value, unit;
    };
    std::vector<std::vector<Row>> columns;
};

// A chart painted as vectors at its logical size, scaled to the page width.
struct ChartElement {
    std::shared_ptr<QCustomPlot> chart;  // the window's own chart is held without owning it
    double heightMm = 70;
    int logicalWidth = 760, logicalHeight = 330;
};

using Element = std::variant<TextLines, ValueBlock, ChartElement>;

struct Page {
    QString label;  // "Page 1/2", or empty
    std::vector<Element> elements;
};

struct Report {
    QString title;          // "SUMMARY STATISTICS"
    QString recordingName;  // as the window names the recording
    std::vector<Page> pages;
    // The frame's logo strip (a red pulse line), shared by all pages.
    std::shared_ptr<QCustomPlot> logo;
};

// The pages from..to (1-based; from = 0 takes all) of a report, as a new report.
Report ExtractReportPages(const Report& input, int from, int to);
// The pages of the reports one after another.
Report MergeReportFiles(const std::vector<Report>& inputs);
// What a printer prints: the chosen pages (from = 0: all) once per copy, in order.
Report PrintedPages(const Report& report, int from, int to, int copies);

// Holds a chart the window owns, without taking it over.
std::shared_ptr<QCustomPlot> Borrowed(QCustomPlot* chart);

// The page labels of a report of `pages` pages: "Page k/n" when there are two or more.
void LabelPages(Report& report);

}  // namespace mirel::app::reports
