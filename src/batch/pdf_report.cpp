#include "batch/pdf_report.h"

#include <QApplication>
#include <QDateTime>
#include <QPrinter>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/analysis/analysis_form.h"
#include "app/analysis/window_table.h"
#include "app/reports/report_painter.h"
#include "app/widgets/user_prompts.h"
#include "core/model/errors.h"

namespace mirel::batch {

namespace {

// Answers every question of a window with "no" and keeps its messages for the error.
class SilentPrompts final : public app::UserPrompts {
public:
    std::string messages;
    void Beep() override {}
    void Message(QWidget*, app::MessageKind, const QString& text) override {
        messages += text.toStdString() + " ";
    }
    bool AskYesNo(QWidget*, app::MessageKind, const QString&) override { return false; }
    bool ErrorRetry(QWidget*, const QString& text) override {
        Message(nullptr, app::MessageKind::Error, text);
        return false;
    }
    QString OpenFileName(QWidget*, const QString&, int&, const QString&) override { return {}; }
    QString SaveFileName(QWidget*, const QString&, const QString&, int&, const QString&,
                         const QString&) override {
        return {};
    }
    QStringList OpenFileNames(QWidget*, const QString&, const QString&) override { return {}; }
    int Exec(QDialog&) override { return 0; }
    bool OpenDocument(const QString&) override { return false; }
    bool PrintDialog(QWidget*, QPrinter&) override { return false; }
    void PrintPreview(QWidget*, QPrinter&, const QString&,
                      const std::function<void(QPrinter*)>&) override {}
    void PrinterSetup(QWidget*, QPrinter&) override {}
    QColor ChooseColour(QWidget*, const QColor&) override { return {}; }
    QString ChooseFolder(QWidget*, const QString&) override { return {}; }
};

// The window's host: nothing to switch to.
class BatchHost final : public app::AnalysisHost {
public:
    void Timedomainplot1Click() override {}
    void SwitchTo(app::AnalysisKind) override {}
    void OpenRecording() override {}
    void ExitProgram() override {}
    void ShowHelp() override {}
    void ShowAbout() override {}
    QPrinter& Printer() override { return printer_; }
    bool EditPreferences(int) override { return false; }

private:
    QPrinter printer_;
};

}  // namespace

namespace {

void Render(session::Session& session, app::AnalysisKind kind, const std::string& path,
            const std::optional<statistics::TTestState>& ttest) {
    // Offscreen unless a platform was chosen: the batch tool needs no display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QApplication> owned;
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "mirel5-batch";
        static char* argv[] = {name, nullptr};
        owned = std::make_unique<QApplication>(argc, argv);
    }
    SilentPrompts prompts;
    BatchHost host;
    app::AnalysisMemory memory;
    if (ttest) memory.ttest = *ttest;
    app::WindowContext context{session, memory, prompts, host};
    const app::AnalysisWindowRow* row = app::AnalysisWindow(kind);
    if (!row || !row->create) throw Error("--pdf: this analysis has no printed report.");
    std::unique_ptr<app::TAnalysisForm> window(row->create(context, nullptr));
    window->resize(1100, 700);
    app::reports::SaveReportPdf(window->BuildReport(), QString::fromStdString(path),
                                QDateTime::currentDateTime());
}

// The toolkit's notes about the offscreen platform are not the user's business.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

}  // namespace

}  // namespace mirel::batch

extern "C" int Mirel5WriteReportPdf(mirel::session::Session* session, int kind, const char* path,
                                    const mirel::statistics::TTestState* ttest, char* error,
                                    size_t errorSize) {
    const QtMessageHandler previous = qInstallMessageHandler(mirel::batch::QuietMessages);
    int status = 0;
    try {
        mirel::batch::Render(*session, static_cast<mirel::app::AnalysisKind>(kind), path,
                             ttest ? std::optional(*ttest) : std::nullopt);
    } catch (const std::exception& e) {
        std::snprintf(error, errorSize, "%s", e.what());
        status = 1;
    }
    qInstallMessageHandler(previous);
    return status;
}
