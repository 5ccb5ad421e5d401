// The Occlusion Response window on the real flowmotion recording: opening rules, measures,
// the settings dialog with its Retry path, Find Occlusion and the result file.

#include <QFile>
#include <QStatusBar>
#include <QtTest>

#include "app/occlusion/porh_form.h"
#include "app/timediagram/time_diagram_view.h"
#include "app/widgets/numeric_edit.h"
#include "main_window_fixture.h"

using mirel::app::AnalysisKind;
using mirel::app::TPorhForm;
using mirel::test::Act;

// Drives the Occlusion Response window through the fixture on the loaded flowmotion recording,
// with each prompt answered from the scripted queues filled before the action that asks. init
// prepares a fresh folder and settings store, starts the main window at 1200x760 and loads the
// recording, and cleanup destroys the form, registry and session. Each test places markers,
// switches to the analysis, then reads the outcome through Run(), the status bar, the saved file
// or the stored settings. The yesNo, retry and dialogActions answers must be queued before the
// call that consumes them.
class PorhWindowTest : public QObject, public mirel::test::MainWindowFixture {
    Q_OBJECT

private:
    // Both markers are placed before the switch, so the window opens on the span from t1 to t2
    // seconds; the cast gives null when the switch leaves no TPorhForm as the analysis.
    TPorhForm* Open(double t1, double t2) {
        form->Diagram()->PlaceMarkerAt(1, t1);
        form->Diagram()->PlaceMarkerAt(2, t2);
        form->SwitchTo(AnalysisKind::kPorh);
        return dynamic_cast<TPorhForm*>(form->Analysis());
    }

private slots:
    void init() {
        Prepare();
        Start(QSize(1200, 760));
        QVERIFY(form->LoadFile(QStringLiteral(MIREL5_FIXTURES "/flowmotion_full_0.1s.ldf")));
    }
    void cleanup() { Finish(); }

    void opensOnTheMarkersAndMeasures() {
        // Queued before the switch because the question is asked during it.
        prompts->yesNo << false;              // the offer to find the occlusion declined
        form->SwitchTo(AnalysisKind::kPorh);  // no markers yet
        QVERIFY(!form->Analysis());
        QVERIFY(prompts->questions.last().startsWith(QStringLiteral("Place Marker 1")));
        QVERIFY(prompts->questions.last().contains(QStringLiteral("Find the occlusion")));
        prompts->yesNo << true;  // accepted: the markers go to the occlusion found
        form->SwitchTo(AnalysisKind::kPorh);
        auto* found = dynamic_cast<TPorhForm*>(form->Analysis());
        QVERIFY(found);
        // A searched start is only checked to within 3 s, while the markers placed by hand below
        // are checked to 0.11 s.
        QVERIFY(std::abs(found->Run().result.t1 - 2101.1) < 3.0);
        // Returns to the time diagram so that the markers can be moved and the window opened
        // again.
        form->Timedomainplot1Click();
        TPorhForm* porh = Open(2101.1, 2400.3);
        QVERIFY(porh);
        QVERIFY(std::abs(porh->Run().result.t1 - 2101.1) < 0.11);
        // On this recording the hyperaemic peak must exceed three times the baseline flux.
        QVERIFY(porh->Run().result.peak > 3 * porh->Run().result.baseline);
        QVERIFY(!porh->Value(QStringLiteral("Peak flux")).isEmpty());
        // The file uses CRLF line ends and two-space indented fields, and a well-placed occlusion
        // leaves no note in it and an empty status bar.
        const QByteArray text = SaveResult(porh, QStringLiteral("porh.txt"));
        QVERIFY(text.startsWith("OCCLUSION RESPONSE\r\n"));
        QVERIFY(text.contains("  Hyperaemic area = "));
        QVERIFY(!text.contains("Note:"));
        QVERIFY(porh->statusBar()->currentMessage().isEmpty());

        // An inflation 30 s from the start, then markers in the hyperaemia: each doubt is
        // shown in the window and noted in the file.
        form->Timedomainplot1Click();
        TPorhForm* early = Open(30.0, 400.0);
        QVERIFY(early);
        // Markers at 30 s leave only 30 s of baseline against the 120 s expected, and the message
        // gives both with one decimal.
        QCOMPARE(early->statusBar()->currentMessage(),
                 QStringLiteral("The baseline is 30.0 s long, not 120.0 s: the recording starts "
                                "too soon."));
        QVERIFY(SaveResult(early, QStringLiteral("early.txt"))
                    .contains("  Note: The baseline is 30.0 s long"));
        form->Timedomainplot1Click();
        // Markers at 2405 s lie past the 2400.3 s marker used above, so the flux there is not
        // below the baseline.
        TPorhForm* misplaced = Open(2405.0, 2500.0);
        QVERIFY(misplaced);
        QVERIFY(misplaced->statusBar()->currentMessage().contains(
            QStringLiteral("not below the baseline")));
    }

    void settingsDialogRetryAndFind() {
        TPorhForm* porh = Open(2101.1, 2400.3);
        QVERIFY(porh);
        // A response of 1 s is shorter than twice the smoothing: Retry, then 2 s smoothing.
        prompts->retry << true;
        // The first pass sets a 1 s response and presses OK, which raises the short-response
        // message and the Retry question; the queued true reopens the dialog for the second pass.
        prompts->dialogActions << [](QDialog& d) {
            auto& dlg = static_cast<mirel::app::TResponseDlgForm&>(d);
            dlg.ResponseEdit->setText(QStringLiteral("1"));
            dlg.OKBtnClick();
            return dlg.result();
        };
        prompts->dialogActions << [](QDialog& d) {
            auto& dlg = static_cast<mirel::app::TResponseDlgForm&>(d);
            dlg.ResponseEdit->setText(QStringLiteral("300"));
            dlg.SmoothEdit->setText(QStringLiteral("2"));
            dlg.OKBtnClick();
            return dlg.result();
        };
        porh->ResponseSettingsClick();
        QVERIFY(prompts->messages.last().contains(QStringLiteral("shorter than twice")));
        // Seconds are stored in tenths, so 2 s smoothing is 20 and a 300 s response is 3000, and
        // the run's smoothCount follows the stored 20.
        QCOMPARE(Stored("porh.smooth"), 20);
        QCOMPARE(Stored("porh.response"), 3000);
        QCOMPARE(porh->Run().result.smoothCount, 20);

        // Accepts the question Find Occlusion asks before it moves the markers.
        prompts->yesNo << true;
        Act(porh, "sbFindOcclusion")->trigger();
        QVERIFY(prompts->questions.last().startsWith(QStringLiteral("Occlusion found from")));
        // The found end must lie within 5 s of the marker placed when the window opened.
        QVERIFY(std::abs(porh->Run().result.t2 - 2400.3) < 5.0);
    }
};

QTEST_MAIN(PorhWindowTest)
#include "porh_window_test.moc"
