// Text imports through their dialogs, Save As and the patient record dialog.

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "config/slots.h"
#include "files/moor_dialog.h"
#include "files/perisoft_dialog.h"
#include "main_window_fixture.h"
#include "shell/main_form.h"
#include "shell/patient_dialog.h"
#include "shell/registry.h"
#include "shell/startup.h"

using mirel::app::TMainForm;
using mirel::test::ScriptedPrompts;

namespace {

QString Fixture(const char* name) {
    return QStringLiteral(MIREL5_FIXTURES "/") + name;
}

QByteArray ReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A dialog action that sets the Moor column and presses "Continue".
std::function<int(QDialog&)> ContinueWithColumn(int column) {
    return [column](QDialog& d) {
        static_cast<mirel::app::TTXTFileDlgForm&>(d).SetColumn(column);
        return int(QDialog::Accepted);
    };
}

std::function<int(QDialog&)> OkWithChannel(int channel) {
    return [channel](QDialog& d) {
        static_cast<mirel::app::TPeriSDlgForm&>(d).SetChannel1(channel);
        return int(QDialog::Accepted);
    };
}

}  // namespace

class ImportTest : public QObject {
    Q_OBJECT

private:
    mirel::test::MainWindowFixture f_;
    std::unique_ptr<QTemporaryDir>& dir_ = f_.dir;
    std::unique_ptr<mirel::model::AppState>& state_ = f_.state;
    std::unique_ptr<ScriptedPrompts>& prompts_ = f_.prompts;
    std::unique_ptr<TMainForm>& form_ = f_.form;

    // Queues `path` as the open dialog's answer.
    void Open(const QString& path, int filterIndex) {
        prompts_->files.enqueue({path, filterIndex});
    }

private slots:
    void init() {
        f_.Prepare();
        f_.Start();
    }
    void cleanup() { f_.Finish(); }

    void moorDialogBackReopensTheOpenDialogAndContinueReadsTheColumn() {
        const QString moor = Fixture("moor_40hz.txt");
        Open(moor, 5);
        Open(moor, 5);
        prompts_->dialogActions << [](QDialog&) { return int(QDialog::Rejected); }  // Back
                                << ContinueWithColumn(3)  // "Column 4": empty in this file
                                << ContinueWithColumn(0);
        form_->Actions().FileOpenItem->trigger();
        QCOMPARE(prompts_->dialogTitles.value(0),
                 QStringLiteral("MOOR Data File - ") + QDir::toNativeSeparators(moor));
        QCOMPARE(prompts_->lastOfferedFilterIndex, 5);  // after Back, the Moor filter again
        QCOMPARE(
            prompts_->messages,
            QStringList{QStringLiteral("Invalide Channel entry! (Selected Channel is empty)")});
        const auto& rec = state_->recording;
        QVERIFY(rec.MoorLoaded);
        QCOMPARE(rec.SampleCount, 3);
        QCOMPARE(rec.Samples[0], 102.0f);
        QCOMPARE(QString::fromStdString(rec.DisplayName),
                 QStringLiteral("moor_40hz.txt (ch.=Flux 1 (PU))"));
        QVERIFY(form_->windowTitle().endsWith(QStringLiteral(" moor_40hz.txt (ch.=Flux 1 (PU))")));
        QCOMPARE(state_->config.Common(mirel::config::slot::kMoorColumn), 0);
        QCOMPARE(rec.DefaultSamplePeriod, double(0.1f));
    }

    void moorRefusalsGoBackToTheOpenDialog() {
        Open(dir_->filePath("missing.txt"), 5);
        Open(Fixture("perisoft_40hz.txt"), 5);
        form_->Actions().FileOpenItem->trigger();  // then cancelled
        QCOMPARE(prompts_->messages,
                 (QStringList{QStringLiteral("Copy your data file to the hard disk!"),
                              QStringLiteral("Selected file is not a Moor compatible file!")}));
        QCOMPARE(state_->recording.SampleCount, 0);
    }

    void periSoftDialogRefusesAMissingChannel() {
        Open(Fixture("perisoft_40hz.txt"), 6);
        prompts_->dialogActions << OkWithChannel(4) << OkWithChannel(1);
        form_->Actions().FileOpenItem->trigger();
        QCOMPARE(prompts_->dialogTitles.value(0), QStringLiteral("PeriSoft ASCII Data File"));
        QCOMPARE(
            prompts_->messages,
            QStringList{QStringLiteral("Invalide Channel entry! (Selected Channel is empty)")});
        QCOMPARE(state_->config.Common(101), 1);
        const auto& rec = state_->recording;
        QCOMPARE(rec.SampleCount, 2);  // 45 lines, 20 per 0.5 s sample
        QCOMPARE(rec.Samples[0], 109.5f);
        QCOMPARE(rec.SamplePeriod, 0.5f);
    }

    void saveAsWritesTheChosenFormat() {
        Open(Fixture("labchart_bp_0.1s.ldf"), 2);
        form_->Actions().FileOpenItem->trigger();
        QCOMPARE(state_->recording.SampleCount, 410);
        QVERIFY(form_->Actions().SbSaveAs->isEnabled());
        prompts_->files.enqueue({dir_->filePath("copy"), 2});  // ASCII table, no extension typed
        form_->Actions().SbSaveAs->trigger();
        const QByteArray table = ReadText(dir_->filePath("copy.prn"));
        QVERIFY2(table.startsWith("0.0 "), qPrintable(prompts_->messages.join("; ")));
        QCOMPARE(table.count("\r\n"), 410);
        prompts_->files.enqueue({dir_->filePath("copy.ldf"), 1});
        form_->Actions().FileSaveAsItem->trigger();
        QCOMPARE(ReadText(dir_->filePath("copy.ldf")), ReadText(Fixture("labchart_bp_0.1s.ldf")));
        QVERIFY(prompts_->messages.isEmpty());
    }

    void patientRecordOkWritesAndCancelDiscards() {
        QFile::copy(Fixture("labchart_bp_0.1s.ldf"), dir_->filePath("p.ldf"));
        Open(dir_->filePath("p.ldf"), 2);
        form_->Actions().FileOpenItem->trigger();
        prompts_->dialogActions << [](QDialog& d) {
            auto& dlg = static_cast<mirel::app::TPatientDlgForm&>(d);
            dlg.Edits[0]->setText(QStringLiteral("Ana Novak"));
            dlg.Edits[11]->setText(QStringLiteral("last note"));
            return int(QDialog::Accepted);
        };
        form_->Actions().sbPatient->trigger();
        QCOMPARE(prompts_->dialogTitles.value(0), QStringLiteral("Patient Record"));
        const QByteArray written = ReadText(dir_->filePath("p.rec"));
        QVERIFY(written.startsWith("Ana Novak\r\n\r\n"));
        QVERIFY(written.endsWith("last note\r\n"));
        prompts_->dialogActions << [](QDialog& d) {
            static_cast<mirel::app::TPatientDlgForm&>(d).Edits[0]->setText(QStringLiteral("x"));
            return int(QDialog::Rejected);
        };
        form_->Actions().PatientRecord1->trigger();
        QCOMPARE(ReadText(dir_->filePath("p.rec")), written);
        QCOMPARE(QString::fromStdString(state_->recording.PatientRecord[0]),
                 QStringLiteral("Ana Novak"));
    }
};

QTEST_MAIN(ImportTest)
#include "import_test.moc"
