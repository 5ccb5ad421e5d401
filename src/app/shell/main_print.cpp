// The main window's print commands: the time diagram's report printed, previewed or saved
// as PDF, the diagram alone as a slide, and the printer set-up.

#include <qcustomplot.h>

#include <QPrinter>

#include "app/reports/report_builders.h"
#include "app/reports/report_commands.h"
#include "app/shell/main_form.h"
#include "app/timediagram/time_diagram_view.h"
#include "app/widgets/user_prompts.h"
#include "core/model/range_info.h"

namespace mirel::app {

TMainForm::~TMainForm() = default;

// Created on first use and then kept, so the choices made in printer set-up carry over to
// printing, preview and slides.
QPrinter& TMainForm::Printer() {
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

reports::Report TMainForm::BuildReport() const {
    return reports::TimeDiagramReport(state_, diagram_->Chart(), 1, 1);
}

void TMainForm::ConnectPrinting() {
    const MainActions& a = actions_;
    // The menu item and the toolbar button share one handler. The report is built anew on each
    // use, so it shows the diagram as it is at that moment.
    for (QAction* print : {a.PrintForm1, a.SbPrint}) {
        connect(print, &QAction::triggered, this,
                [this] { reports::PrintWithDialog(this, prompts_, Printer(), BuildReport()); });
    }
    for (QAction* preview : {a.PrintPreviewItem, a.sbPreview}) {
        connect(preview, &QAction::triggered, this,
                [this] { reports::PreviewReport(this, prompts_, Printer(), BuildReport()); });
    }
    // The slide prints the chart alone, titled with the recording's name.
    connect(a.PrintSlideItem, &QAction::triggered, this, [this] {
        reports::PrintSlide(this, prompts_, Printer(), *diagram_->Chart(),
                            QString::fromStdString(model::RecordingName(state_.recording)));
    });
    // Replots after set-up, whether or not the printer was changed.
    connect(a.FilePrintSetupItem, &QAction::triggered, this, [this] {
        reports::PrinterSetup(this, prompts_, Printer());
        diagram_->Chart()->replot();
    });
    // The proposed PDF path comes from the session with the pdf extension.
    connect(a.SaveAsPdf1, &QAction::triggered, this, [this] {
        reports::SaveAsPdf(this, prompts_, BuildReport(),
                           ProposedSavePath(state_, QStringLiteral("pdf")));
    });
}

}  // namespace mirel::app
