#include "app/reports/report_commands.h"

#include <qcustomplot.h>

#include <QDateTime>
#include <QPageLayout>
#include <QPrinter>

#include "app/reports/report_painter.h"
#include "app/widgets/user_prompts.h"
#include "app/widgets/wait_cursor.h"
#include "core/model/errors.h"

namespace mirel::app::reports {

void PrintWithDialog(QWidget* parent, UserPrompts& prompts, QPrinter& printer,
                     const Report& report) {
    printer.setFromTo(1, int(report.pages.size()));
    printer.setPrintRange(QPrinter::AllPages);
    if (!prompts.PrintDialog(parent, printer)) return;
    WaitCursor wait;
    PrintReport(report, printer, QDateTime::currentDateTime());
}

void PreviewReport(QWidget* parent, UserPrompts& prompts, QPrinter& printer, const Report& report) {
    const Report first = ExtractReportPages(report, 1, 1);
    const QDateTime printed = QDateTime::currentDateTime();
    prompts.PrintPreview(parent, printer,
                         report.title.isEmpty() ? QStringLiteral("Print Preview") : report.title,
                         [&first, printed](QPrinter* p) { PrintReport(first, *p, printed); });
}

void PrintSlide(QWidget* parent, UserPrompts& prompts, QPrinter& printer, QCustomPlot& chart,
                const QString& recordingName) {
    prompts.PrintPreview(
        parent, printer, QStringLiteral("Print Preview / Data File = ") + recordingName,
        [&chart](QPrinter* p) {
            p->setPageOrientation(QPageLayout::Landscape);
            QCPPainter painter(p);
            painter.setMode(QCPPainter::pmVectorized);
            painter.setMode(QCPPainter::pmNoCaching);
            const int copies = p->supportsMultipleCopies() ? 1 : p->copyCount();
            const int width = std::max(chart.width(), 400), height = std::max(chart.height(), 300);
            const double scale = std::min(p->width() / double(width), p->height() / double(height));
            for (int copy = 0; copy < copies; ++copy) {
                if (copy > 0) p->newPage();
                painter.save();
                painter.scale(scale, scale);
                chart.toPainter(&painter, width, height);
                painter.restore();
            }
        });
    chart.replot();
}

void PrinterSetup(QWidget* parent, UserPrompts& prompts, QPrinter& printer) {
    prompts.PrinterSetup(parent, printer);
}

void SaveAsPdf(QWidget* parent, UserPrompts& prompts, const Report& report, const QString& folder) {
    int filterIndex = 1;
    const QString path = prompts.SaveFileName(parent, QStringLiteral("Save as PDF"),
                                              QStringLiteral("PDF files (*.pdf)|*.pdf"),
                                              filterIndex, folder, QStringLiteral("pdf"));
    if (path.isEmpty()) return;
    WaitCursor wait;
    try {
        SaveReportPdf(report, path, QDateTime::currentDateTime());
    } catch (const Error& e) {
        prompts.Beep();
        prompts.Message(parent, MessageKind::Error, QString::fromStdString(e.what()));
    }
}

}  // namespace mirel::app::reports
