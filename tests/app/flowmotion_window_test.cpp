// The Flowmotion (Wavelet) window on the real flowmotion recording: its run, table and
// read-outs, the two result files, the bars/courses view, the settings dialog with its
// checks and Retry, the reperfusion model, the refusal of a short range and Cancel.

#include <qcustomplot.h>

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QTimer>
#include <QtTest>

#include "app/flowmotion/flowmotion_dialog.h"
#include "app/flowmotion/flowmotion_form.h"
#include "app/spectrum/results_grid.h"
#include "app/timediagram/time_diagram_view.h"
#include "app/widgets/numeric_edit.h"
#include "core/timediagram/markers.h"
#include "main_window_fixture.h"

using mirel::app::AnalysisKind;
using mirel::app::TFlowmotionDlgForm;
using mirel::app::TFlowmotionForm;
using mirel::test::Act;

class FlowmotionWindowTest : public QObject, public mirel::test::MainWindowFixture {
    Q_OBJECT

private:
    // The window over the range t1..t2 shown in the time diagram.
    TFlowmotionForm* Open(double t1, double t2) {
        mirel::timediagram::ZoomToTimes(state->recording, t1, t2);
        form->SwitchTo(AnalysisKind::kFlowmotion);
        return dynamic_cast<TFlowmotionForm*>(form->Analysis());
    }

    // Queues the settings dialog filled by `fill`, then OK.
    void Answer(const std::function<void(TFlowmotionDlgForm&)>& fill) {
        prompts->dialogActions << [fill](QDialog& d) {
            auto& dlg = static_cast<TFlowmotionDlgForm&>(d);
            dlg.setResult(QDialog::Rejected);  // OK closes it only when the entries hold
            fill(dlg);
            dlg.OKBtnClick();
            return dlg.result();
        };
    }

private slots:
    void init() {
        Prepare();
        Start(QSize(1200, 800));
        QVERIFY(form->LoadFile(QStringLiteral(MIREL5_FIXTURES "/flowmotion_full_0.1s.ldf")));
    }
    void cleanup() { Finish(); }

    void analysesTheBaselineAndSavesBothFiles() {
        TFlowmotionForm* w = Open(0, 2000);
        QVERIFY(w);
        const auto& r = w->Run().result;
        QCOMPARE(r.signal.size(), size_t(20000));
        for (const auto& band : r.bands) QVERIFY(std::isfinite(band.power) && band.pixels > 0);
        QCOMPARE(w->Grid()->rowCount(), 6);
        QCOMPARE(w->Grid()->item(1, 0)->text(), QStringLiteral("endothelial"));
        QVERIFY(!w->Value(QStringLiteral("Artefacts replaced")).isEmpty());
        QVERIFY(!r.model);
        // Four plots in one chart, one picture for Save Picture and the report.
        QCOMPARE(w->Chart()->axisRects().size(), 4);
        // The read-out follows the mouse over the scalogram, the signal strip and the
        // spectrum, each giving what it shows.
        w->Chart()->replot();
        QStringList seen;
        for (QCPAxisRect* rect : w->Chart()->axisRects()) {
            const QPointF at = rect->rect().center();
            QMouseEvent move(QEvent::MouseMove, at, w->Chart()->mapToGlobal(at), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            emit w->Chart()->mouseMove(&move);
            const auto has = [&](const char* caption) {
                return w->Value(QString::fromLatin1(caption)).isEmpty() ? QStringLiteral("-")
                                                                        : QStringLiteral("+");
            };
            seen << has("Time") + has("Frequency") + has("Power") + has("Signal");
        }
        QVERIFY2(seen.contains(QStringLiteral("+++-")) && seen.contains(QStringLiteral("+--+")) &&
                     seen.contains(QStringLiteral("-++-")),
                 qPrintable(seen.join(QLatin1Char(' '))));

        const QByteArray plain = SaveResult(w, QStringLiteral("flow.txt"), 1);
        QVERIFY(plain.startsWith("FLOWMOTION (WAVELET)\r\n"));
        QVERIFY(!plain.contains("Frequency (Hz)"));
        const QByteArray spectrum = SaveResult(w, QStringLiteral("flow2.txt"), 2);
        QVERIFY(spectrum.startsWith(plain));
        QVERIFY(spectrum.contains("  Frequency (Hz)     Power\r\n"));

        // Courses instead of bars: the view flag, the legend with it.
        QVERIFY(!w->Chart()->legend->visible());
        Act(w, "sbCourses")->trigger();
        QVERIFY(w->Chart()->legend->visible());
        Act(w, "sbCourses")->trigger();
        QVERIFY(!w->Chart()->legend->visible());
    }

    void settingsAreCheckedAndRetried() {
        TFlowmotionForm* w = Open(0, 2000);
        QVERIFY(w);
        const int voices = Stored("flowmotion.voices");
        // Limits that fall: refused naming the limit; Retry keeps the typed values, then
        // the recent-work preset and 12 voices are taken and stored.
        prompts->retry << true;
        Answer([](TFlowmotionDlgForm& d) {
            d.VoicesEdit->setText(QStringLiteral("12"));
            d.LimitEdits[2]->setText(QStringLiteral("0.01"));
        });
        Answer([](TFlowmotionDlgForm& d) {
            QCOMPARE(d.VoicesEdit->text(), QStringLiteral("12"));
            d.findChild<QPushButton*>(QStringLiteral("RecentBands"))->click();
        });
        w->FlowmotionSettingsClick();
        QVERIFY2(prompts->messages.last().contains(QStringLiteral(
                     "The myogenic band's lower limit (0.01 Hz) is not above the neurogenic "
                     "band's lower limit (0.021 Hz)")),
                 qPrintable(prompts->messages.last()));
        QCOMPARE(Stored("flowmotion.voices"), 12);
        QVERIFY(voices != 12);
        QCOMPARE(w->Run().result.bands[1].highHz, 0.06);
        QCOMPARE(w->Grid()->item(2, 1)->text(), QStringLiteral("0.0200-0.0600"));

        // A value outside its range is named with the range.
        Answer([](TFlowmotionDlgForm& d) { d.VoicesEdit->setText(QStringLiteral("2")); });
        w->FlowmotionSettingsClick();
        QVERIFY2(prompts->messages.last().contains(QStringLiteral("(4–32)")),
                 qPrintable(prompts->messages.last()));
        QCOMPARE(Stored("flowmotion.voices"), 12);
    }

    void reperfusionModelAndShortRange() {
        // The reperfusion after the cuff release, normalised by its fitted model.
        TFlowmotionForm* w = Open(2401, 2699);
        QVERIFY(w);
        Answer([](TFlowmotionDlgForm& d) { d.NormalizationCombo->setCurrentIndex(1); });
        w->FlowmotionSettingsClick();
        QVERIFY(w->Run().result.model.has_value());
        QVERIFY(w->Run().result.model->r2 > 0.5);
        QVERIFY(!w->Value(QStringLiteral("Model R²")).isEmpty());
        QVERIFY(SaveResult(w, QStringLiteral("rep.txt")).contains("  Reperfusion model = "));
        QCOMPARE(Stored("flowmotion.normalization"), 2);

        // A range the model cannot take (its first sample is not positive): the message
        // with Retry; after Cancel the settings are those from before the dialog.
        form->Timedomainplot1Click();
        Store("flowmotion.normalization", 1);
        TFlowmotionForm* zero = Open(2150, 2390);
        QVERIFY(zero);
        state->recording.Samples[size_t(state->recording.RangeFirst)] = 0;
        prompts->retry << false;
        Answer([](TFlowmotionDlgForm& d) { d.NormalizationCombo->setCurrentIndex(1); });
        zero->FlowmotionSettingsClick();
        QVERIFY(prompts->messages.last().contains(QStringLiteral("is not positive")));
        QCOMPARE(Stored("flowmotion.normalization"), 1);
        QVERIFY(!zero->Run().result.model);

        // One second is too short to analyse: the window does not open and says why.
        form->Timedomainplot1Click();
        QVERIFY(!Open(100, 101));
        QVERIFY(prompts->messages.last().contains(QStringLiteral("too short")));
    }

    // Cancel in the progress of the transform: opening, the diagram stays; from the
    // settings, the window keeps its run and the stored settings.
    void cancelLeavesEverythingAsItWas() {
        const auto cancelProgress = [] {
            QTimer::singleShot(0, [] {
                for (QWidget* widget : QApplication::allWidgets()) {
                    if (auto* p = qobject_cast<QProgressDialog*>(widget);
                        p && p->objectName() == QStringLiteral("FlowmotionProgress"))
                        p->cancel();
                }
            });
        };
        const int messages = int(prompts->messages.size());
        cancelProgress();
        QVERIFY(!Open(0, 2000));
        QCOMPARE(int(prompts->messages.size()), messages);  // no message for a cancel
        QVERIFY(!form->Analysis());

        TFlowmotionForm* w = Open(0, 2000);
        QVERIFY(w);
        const double before = w->Run().result.bands[2].power;
        const int voices = Stored("flowmotion.voices");
        Answer([&cancelProgress](TFlowmotionDlgForm& d) {
            d.VoicesEdit->setText(QStringLiteral("16"));
            cancelProgress();
        });
        w->FlowmotionSettingsClick();
        QCOMPARE(w->Run().result.bands[2].power, before);
        QCOMPARE(Stored("flowmotion.voices"), voices);
    }
};

QTEST_MAIN(FlowmotionWindowTest)
#include "flowmotion_window_test.moc"
