// "Batch Analysis...": the summary table of many recordings, as `mirel5-batch summary`
// writes it, with the settings shown for a last change before it runs, a progress dialog
// and a cancel button.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>

#include "app/shell/batch_dialog.h"
#include "app/shell/main_form.h"
#include "app/widgets/user_prompts.h"
#include "core/files/atomic_write.h"
#include "core/files/loader.h"
#include "core/model/errors.h"
#include "core/summary/summary.h"

namespace mirel::app {

void TMainForm::BatchAnalysis1Click() {
    QStringList chosen = prompts_.OpenFileNames(this, QString::fromUtf8(files::OpenDialogFilter()),
                                                QString::fromStdString(state_.folders.DataDir));
    if (chosen.isEmpty()) return;
    int filterIndex = 1;
    const QString output = prompts_.SaveFileName(
        this, QStringLiteral("Batch Analysis"), QStringLiteral("Summary Table (*.csv)|*.csv"),
        filterIndex, QString::fromStdString(state_.folders.ResultsDir), QStringLiteral("csv"));
    if (output.isEmpty()) return;
    // The settings the table depends on, shown (and open to change) before it runs.
    BatchSettings settings = BatchSettings::Read(state_.config);
    TBatchDlgForm dialog(prompts_, this);
    if (!dialog.Edit(settings, int(chosen.size()), output)) return;
    settings.Write(state_.config);
    ReadOptions();  // the time diagram takes the segment length too

    std::vector<std::string> paths;
    for (const QString& f : chosen) paths.push_back(f.toStdString());
    paths = summary::Shard(paths, 1, 1);  // in the order of their paths
    const auto header = summary::SummaryHeader(state_.config, false, settings.analyses);
    std::string table = summary::CsvLine(header);
    QProgressDialog progress(QStringLiteral("Analysing recordings..."), QStringLiteral("Cancel"), 0,
                             int(paths.size()), this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    QStringList failed;  // "name (reason)"
    for (size_t i = 0; i < paths.size(); ++i) {
        progress.setValue(int(i));
        progress.setLabelText(QStringLiteral("Analysing %1")
                                  .arg(QFileInfo(QString::fromStdString(paths[i])).fileName()));
        QApplication::processEvents();
        if (progress.wasCanceled()) return;  // nothing is written
        std::string error;
        table += summary::CsvLine(summary::SummarizeFile(
            state_.config, paths[i],
            [&](session::Session& s) {
                return files::LoadRecording(s.recording, s.staging, paths[i]);
            },
            std::nullopt, error, 0, settings.analyses));
        if (!error.empty()) {
            failed << QStringLiteral("%1 (%2)").arg(
                QFileInfo(QString::fromStdString(paths[i])).fileName(),
                QString::fromStdString(error));
        }
    }
    progress.setValue(int(paths.size()));
    try {
        files::WriteFileAtomically(output.toStdString(), table);
    } catch (const Error& e) {
        prompts_.Beep();
        prompts_.Message(this, MessageKind::Error, QString::fromStdString(e.what()));
        return;
    }
    // The end names the table and, when some failed, their rows.
    const QString written =
        QStringLiteral("The table %1 is written: %2 recordings.").arg(output).arg(paths.size());
    if (failed.isEmpty()) {
        prompts_.Message(this, MessageKind::Information, written);
        return;
    }
    constexpr int kNamed = 5;
    QString names = failed.mid(0, kNamed).join(QStringLiteral("\n"));
    if (failed.size() > kNamed)
        names += QStringLiteral("\n... and %1 more").arg(failed.size() - kNamed);
    prompts_.Message(this, MessageKind::Warning,
                     QStringLiteral("%1 of %2 recordings could not be analysed; their rows in "
                                    "the table give the reason:\n%3\n\n%4")
                         .arg(failed.size())
                         .arg(paths.size())
                         .arg(names, written));
}

}  // namespace mirel::app
