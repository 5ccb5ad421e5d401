// The main window: start-up, opening recordings, option sets, help, about and exit.

#include <qcustomplot.h>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "config/slots.h"
#include "files/loader.h"
#include "main_window_fixture.h"
#include "shell/main_form.h"
#include "shell/registry.h"
#include "shell/start_panel.h"
#include "shell/startup.h"
#include "shell/system_info.h"
#include "timediagram/readout_panel.h"
#include "timediagram/time_diagram_view.h"
#include "widgets/colours.h"

using mirel::app::TMainForm;
using mirel::test::ScriptedPrompts;

namespace {

QString Demo() {
    return QStringLiteral(MIREL5_SAMPLES_DIR "/demo.ldf");
}

void WriteText(const QString& path, const QByteArray& text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QByteArray ReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Lines(int count, const QByteArray& value) {
    QByteArray text;
    for (int i = 0; i < count; ++i) text += value + "\r\n";
    return text;
}

}  // namespace

class ShellTest : public QObject {
    Q_OBJECT

private:
    mirel::test::MainWindowFixture f_;
    // Short names for the fixture's parts.
    std::unique_ptr<QTemporaryDir>& dir_ = f_.dir;
    std::unique_ptr<mirel::model::AppState>& state_ = f_.state;
    std::unique_ptr<ScriptedPrompts>& prompts_ = f_.prompts;
    std::unique_ptr<TMainForm>& form_ = f_.form;

    void Start() { f_.Start(); }
    QString ProgramFile(const QString& name) const { return f_.File(name); }
    void OpenWithDialog(const QString& path, int filterIndex) {
        f_.OpenWithDialog(path, filterIndex);
    }

private slots:
    void init() { f_.Prepare(); }
    void cleanup() { f_.Finish(); }

    void startupShowsStartPanelAndOnlyTheFirstCommands() {
        Start();
        QCOMPARE(form_->windowTitle(), QString::fromLatin1(mirel::app::kProductTitle));
        QCOMPARE(QString::fromStdString(state_->recording.ProgramDir), dir_->path());
        QVERIFY(form_->Start()->isVisible());
        QVERIFY(!form_->Diagram()->isVisible());
        auto* version = form_->Start()->findChild<QLabel*>(QStringLiteral("VersionText"));
        QVERIFY(version->text().startsWith(QStringLiteral("Ver. 5.")));
        auto* memory = form_->Start()->findChild<QLabel*>(QStringLiteral("PhysicalMemory"));
        QVERIFY(memory->text().startsWith(QStringLiteral("Physical memory available: ")));
        QVERIFY(memory->text().endsWith(QStringLiteral(" kB")));
        const auto& a = form_->Actions();
        for (QAction* usable : {a.FileOpenItem, a.SbOpen, a.FileExitItem, a.HelpContents1, a.About2,
                                a.InputFormatItems.at(3)}) {
            QVERIFY2(usable->isEnabled(), qPrintable(usable->objectName()));
        }
        for (QAction* disabled : {a.Zoom1, a.Grid1, a.Standard1, a.Statistics1, a.sbFFT,
                                  a.FileSaveAsItem, a.imeDiagram1, a.Preferences1}) {
            QVERIFY2(!disabled->isEnabled(), qPrintable(disabled->objectName()));
        }
        QVERIFY(a.Standard1->isChecked());
        QVERIFY(a.InputFormatItems.at(1)->isChecked());  // factory format: .ldf
        QCOMPARE(a.SbOpen->toolTip(), QStringLiteral("Open"));
        QCOMPARE(a.sbEBars->toolTip(), QStringLiteral("Segmented"));
    }

    void versionTextIsCutBeforeTheLastDot() {
        QCOMPARE(mirel::app::VersionText(QStringLiteral("5.0.1.7")), QStringLiteral("Ver. 5.0.1"));
        QCOMPARE(mirel::app::VersionText(QString()),
                 QStringLiteral("No version information found"));
        QCOMPARE(mirel::app::ProgramDirFromValue(QStringLiteral("/opt/Mirel5/")),
                 QStringLiteral("/opt/Mirel5"));
        QCOMPARE(mirel::app::ProgramDirFromValue(QStringLiteral("C:\\Mirel5")),
                 QStringLiteral("C:"));
    }

    void openThroughTheDialogShowsTheRecording() {
        Start();
        OpenWithDialog(Demo(), 2);
        const auto& rec = state_->recording;
        QCOMPARE(prompts_->lastFilter, QString::fromUtf8(mirel::files::OpenDialogFilter()));
        QCOMPARE(prompts_->lastOfferedFilterIndex, 2);
        QCOMPARE(rec.SampleCount, 18000);
        QCOMPARE(form_->windowTitle(),
                 QString::fromLatin1(mirel::app::kProductTitle) + " - demo.ldf");
        QVERIFY(form_->Diagram()->isVisible());
        QVERIFY(!form_->Start()->isVisible());
        QCOMPARE(form_->Diagram()->Chart()->graph(0)->dataCount(), 18000);
        QCOMPARE(form_->Diagram()->Readouts()->LTmax->text(), QStringLiteral("1800.000"));
        QCOMPARE(rec.RangeCount, 18000);
        QCOMPARE(QString::fromStdString(rec.DataDir), QStringLiteral(MIREL5_SAMPLES_DIR));
        QCOMPARE(QString::fromStdString(state_->config.System(1)),
                 QStringLiteral(MIREL5_SAMPLES_DIR));
        QCOMPARE(form_->Recent().Files().value(0), Demo());
        QVERIFY(form_->Actions().Standard1->isEnabled());
        QVERIFY(form_->Actions().Grid1->isEnabled());
        QVERIFY(!form_->Actions().imeDiagram1->isEnabled());
        QVERIFY(prompts_->messages.isEmpty());
    }

    void cancelAndFailedOpenKeepTheRecording() {
        Start();
        OpenWithDialog(Demo(), 2);
        const QString caption = form_->windowTitle();
        form_->Actions().SbOpen->trigger();  // no answer queued: Cancel
        QCOMPARE(form_->windowTitle(), caption);
        QCOMPARE(state_->recording.SampleCount, 18000);

        WriteText(ProgramFile("broken.ldf"), "abc");
        OpenWithDialog(ProgramFile("broken.ldf"), 2);
        QCOMPARE(prompts_->beeps, 1);
        QCOMPARE(prompts_->messages.size(), 1);
        QVERIFY(prompts_->messages[0].contains(QStringLiteral("broken.ldf")));
        QVERIFY(prompts_->messages[0].contains(QStringLiteral("too short")));
        QCOMPARE(state_->recording.SampleCount, 18000);
        QCOMPARE(form_->windowTitle(), caption);
        QVERIFY(form_->Diagram()->isVisible());
        QCOMPARE(form_->Diagram()->Chart()->graph(0)->dataCount(), 18000);
    }

    void inputFormatItemSetsTheFormatAndOpens() {
        Start();
        form_->Actions().InputFormatItems.at(3)->trigger();  // Tesor; dialog cancelled
        QCOMPARE(int(state_->recording.InputFormat), 4);
        QCOMPARE(state_->config.Common(mirel::config::slot::kInputFormat), 4);
        QCOMPARE(prompts_->lastOfferedFilterIndex, 4);
        QVERIFY(form_->Actions().InputFormatItems.at(3)->isChecked());
        QVERIFY(!form_->Actions().InputFormatItems.at(1)->isChecked());
    }

    void optionSetsSwitchTheLook() {
        Start();
        OpenWithDialog(Demo(), 2);
        QCPGraph* series = form_->Diagram()->Chart()->graph(0);
        const QColor standard = series->pen().color();
        form_->Actions().Presentation2->trigger();
        QCOMPARE(int(state_->config.CurrentOptionSet), 2);
        QVERIFY(form_->Actions().Presentation2->isChecked());
        QVERIFY(!form_->Actions().Standard1->isChecked());
        QCOMPARE(series->pen().color(), mirel::app::ToolkitColour(state_->config.OptionSets[2][1]));
        QVERIFY(series->pen().color() != standard);
        QCOMPARE(series->pen().width(), 2);  // the Presentation set draws wider
        QVERIFY(!form_->Actions().Preferences1->isEnabled());
    }

    void gridTogglesCommonSlot85() {
        Start();
        OpenWithDialog(Demo(), 2);
        const int before = state_->config.Common(85);
        form_->Actions().Grid1->trigger();
        QCOMPARE(state_->config.Common(85), 1 - before);
        QCOMPARE(form_->Diagram()->Chart()->xAxis->grid()->visible(), before == 0);
        QCOMPARE(form_->Actions().Grid1->isChecked(), before == 0);
    }

    void exitAsksAndTheClosingSequenceWritesTheConfiguration() {
        Start();
        state_->config.System(7) = std::string(1, '1');
        form_->Actions().FileExitItem->trigger();  // answered No
        QVERIFY(form_->isVisible());
        QCOMPARE(prompts_->questions, QStringList{QStringLiteral("Do you wish to exit?")});

        form_->Actions().Presentation2->setEnabled(true);
        form_->Actions().Presentation2->trigger();
        prompts_->yesNo << true << true;  // exit, then save the settings
        form_->Actions().SbExit->trigger();
        QVERIFY(!form_->isVisible());
        QCOMPARE(prompts_->questions.last(), QStringLiteral("Save Setting Changes?"));
        const QList<QByteArray> system = ReadText(ProgramFile("System.cfg")).split('\n');
        QCOMPARE(system.size(), 21);  // 20 lines
        QCOMPARE(system[2], QByteArray("2\r"));
        QVERIFY(QFile::exists(ProgramFile("Common5.cfg")));
        QVERIFY(QFile::exists(ProgramFile("custom.cfg")));
    }

    void saveModeTwoWritesOnlyTheSystemLines() {
        WriteText(dir_->filePath("System.cfg"), "a\r\nb\r\n1\r\n\r\n\r\n\r\n2\r\n");
        Start();
        form_->close();
        QVERIFY(QFile::exists(ProgramFile("System.cfg")));
        QVERIFY(!QFile::exists(ProgramFile("Common5.cfg")));
        QVERIFY(!QFile::exists(ProgramFile("standard.cfg")));
        QVERIFY(prompts_->questions.isEmpty());
    }

    void factoryRestoreWhenAsked() {
        QSettings settings(QStringLiteral("Pulsoria"), QStringLiteral("Mirel5"));
        settings.setValue(QStringLiteral("Ainst"), QStringLiteral("1"));
        settings.sync();
        WriteText(ProgramFile("Common5.psc"), Lines(4, "0") + "120\r\n");
        WriteText(ProgramFile("Common5.cfg"), Lines(4, "0") + "30\r\n");
        WriteText(ProgramFile("standard.cfg"), Lines(250, "7"));
        Start();
        QCOMPARE(state_->config.Common(5), 120);
        QCOMPARE(state_->recording.SegmentLength, 120);
        QCOMPARE(state_->config.OptionSets[1][1], 7);  // no factory copy: kept
        QSettings after(QStringLiteral("Pulsoria"), QStringLiteral("Mirel5"));
        QCOMPARE(after.value(QStringLiteral("Ainst")).toString(), QStringLiteral("0"));
    }

    void recentFilesReopen() {
        Start();
        const QString copy = ProgramFile("copy.ldf");
        QVERIFY(QFile::copy(Demo(), copy));
        OpenWithDialog(copy, 2);
        OpenWithDialog(QStringLiteral(MIREL5_FIXTURES "/labchart_bp_0.1s.ldf"), 2);
        QCOMPARE(state_->recording.SampleCount, 410);
        QCOMPARE(form_->Recent().Files().value(1), copy);
        QList<QAction*> entries = form_->Actions().RecentFilesMenu->actions();
        QCOMPARE(entries.size(), 2);
        entries.at(1)->trigger();
        QCOMPARE(state_->recording.SampleCount, 18000);
        QCOMPARE(form_->Recent().Files().value(0), copy);
        for (int i = 0; i < 12; ++i) mirel::app::RecentFiles();
        mirel::app::RecentFiles list;
        for (int i = 0; i < 12; ++i) list.Add(QString::number(i));
        QCOMPARE(list.Files().size(), 10);
        QCOMPARE(list.Files().first(), QStringLiteral("11"));
    }

    void helpAndAbout() {
        Start();
        form_->Actions().HelpContents1->trigger();
        QCOMPARE(prompts_->messages.value(0),
                 QStringLiteral("Pulsoria Mirel help file is NOT installed on this computer!"));
        QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("help")));
        WriteText(ProgramFile("help/index.html"), "<html></html>");
        form_->Actions().HelpContents1->trigger();
        QCOMPARE(prompts_->openedDocuments.value(0), ProgramFile("help/index.html"));
        QCOMPARE(prompts_->messages.size(), 1);
        form_->Actions().About2->trigger();
        QCOMPARE(prompts_->dialogTitles.value(0), QStringLiteral("About Mirel5"));
    }
};

QTEST_MAIN(ShellTest)
#include "shell_test.moc"
