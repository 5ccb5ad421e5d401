#include "batch/pdf_report.h"

#include <QApplication>
#include <QDateTime>
#include <cstdio>
#include <memory>

#include "app/reports/report_builders.h"
#include "app/reports/report_painter.h"

namespace mirel::batch {

namespace {

void Render(const session::Session& session, const analysis::AnalysisRun& run,
            const std::string& path) {
    // Offscreen unless a platform was chosen: the batch tool needs no display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QApplication> owned;
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "mirel5-batch";
        static char* argv[] = {name, nullptr};
        owned = std::make_unique<QApplication>(argc, argv);
    }
    app::reports::SaveReportPdf(app::reports::AnalysisReport(session, run),
                                QString::fromStdString(path), QDateTime::currentDateTime());
}

// The toolkit's notes about the offscreen platform are not the user's business.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

}  // namespace

}  // namespace mirel::batch

extern "C" int Mirel5WriteReportPdf(const mirel::session::Session* session,
                                    const mirel::analysis::AnalysisRun* run, const char* path,
                                    char* error, size_t errorSize) {
    const QtMessageHandler previous = qInstallMessageHandler(mirel::batch::QuietMessages);
    int status = 0;
    try {
        mirel::batch::Render(*session, *run, path);
    } catch (const std::exception& e) {
        std::snprintf(error, errorSize, "%s", e.what());
        status = 1;
    }
    qInstallMessageHandler(previous);
    return status;
}
