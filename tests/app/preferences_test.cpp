// The preferences dialog from each window: its page, a colour through the prompts, the
// slot and the window's applied colour; Cancel after the live preview; the System page with
// its folders, the reload with new binary-file parameters and System.cfg at exit.

#include <qcustomplot.h>

#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>
#include <cmath>

#include "app/analysis/analysis_form.h"
#include "app/preferences/desktop_form.h"
#include "app/timediagram/time_diagram_view.h"
#include "app/widgets/colours.h"
#include "app/widgets/numeric_edit.h"
#include "core/files/ldf_writer.h"
#include "main_window_fixture.h"
#include "tests/core/binary_bytes.h"
#include "tests/core/temp_dir.h"

using mirel::app::AnalysisKind;
using mirel::app::TDesktopForm;
using mirel::test::Act;

// Tests the preferences dialog opened from the main window and from the analysis windows, where
// each dialog interaction is a dialogActions lambda that runs on the open dialog and returns its
// result code. Colour picks come from the prompts' colour queue, and folder picks from its folder
// queue. init prepares the settings store and starts the main window at 1100x700 with no
// recording, so tests that need data call LoadFixture first. Outcomes are checked through Stored,
// the session's recording and folders, the charts' pens and the System.cfg written when the form
// closes.
class PreferencesTest : public QObject, public mirel::test::MainWindowFixture {
    Q_OBJECT

private:
    void LoadFixture() {
        std::vector<float> v(400);
        // 400 samples following a sine between 90 and 110, so that every analysis gets a series
        // that is not constant.
        for (size_t i = 0; i < v.size(); ++i) v[i] = float(100 + 10 * std::sin(0.1 * double(i)));
        const QString path = dir->filePath(QStringLiteral("rec.ldf"));
        mirel::files::WriteLdf(path.toStdString(), 1.0f, 0.1f, v);
        QVERIFY(form->LoadFile(path));
    }

    // The visible tab of the dialog.
    static QString VisiblePage(TDesktopForm& dialog) {
        // Uses the first QTabWidget found under the dialog.
        auto* tabs = dialog.findChild<QTabWidget*>();
        return tabs->tabText(tabs->currentIndex());
    }

    // Clicks the colour button of `setting` with `colour` chosen, then OK or Cancel.
    void ChooseColour(const char* setting, const QColor& colour, bool ok, QString* page = nullptr) {
        prompts->colours.enqueue(colour);
        // Captures by value so the lambda outlives this call, and the caller must keep `page`
        // alive until the dialog runs.
        prompts->dialogActions << [=](QDialog& d) {
            auto& dialog = static_cast<TDesktopForm&>(d);
            if (page) *page = VisiblePage(dialog);
            // The colour buttons carry the setting key as their object name, and clicking one
            // takes the queued colour.
            dialog.findChild<QPushButton*>(QString::fromLatin1(setting))->click();
            // Accepts only when asked to and when OK is enabled, so a disabled OK counts as
            // Cancel.
            return ok && dialog.OkButton()->isEnabled() ? QDialog::Accepted : QDialog::Rejected;
        };
    }

private slots:
    void init() {
        Prepare();
        Start(QSize(1100, 700));
    }
    void cleanup() { Finish(); }

    void eachWindowOpensItsPageUnderTheCustomSet() {
        LoadFixture();
        struct Case {
            AnalysisKind kind;
            const char* page;
            const char* setting;
        };
        const Case cases[] = {
            {AnalysisKind::kStatistics, "Statistics", "stat.results_colour"},
            {AnalysisKind::kSegmented, "Segmented Statistics", "segstat.mean_colour"},
            {AnalysisKind::kTrend, "Trend", "trend.whole_colour"},
            {AnalysisKind::kHistogram, "Histogram", "hist.bar_colour"},
            {AnalysisKind::kFFT, "FFT", "fft.line_colour"},
            {AnalysisKind::kAR, "AR Spectrum", "ar.line_colour"},
        };
        const QColor chosen(10, 200, 30);
        for (const Case& c : cases) {
            form->SwitchTo(c.kind);
            auto* window = form->Analysis();
            QVERIFY(window);
            // Under the Standard set Preferences is disabled, and switching to Custom enables it.
            Act(window, "Standard1")->trigger();
            QVERIFY(!Act(window, "Preferences1")->isEnabled());
            Act(window, "Custom2")->trigger();
            QVERIFY(Act(window, "Preferences1")->isEnabled());
            QString page;
            ChooseColour(c.setting, chosen, true, &page);
            // Runs the queued lambda, which records the visible page and picks the colour before
            // OK.
            Act(window, "Preferences1")->trigger();
            QCOMPARE(page, QString::fromLatin1(c.page));
            // Colours are stored as toolkit integers, so the expected value goes through
            // ToToolkitColour.
            QCOMPARE(Stored(c.setting), mirel::app::ToToolkitColour(chosen));
        }
        // The FFT window's line (graph 6: five band areas, the bars, the line) took it.
        form->SwitchTo(AnalysisKind::kFFT);
        QCOMPARE(form->Analysis()->Chart()->graph(6)->pen().color(), chosen);
    }

    void cancelAfterThePreviewKeepsTheSet() {
        LoadFixture();
        Act(form.get(), "Custom2")->trigger();
        const int32_t before = Stored("td.series_colour");
        QColor previewed;
        prompts->colours.enqueue(Qt::red);
        // Captures by reference, which holds because the lambda runs inside the trigger below
        // while these locals are alive.
        prompts->dialogActions << [&](QDialog& d) {
            auto& dialog = static_cast<TDesktopForm&>(d);
            dialog.findChild<QPushButton*>(QStringLiteral("td.series_colour"))->click();
            // Read while the dialog is still open, so this is the live preview of the choice.
            previewed = form->Diagram()->Chart()->graph(0)->pen().color();
            return int(QDialog::Rejected);
        };
        Act(form.get(), "Preferences1")->trigger();
        QCOMPARE(previewed, QColor(Qt::red));
        // Cancel restores the stored colour despite the preview.
        QCOMPARE(Stored("td.series_colour"), before);
    }

    void systemPageFoldersReloadAndSystemFile() {
        // 40 raw samples of value 7 as 16-bit integers.
        mirel::test::WriteBytes(
            std::filesystem::path(File(QStringLiteral("raw.bin")).toStdString()),
            mirel::test::Int16Bytes(std::vector<int16_t>(40, 7)));
        // With averaging 10 applied by ReadOptions under the Standard set, the 40 raw samples load
        // as 40 / 10 = 4.
        Store("binary.averaging", 10);
        state->config.CurrentOptionSet = mirel::config::kStandardSet;
        form->ReadOptions();
        QVERIFY(form->LoadFile(File(QStringLiteral("raw.bin"))));
        QCOMPARE(state->recording.SampleCount, 4);

        const QString folder = File(QStringLiteral("data"));
        QDir().mkpath(folder);
        prompts->folders.enqueue(folder);
        bool okEnabled = false;
        QString page;
        // Records the page and the OK state, picks the queued folder for the data folder, sets
        // averaging 2 and checks the first radio button.
        prompts->dialogActions << [&](QDialog& d) {
            auto& dialog = static_cast<TDesktopForm&>(d);
            page = VisiblePage(dialog);
            okEnabled = dialog.OkButton()->isEnabled();
            dialog.findChild<QPushButton*>(QStringLiteral("DataDirEditModify"))->click();
            // Averaging 2 gives 40 / 2 = 20 samples on the reload that accepting triggers.
            dialog.AveragingEdit->setText(QStringLiteral("2"));
            dialog.findChildren<QRadioButton*>()[0]->setChecked(true);  // save without asking
            return int(QDialog::Accepted);
        };
        Act(form.get(), "System1")->trigger();
        QCOMPARE(page, QStringLiteral("System"));
        QVERIFY(okEnabled);  // under the Standard set too
        // Accepting the System page under the Standard set switches to the Custom set.
        QCOMPARE(state->config.CurrentOptionSet, mirel::config::kCustomSet);
        QCOMPARE(Stored("binary.averaging"), 2);
        QCOMPARE(state->recording.SampleCount, 20);  // read again
        QCOMPARE(QString::fromStdString(state->folders.DataDir), folder);

        // Closing the form writes System.cfg into the program folder.
        form->close();
        QFile system(File(QStringLiteral("System.cfg")));
        QVERIFY(system.open(QIODevice::ReadOnly));
        // Split on '\n' only, so trimmed() also drops any '\r' before the comparisons; the first
        // line holds the chosen data folder.
        const QList<QByteArray> lines = system.readAll().split('\n');
        QCOMPARE(lines[0].trimmed(), folder.toUtf8());
        QCOMPARE(lines[2].trimmed(), QByteArray("3"));
        QCOMPARE(lines[6].trimmed(), QByteArray("0"));
    }
};

QTEST_MAIN(PreferencesTest)
#include "preferences_test.moc"
