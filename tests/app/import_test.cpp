// Text imports through their dialogs, Save As and the patient record dialog.

#include <qcustomplot.h>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "app/files/channel_dialog.h"
#include "app/files/moor_dialog.h"
#include "app/files/perisoft_dialog.h"
#include "app/shell/main_form.h"
#include "app/shell/patient_dialog.h"
#include "app/shell/registry.h"
#include "app/shell/startup.h"
#include "app/statistics/stat_form.h"
#include "app/timediagram/artefacts_dialog.h"
#include "app/timediagram/channel_strips.h"
#include "app/timediagram/channels_dialog.h"
#include "app/timediagram/events_dialog.h"
#include "app/timediagram/time_diagram_view.h"
#include "app/widgets/user_prompts.h"
#include "core/model/range_info.h"
#include "main_window_fixture.h"

using mirel::app::TMainForm;
using mirel::test::ScriptedPrompts;

namespace {

// Builds a path under the directory named by MIREL5_FIXTURES; `name` is appended as given, so
// names with subfolders such as "import/two_signals.edf" work too.
QString Fixture(const char* name) {
    return QStringLiteral(MIREL5_FIXTURES "/") + name;
}

// Gives an empty array when the file cannot be opened, so comparing a file that was never written
// against expected text fails the check instead of stopping the test.
QByteArray ReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A dialog action that sets the Moor column and presses "Continue".
std::function<int(QDialog&)> ContinueWithColumn(int column) {
    // The returned value stands as the dialog's outcome, so Accepted here plays the Continue
    // press; the column is zero-based, so 3 selects the fourth column.
    return [column](QDialog& d) {
        static_cast<mirel::app::TTXTFileDlgForm&>(d).SetColumn(column);
        return int(QDialog::Accepted);
    };
}

// Sets the PeriSoft dialog's first channel and accepts; the refusal test queues 4 (an empty
// channel) and then 1, so the dialog has to come back after the refusal.
std::function<int(QDialog&)> OkWithChannel(int channel) {
    return [channel](QDialog& d) {
        static_cast<mirel::app::TPeriSDlgForm&>(d).SetChannel1(channel);
        return int(QDialog::Accepted);
    };
}

}  // namespace

// Each slot runs between init and cleanup, so the fixture's state, prompts, form and temporary dir
// are fresh for every test; answers queued on `prompts` are used in order by the next dialogs the
// form opens.
class ImportTest : public QObject, public mirel::test::MainWindowFixture {
    Q_OBJECT

private:
    // Queues `path` as the open dialog's answer.
    // Opens `path` through the open dialog with the filter of input format `format`.
    void Open(const QString& path, int format) { prompts->files.enqueue({path, format + 1}); }

private slots:
    // Prepare has to run before Start, which builds the main window that the tests then drive
    // through `form`.
    void init() {
        Prepare();
        Start();
    }
    // Finish tears down what Start built, so no test's window or queued answers carry into the
    // next test.
    void cleanup() { Finish(); }

    // Two open-dialog answers are queued because Back returns to the open dialog; the three dialog
    // actions are used in order: Back, an empty column that is refused and shows the dialog again,
    // and finally column 0.
    void moorDialogBackReopensTheOpenDialogAndContinueReadsTheColumn() {
        const QString moor = Fixture("moor_40hz.txt");
        Open(moor, 5);
        Open(moor, 5);
        // The first action rejects, which counts as Back: it produces no message and reopens the
        // open dialog, which takes the second queued path.
        prompts->dialogActions << [](QDialog&) { return int(QDialog::Rejected); }  // Back
                               << ContinueWithColumn(3)  // "Column 4": empty in this file
                               <<
            [](QDialog& d) {
                // The choice names the columns by the file's header.
                auto* box = d.findChild<QComboBox*>();
                // When the first item does not carry the header's name the action rejects, so no
                // file loads and the sample checks below fail as well.
                const bool named =
                    box && box->itemText(0) == QStringLiteral("Column 1: Flux 1 (PU)");
                static_cast<mirel::app::TTXTFileDlgForm&>(d).SetColumn(0);
                return named ? int(QDialog::Accepted) : int(QDialog::Rejected);
            };
        form->Actions().FileOpenItem->trigger();
        // value(0) gives an empty string if no title was recorded, so a missing dialog fails the
        // comparison instead of indexing out of range.
        QCOMPARE(prompts->dialogTitles.value(0),
                 QStringLiteral("MOOR Data File - ") + QDir::toNativeSeparators(moor));
        // Open adds one to the format, so format 5 was offered as filter 6; this checks that the
        // reopened open dialog still preselects that Moor filter.
        QCOMPARE(prompts->lastOfferedFilterIndex, mirel::files::kMoorText + 1);  // Moor again
        // Exactly one message: Back adds none and the empty column adds the refusal, so a second
        // refusal or a missing one both fail here.
        QCOMPARE(
            prompts->messages,
            QStringList{QStringLiteral("Invalide Channel entry! (Selected Channel is empty)")});
        const auto& rec = state->recording;
        QVERIFY(rec.MoorLoaded);
        QCOMPARE(rec.SampleCount, 3);
        QCOMPARE(rec.Samples[0], 102.0f);
        QCOMPARE(QString::fromStdString(rec.DisplayName),
                 QStringLiteral("moor_40hz.txt (ch.=Flux 1 (PU))"));
        QVERIFY(form->windowTitle().endsWith(QStringLiteral(" moor_40hz.txt (ch.=Flux 1 (PU))")));
        // The chosen zero-based column is stored in the settings and comes back when a Moor file
        // is opened next time.
        QCOMPARE(Stored("moor.column"), 0);
        // The period is kept as a float, so it is compared with 0.1f widened to double; comparing
        // with the literal 0.1 would fail, since 0.1f widens to about 0.10000000149.
        QCOMPARE(rec.DefaultSamplePeriod, double(0.1f));
    }

    // A missing path and then a PeriSoft file under the Moor filter are each refused with a
    // message; each refusal reopens the open dialog, and the third time no answer is queued.
    void moorRefusalsGoBackToTheOpenDialog() {
        Open(dir->filePath("missing.txt"), 5);
        Open(Fixture("perisoft_40hz.txt"), 5);
        form->Actions().FileOpenItem->trigger();  // then cancelled
        QCOMPARE(prompts->messages,
                 (QStringList{QStringLiteral("Copy your data file to the hard disk!"),
                              QStringLiteral("Selected file is not a Moor compatible file!")}));
        // No samples means neither refused file replaced the empty recording.
        QCOMPARE(state->recording.SampleCount, 0);
    }

    // Format 6 offers the PeriSoft filter; channel 4 is refused as empty and channel 1 is then
    // accepted and stored under "perisoft.channel1".
    void periSoftDialogRefusesAMissingChannel() {
        Open(Fixture("perisoft_40hz.txt"), 6);
        prompts->dialogActions << OkWithChannel(4) << OkWithChannel(1);
        form->Actions().FileOpenItem->trigger();
        QCOMPARE(prompts->dialogTitles.value(0), QStringLiteral("PeriSoft ASCII Data File"));
        QCOMPARE(
            prompts->messages,
            QStringList{QStringLiteral("Invalide Channel entry! (Selected Channel is empty)")});
        QCOMPARE(Stored("perisoft.channel1"), 1);
        const auto& rec = state->recording;
        // The expected count follows the existing note: 45 lines at 20 per sample give 2 full
        // samples, and the partial third is dropped.
        QCOMPARE(rec.SampleCount, 2);  // 45 lines, 20 per 0.5 s sample
        QCOMPARE(rec.Samples[0], 109.5f);
        QCOMPARE(rec.SamplePeriod, 0.5f);
    }

    // Format 2 offers a filter that does not match .edf, yet the channel dialog appears, because
    // the file is read by its extension and not by the chosen filter.
    void channelDialogListsTheSignalsAndReadsTheChoice() {
        const QString edf = Fixture("import/two_signals.edf");
        Open(edf, 2);  // another filter: the extension decides
        QStringList secondRow;
        int presetRow = -1;
        bool timeBaseShown = true;
        // Captures by reference: the action runs inside trigger() below, so the captured row,
        // preset and box state are read only after it returns.
        prompts->dialogActions << [&](QDialog& d) {
            auto& dialog = static_cast<mirel::app::TChannelDlgForm&>(d);
            for (int column = 0; column < 4; ++column) {
                secondRow << dialog.ChannelTable->item(1, column)->text();
            }
            presetRow = dialog.ChannelTable->currentRow();
            timeBaseShown = !dialog.TimeBaseBox->isHidden();
            // Row 1 is the pressure; the resulting period of 0.05 s is 1/20, matching the "20"
            // read from the dialog's second row.
            dialog.SetChannel(1);
            return int(QDialog::Accepted);
        };
        form->Actions().FileOpenItem->trigger();
        QCOMPARE(prompts->dialogTitles.value(0),
                 QStringLiteral("Choose Channel - ") + QDir::toNativeSeparators(edf));
        QCOMPARE(secondRow, (QStringList{"Pressure", "mmHg", "20", "200"}));
        QCOMPARE(presetRow, 0);
        // The box stays hidden because the EDF carries its own rates, so the dialog offers no
        // time-base choice for it.
        QVERIFY(!timeBaseShown);  // the file has its own rates
        const auto& rec = state->recording;
        QCOMPARE(rec.SampleCount, 200);
        QCOMPARE(rec.SamplePeriod, 0.05f);
        QCOMPARE(QString::fromStdString(rec.DisplayName),
                 QStringLiteral("two_signals.edf (ch.=Pressure)"));
        // The status bar has to name the new channel's unit, so a change of unit shows up after
        // loading.
        QVERIFY(form->statusBar()->currentMessage().contains(QStringLiteral("is in mmHg")));
    }

    // Accepting the dialog unchanged loads both signals; the perfusion becomes the main plot and
    // the pressure gets the single strip.
    void everyChannelHasItsStripAndAClickOnItsNameAnalysesIt() {
        Open(Fixture("import/two_signals.edf"), 8);
        prompts->dialogActions << [](QDialog&) { return int(QDialog::Accepted); };
        form->Actions().FileOpenItem->trigger();
        const auto& rec = state->recording;
        mirel::app::TimeDiagramView* diagram = form->Diagram();
        mirel::app::ChannelStrips* strips = diagram->Strips();
        QCOMPARE(rec.Channels.size(), size_t(2));
        QCOMPARE(strips->Count(), 1);
        QCOMPARE(strips->CaptionOf(0), QStringLiteral("Pressure (mmHg)"));
        QCOMPARE(diagram->Chart()->yAxis->label(), QStringLiteral("\u25b6 Perfusion (PU)"));
        // The strip's name (its value axis at the left) analyses the pressure.
        QPointF name;
        // Scans down the left edge at x = 8 until ChannelAt reports channel 1; the isNull test in
        // the loop condition ends the scan at the first hit, and (8, y) is never null, so a hit is
        // never mistaken for none found.
        for (int y = 0; y < diagram->Chart()->height() && name.isNull(); ++y) {
            if (strips->ChannelAt(QPointF(8, y)) == 1) name = QPointF(8, y);
        }
        QVERIFY(!name.isNull());
        // Clicking the strip's name swaps the two channels: the pressure becomes the analysed
        // channel and the perfusion moves into the strip.
        QTest::mouseClick(diagram->Chart(), Qt::LeftButton, {}, name.toPoint());
        QCOMPARE(rec.AnalysedChannel, 1);
        QCOMPARE(rec.SampleCount, 200);
        QCOMPARE(QString::fromStdString(rec.Unit), QStringLiteral("mmHg"));
        QCOMPARE(strips->Count(), 1);
        QCOMPARE(strips->CaptionOf(0), QStringLiteral("Perfusion (PU)"));
        QCOMPARE(diagram->Chart()->yAxis->label(), QStringLiteral("\u25b6 Pressure (mmHg)"));
        // The strip draws every sample (100 fit in its width).
        QCOMPARE(diagram->Chart()->graph(diagram->Chart()->graphCount() - 1)->data()->size(), 100);
    }

    // 600 rows at 0.1 s give 60 s; the temperature 33 + i/100 uses integer division, so it steps
    // up by one degree every 10 s, and the ABP cycles 90..100.
    void stripsAreShownOrderedResizedAndReadAtTheCursor() {
        // Two probes, a pressure and a temperature, 60 s at 0.1 s.
        QFile table(dir->filePath("protocol.csv"));
        QVERIFY(table.open(QIODevice::WriteOnly));
        table.write("time,Flux 1,Flux 2,ABP (mmHg),Temp (degC)\n");
        for (int i = 0; i < 600; ++i)
            table.write(QStringLiteral("%1,%2,%3,%4,%5\n")
                            .arg(i * 0.1)
                            .arg(30 + i % 7)
                            .arg(40 + i % 5)
                            .arg(90 + i % 11)
                            .arg(33 + i / 100)
                            .toUtf8());
        table.close();
        // Format 11 is the table filter; four value columns give one analysed channel plus three
        // strips.
        Open(table.fileName(), 11);
        prompts->dialogActions << [](QDialog&) { return int(QDialog::Accepted); };
        form->Actions().FileOpenItem->trigger();
        mirel::app::TimeDiagramView* diagram = form->Diagram();
        mirel::app::ChannelStrips* strips = diagram->Strips();
        QCOMPARE(strips->Count(), 3);
        // Channels...: Flux 2 hidden, the temperature on top.
        prompts->dialogActions << [](QDialog& d) {
            auto& dialog = static_cast<mirel::app::TChannelsDlgForm&>(d);
            dialog.ChannelList->item(1)->setCheckState(Qt::Unchecked);
            dialog.ChannelList->setCurrentRow(3);
            dialog.MoveCurrent(-1);
            dialog.MoveCurrent(-1);
            return int(QDialog::Accepted);
        };
        form->Actions().Channels1->trigger();
        QCOMPARE(strips->Count(), 2);
        QCOMPARE(strips->CaptionOf(0), QStringLiteral("Temp (degC)"));
        QCOMPARE(strips->CaptionOf(1), QStringLiteral("ABP (mmHg)"));
        // The cursor at 10.05 s reads every strip's channel: sample 100.
        QCustomPlot* chart = diagram->Chart();
        chart->replot();
        // 10.05 s lies between samples 100 and 101; for sample 100 the file holds Temp 33 +
        // 100/100 = 34 and ABP 90 + 100 % 11 = 91, the values the captions must show.
        const QPointF at(chart->xAxis->coordToPixel(10.05), chart->axisRect()->center().y());
        QMouseEvent move(QEvent::MouseMove, at, chart->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        diagram->Chart1MouseMove(&move);
        QCOMPARE(strips->CaptionOf(0), QStringLiteral("Temp (degC)   34"));
        QCOMPARE(strips->CaptionOf(1), QStringLiteral("ABP (mmHg)   91"));
        // The boundary above the first strip drags down: the plot grows.
        const int row = chart->plotLayout()->rowCount() - 2;
        const QRect strip = chart->plotLayout()->element(row, 0)->outerRect();
        const QPointF grip(strip.center().x(), strip.top());
        QCOMPARE(strips->BoundaryAt(grip), std::optional<int>(row));
        // Reads the stretch factor of the row above the boundary, so the press and the 30 px move
        // below can be checked to have enlarged it.
        const double before = chart->plotLayout()->rowStretchFactors()[row - 1];
        for (const auto& [type, y] :
             {std::pair{QEvent::MouseButtonPress, grip.y()}, {QEvent::MouseMove, grip.y() + 30}}) {
            const QPointF p(grip.x(), y);
            QMouseEvent e(type, p, chart->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
            if (type == QEvent::MouseMove) {
                diagram->Chart1MouseMove(&e);
            } else {
                diagram->Chart1MouseDown(&e);
            }
        }
        QVERIFY(chart->plotLayout()->rowStretchFactors()[row - 1] > before);
    }

    // The time column is i, so one sample per second; the temperature holds 33 until t = 100, then
    // clamp((i-100)/30, 0, 1) ramps it to 33 + 9 = 42 at t = 130.
    void findPhasesProposesTheHeatingStepsOfTheTemperature() {
        QFile table(dir->filePath("heating.csv"));
        QVERIFY(table.open(QIODevice::WriteOnly));
        table.write("time,Flux,Probe temp (degC)\n");
        for (int i = 0; i < 600; ++i) {
            const double temp = 33.0 + 9.0 * std::clamp((i - 100) / 30.0, 0.0, 1.0);
            table.write(QStringLiteral("%1,%2,%3\n").arg(i).arg(30 + i % 7).arg(temp).toUtf8());
        }
        table.close();
        Open(table.fileName(), 11);
        prompts->dialogActions << [](QDialog&) { return int(QDialog::Accepted); };
        form->Actions().FileOpenItem->trigger();
        QString found;
        prompts->dialogActions << [&found](QDialog& d) {
            auto& dialog = static_cast<mirel::app::TArtefactsDlgForm&>(d);
            // Any row count other than exactly one rejects, so no event is added and `found` stays
            // empty, failing the checks below.
            if (dialog.Table->rowCount() != 1) return int(QDialog::Rejected);
            found = dialog.Table->item(0, 3)->text();
            return int(QDialog::Accepted);
        };
        form->Actions().FindPhases1->trigger();
        QCOMPARE(found, QStringLiteral("heating 42 \u00b0C"));
        const auto& events = state->recording.Events;
        QCOMPARE(events.size(), size_t(1));
        QCOMPARE(events[0].kind, mirel::model::EventKind::kPhase);
        // The phase must start at the ramp's start, t = 100 s, within two seconds.
        QVERIFY(std::abs(events[0].start - 100.0) < 2.0);
    }

    // 900 rows at 0.5 s cover 450 s; the cuff reads 200 from 150 s to 300 s and 2 otherwise, and
    // the flux falls to 3 while the cuff is up, then starts again at 30 + 50 = 80 and decays with
    // a 20 s time constant.
    void occlusionResponseTakesItsTimesFromTheCuffChannel() {
        QFile table(dir->filePath("porh.csv"));
        QVERIFY(table.open(QIODevice::WriteOnly));
        table.write("time,Flux,Cuff (mmHg)\n");
        for (int i = 0; i < 900; ++i) {
            const double t = i * 0.5;
            const bool inflated = t >= 150 && t < 300;
            const double flux = inflated  ? 3.0
                                : t < 150 ? 30.0
                                          : 30.0 + 50.0 * std::exp(-(t - 300) / 20);
            table.write(QStringLiteral("%1,%2,%3\n")
                            .arg(t)
                            .arg(flux + i % 3)
                            .arg(inflated ? 200 : 2)
                            .toUtf8());
        }
        table.close();
        Open(table.fileName(), 11);
        prompts->dialogActions << [](QDialog&) { return int(QDialog::Accepted); };
        form->Actions().FileOpenItem->trigger();
        form->SwitchTo(mirel::analysis::AnalysisKind::kPorh);
        // Joining the messages into the failure text shows why the analysis did not open.
        QVERIFY2(form->Analysis(), qPrintable(prompts->messages.join("; ")));
        const auto& rec = state->recording;
        // Both markers have to land at the cuff's edges, 150 s and 300 s, within two seconds,
        // taken from the pressure channel.
        QVERIFY(std::abs(rec.Marker1Time - 150.0) < 2.0);
        QVERIFY(std::abs(rec.Marker2Time - 300.0) < 2.0);
        QVERIFY(prompts->messages.isEmpty());  // no question asked
    }

    // Switching to statistics names the analysed channel in the title; choosing the pressure in
    // ChannelBox replaces the analysis window with one run on that channel.
    void analysisWindowsChooseTheirChannelAndRunAgain() {
        Open(Fixture("import/two_signals.edf"), 8);
        prompts->dialogActions << [](QDialog&) { return int(QDialog::Accepted); };
        form->Actions().FileOpenItem->trigger();
        const auto& rec = state->recording;
        form->SwitchTo(mirel::analysis::AnalysisKind::kStatistics);
        auto* stats = qobject_cast<mirel::app::TStatForm*>(form->Analysis());
        QVERIFY(stats);
        QVERIFY(form->windowTitle().endsWith(QStringLiteral(" - Perfusion (PU)")));
        auto* box = stats->findChild<QComboBox*>(QStringLiteral("ChannelBox"));
        QVERIFY(box);
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->itemText(1), QStringLiteral("Pressure (mmHg)"));
        box->setCurrentIndex(1);
        // setCurrentIndex alone does not emit QComboBox::activated, which Qt sends only for user
        // choices, so the signal a user's pick would send is emitted here.
        emit box->activated(1);
        // QTRY_VERIFY keeps processing events until the form holds a new window, so the old
        // `stats` pointer is replaced before it is used again.
        QTRY_VERIFY(form->Analysis() != stats);
        stats = qobject_cast<mirel::app::TStatForm*>(form->Analysis());
        QVERIFY(stats);
        QCOMPARE(rec.AnalysedChannel, 1);
        QCOMPARE(stats->Run().range.unit, std::string("mmHg"));
        QCOMPARE(stats->Run().results.sampleCount, 200.0);
        QVERIFY(form->windowTitle().endsWith(QStringLiteral(" - Pressure (mmHg)")));
        QCOMPARE(stats->findChild<QComboBox*>(QStringLiteral("ChannelBox"))->currentIndex(), 1);
    }

    // Unchecking row 1 drops the pressure: one channel is loaded, so no strip is drawn, while
    // FileChannelCount still counts both signals in the file.
    void untickedChannelsAreNotLoaded() {
        Open(Fixture("import/two_signals.edf"), 8);
        prompts->dialogActions << [](QDialog& d) {
            auto& dialog = static_cast<mirel::app::TChannelDlgForm&>(d);
            dialog.ChannelTable->item(1, 0)->setCheckState(Qt::Unchecked);
            return int(QDialog::Accepted);
        };
        form->Actions().FileOpenItem->trigger();
        QCOMPARE(state->recording.Channels.size(), size_t(1));
        QCOMPARE(state->recording.FileChannelCount, 2);  // results still name the channel
        QCOMPARE(form->Diagram()->Strips()->Count(), 0);
    }

    // The copy sits in the temporary dir so the sidecar written on OK goes there and not into the
    // fixtures.
    void eventsMayBelongToOneChannel() {
        // A copy: the edit writes the events sidecar beside the recording.
        QFile::copy(Fixture("import/two_signals.edf"), dir->filePath("two.edf"));
        Open(dir->filePath("two.edf"), 8);
        prompts->dialogActions << [](QDialog&) { return int(QDialog::Accepted); };
        form->Actions().FileOpenItem->trigger();
        using Dialog = mirel::app::TEventsDlgForm;
        prompts->dialogActions << [](QDialog& d) {
            auto& dialog = static_cast<Dialog&>(d);
            // A hidden channel column rejects the dialog, so the events below are never added and
            // the count check fails.
            if (dialog.Table->isColumnHidden(Dialog::kChannel)) return int(QDialog::Rejected);
            dialog.AddBtnClick();
            dialog.SetRow(0, "2", "4", "excluded", "cuff");
            qobject_cast<QComboBox*>(dialog.Table->cellWidget(0, Dialog::kChannel))
                ->setCurrentText(QStringLiteral("Pressure"));
            return int(QDialog::Accepted);
        };
        mirel::test::Act(form.get(), "EditEvents1")->trigger();
        auto& rec = state->recording;
        QCOMPARE(rec.Events.size(), size_t(1));
        QCOMPARE(rec.Events[0].channel, std::string("Pressure"));
        // The excluded stretch belongs to Pressure, so while the perfusion is analysed it excludes
        // nothing; once channel 1 is analysed it counts as one stretch.
        QCOMPARE(mirel::model::TakeRangeInfo(rec).exclusions.stretches, 0);
        form->AnalyseChannel(1);
        QCOMPARE(mirel::model::TakeRangeInfo(rec).exclusions.stretches, 1);
        // The sidecar takes the recording's full name plus ".events.csv", and its header must end
        // with a channel column and a CRLF.
        QVERIFY(ReadText(dir->filePath("two.edf.events.csv")).contains(",channel\r\n"));
    }

    // The dialog is accepted as proposed; the check on the two combos shows that the flux and
    // pressure are preselected and not taken from their order.
    void addConductanceDerivesFluxOverMeanPressureAndAnalysesIt() {
        // A copy: the derived channel is kept beside the recording.
        QFile::copy(Fixture("import/two_signals.edf"), dir->filePath("two.edf"));
        Open(dir->filePath("two.edf"), 8);
        prompts->dialogActions << [](QDialog&) { return int(QDialog::Accepted); };
        form->Actions().FileOpenItem->trigger();
        QString flux, pressure;
        prompts->dialogActions << [&](QDialog& d) {
            flux = d.findChildren<QComboBox*>().value(0)->currentText();
            pressure = d.findChildren<QComboBox*>().value(1)->currentText();
            return int(QDialog::Accepted);
        };
        form->Actions().AddConductance1->trigger();
        QCOMPARE(flux, QStringLiteral("Perfusion"));  // chosen by their kinds
        QCOMPARE(pressure, QStringLiteral("Pressure"));
        const auto& rec = state->recording;
        // The derived channel is added as the third and analysed at once, with the unit PU/mmHg;
        // the two source channels then fill the two strips.
        QCOMPARE(rec.Channels.size(), size_t(3));
        QCOMPARE(rec.AnalysedChannel, 2);
        QCOMPARE(QString::fromStdString(rec.Unit), QStringLiteral("PU/mmHg"));
        QCOMPARE(form->Diagram()->Strips()->Count(), 2);
        QVERIFY(form->statusBar()->currentMessage().contains(QStringLiteral("beats of")));
        // Kept beside the recording: the next load makes it again.
        Open(dir->filePath("two.edf"), 8);
        prompts->dialogActions << [](QDialog&) { return int(QDialog::Accepted); };
        form->Actions().FileOpenItem->trigger();
        QCOMPARE(rec.Channels.size(), size_t(3));
        QCOMPARE(rec.Channels[2].Name, std::string("Perfusion/MAP"));
    }

    // The first action records what the dialog proposes and then picks the time vector as the
    // channel, which is refused; the dialog shows again, and the second action picks channel 2 at
    // 2 Hz.
    void channelDialogOffersTheTimeBaseAndStaysAfterAFailedChoice() {
        const QString mat = Fixture("import/signals_v5.mat");
        Open(mat, 9);
        QString note, proposedTime;
        bool timeChecked = false;
        double proposedRate = 0.0;
        int presetRow = -1;
        prompts->dialogActions << [&](QDialog& d) {
            auto& dialog = static_cast<mirel::app::TChannelDlgForm&>(d);
            timeChecked = !dialog.TimeBaseBox->isHidden() && dialog.TimeColumnBtn->isChecked();
            proposedTime = dialog.TimeColumnCombo->currentText();
            proposedRate = dialog.RateEdit->value();
            presetRow = dialog.ChannelTable->currentRow();
            note = dialog.TimeNote->text();
            dialog.SetChannel(0);  // the time vector as its own time: refused
            return int(QDialog::Accepted);
        } << [](QDialog& d) {
            auto& dialog = static_cast<mirel::app::TChannelDlgForm&>(d);
            dialog.SetChannel(2);
            // 2 Hz gives the 0.5 s period checked below; the time column is then not used for this
            // channel's samples.
            dialog.SetRate(2.0);
            return int(QDialog::Accepted);
        };
        form->Actions().FileOpenItem->trigger();
        QVERIFY(timeChecked);
        QCOMPARE(proposedTime, QStringLiteral("t"));
        QCOMPARE(proposedRate, 10.0);  // from "Fs"
        QCOMPARE(presetRow, 1);        // "X", not the time
        QCOMPARE(note, QStringLiteral(
                           "The time steps are not uniform: resampled at 0.1 s, 2 gaps bridged."));
        // Only the refusal of the time vector produces a message; the note about uneven steps is
        // shown in the dialog, not as a message.
        QCOMPARE(prompts->messages.size(), 1);
        QVERIFY(prompts->messages[0].contains(QStringLiteral("cannot be its own time column")));
        const auto& rec = state->recording;
        QCOMPARE(rec.SampleCount, 10);
        QCOMPARE(rec.SamplePeriod, 0.5f);
        QCOMPARE(rec.Samples[0], 80.0f);

        // The next file proposes no rate: the 2 Hz typed for this one is not offered again.
        QFile csv(dir->filePath(QStringLiteral("norate.csv")));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write("flux,pressure\n1,2\n3,4\n5,6\n");
        csv.close();
        // This CSV has no time column and no rate, so the dialog offers its own value; rejecting
        // it loads nothing and leaves the recording from the .mat file in place.
        Open(csv.fileName(), 11);
        double offered = 0.0;
        prompts->dialogActions << [&offered](QDialog& d) {
            offered = static_cast<mirel::app::TChannelDlgForm&>(d).RateEdit->value();
            return int(QDialog::Rejected);
        };
        form->Actions().FileOpenItem->trigger();
        QCOMPARE(offered, 10.0);
    }

    // Format 6 is the PeriSoft filter, yet the contents are read as a LabChart export, with one
    // entry per block and "sample" in the singular when a block holds one sample.
    void labChartExportUnderThePeriSoftFilterIsReadAsLabChart() {
        Open(Fixture("import/two_channels_labchart.txt"), 6);
        QStringList blocks;
        prompts->dialogActions << [&blocks](QDialog& d) {
            auto& dialog = static_cast<mirel::app::TChannelDlgForm&>(d);
            for (int b = 0; b < dialog.BlockCombo->count(); ++b) {
                blocks << dialog.BlockCombo->itemText(b);
            }
            // SetBlock is zero-based, so 1 picks the second block, whose single sample is 99.
            dialog.SetBlock(1);
            return int(QDialog::Accepted);
        };
        form->Actions().FileOpenItem->trigger();
        QCOMPARE(blocks, (QStringList{"Block 1 (6 samples)", "Block 2 (1 sample)"}));
        QCOMPARE(state->recording.SampleCount, 1);
        QCOMPARE(state->recording.Samples[0], 99.0f);
        QVERIFY(form->statusBar()->currentMessage().contains(QStringLiteral("its block 2")));
    }

    // The real QtUserPrompts is used here; singleShot(0) fires once the modal dialog's event loop
    // runs, which is why the lambda can find the dialog as the active modal widget.
    void saveDialogSuffixFollowsTheFilter() {
        // The real file dialog (a widget dialog offscreen), driven as a user would.
        mirel::app::QtUserPrompts real;
        QString proposedAfterSwitch;
        QTimer::singleShot(0, this, [&proposedAfterSwitch] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            types->setCurrentIndex(1);
            // setCurrentIndex does not emit activated or textActivated, so both are emitted by
            // hand, as a click on the filter would send them.
            emit types->activated(1);  // what a click on the second filter sends
            emit types->textActivated(types->itemText(1));
            proposedAfterSwitch = name->text();
            name->setText(QStringLiteral("copy"));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        int index = 1;
        // The filter string alternates captions and patterns with "|"; `index` is one-based on the
        // way in and out, so 1 proposes the .ldf filter and 2 is expected back for .prn.
        const QString chosen = real.SaveFileName(
            nullptr, QStringLiteral("Save As"),
            QStringLiteral("Laser Doppler files (*.ldf)|*.ldf|ASCII Table (*.prn)|*.prn"), index,
            dir->filePath(QStringLiteral("copy.ldf")), QStringLiteral("ldf"));
        // Switching the filter changes the suffix of the proposed name from ldf to prn, and the
        // name typed afterwards without a suffix gets .prn too.
        QCOMPARE(proposedAfterSwitch, QStringLiteral("copy.prn"));
        QCOMPARE(index, 2);
        QCOMPARE(QFileInfo(chosen).fileName(), QStringLiteral("copy.prn"));
        QCOMPARE(mirel::app::FilterSuffix(QStringLiteral("ASCII Table (*.prn)")),
                 QStringLiteral("prn"));
        // Every filter of the open dialog ends in the patterns the dialog lists files by,
        // the biosignal caption's "(EDF, BDF, GDF)" included.
        const QStringList filters =
            mirel::app::NameFilters(QString::fromUtf8(mirel::files::OpenDialogFilter()));
        // Index 0 is "All Supported Files" and format f sits at f + 1, which matches the + 1 that
        // Open adds to the filter index.
        QCOMPARE(filters.size(), mirel::files::kInputFormatCount + 1);
        QVERIFY2(filters[0].startsWith(QStringLiteral("All Supported Files (*.bi* *.ldf *.mrl")),
                 qPrintable(filters[0]));
        QVERIFY(filters[0].endsWith(QStringLiteral("*.csv *.tsv)")));
        // The Moor and PeriSoft filters both list *.txt, but the combined pattern names it once.
        QCOMPARE(filters[0].count(QStringLiteral("*.txt")), 1);
        QCOMPARE(filters[mirel::files::kBiosignal],
                 QStringLiteral("Biosignal Files (EDF, BDF, GDF) (*.edf *.bdf *.gdf)"));
        QCOMPARE(filters[mirel::files::kMoorText], QStringLiteral("Moor\u00ae LDM files (*.txt)"));
    }

    // "All Supported Files" reads by the extension and leaves the default format as it is.
    void allSupportedFilesReadsByTheExtension() {
        // Format 0 gives filter 1, "All Supported Files"; the .ldf is read by its extension, and
        // the stored default format is left as it was.
        const int before = state->recording.InputFormat;
        Open(Fixture("labchart_bp_0.1s.ldf"), 0);
        form->Actions().FileOpenItem->trigger();
        QCOMPARE(state->recording.SampleCount, 410);
        QCOMPARE(int(state->recording.InputFormat), before);
    }

    // Format 2 opens the .ldf; the three Save As runs write a .prn table, a .ldf copy and an EDF+
    // file.
    void saveAsWritesTheChosenFormat() {
        Open(Fixture("labchart_bp_0.1s.ldf"), 2);
        form->Actions().FileOpenItem->trigger();
        QCOMPARE(state->recording.SampleCount, 410);
        QVERIFY(form->Actions().SbSaveAs->isEnabled());
        prompts->files.enqueue({dir->filePath("copy"), 2});  // ASCII table, no extension typed
        form->Actions().SbSaveAs->trigger();
        const QByteArray table = ReadText(dir->filePath("copy.prn"));
        QVERIFY2(table.startsWith("0.0 "), qPrintable(prompts->messages.join("; ")));
        // The table is read back line by line: 410 CRLF endings for 410 samples, starting with
        // time 0.0.
        QCOMPARE(table.count("\r\n"), 410);
        prompts->files.enqueue({dir->filePath("copy.ldf"), 1});
        form->Actions().FileSaveAsItem->trigger();
        // Saving as .ldf has to give a byte-for-byte copy of the fixture.
        QCOMPARE(ReadText(dir->filePath("copy.ldf")), ReadText(Fixture("labchart_bp_0.1s.ldf")));
        prompts->files.enqueue({dir->filePath("copy.ldf"), 3});  // EDF+ replaces the extension
        form->Actions().FileSaveAsItem->trigger();
        // With filter 3, the typed .ldf is replaced by .edf, and no messages may have been shown
        // by any of the three saves.
        QVERIFY(ReadText(dir->filePath("copy.edf")).startsWith("0       X X X X"));
        QVERIFY(prompts->messages.isEmpty());
    }

    // Works on a copy so the record file is written into the temporary dir; OK writes every field
    // as one CRLF line, here the first and the last with an empty second field between.
    void patientRecordOkWritesAndCancelDiscards() {
        QFile::copy(Fixture("labchart_bp_0.1s.ldf"), dir->filePath("p.ldf"));
        Open(dir->filePath("p.ldf"), 2);
        form->Actions().FileOpenItem->trigger();
        prompts->dialogActions << [](QDialog& d) {
            auto& dlg = static_cast<mirel::app::TPatientDlgForm&>(d);
            dlg.Edits[0]->setText(QStringLiteral("Ana Novak"));
            dlg.Edits[11]->setText(QStringLiteral("last note"));
            return int(QDialog::Accepted);
        };
        form->Actions().sbPatient->trigger();
        QCOMPARE(prompts->dialogTitles.value(0), QStringLiteral("Patient Record"));
        const QByteArray written = ReadText(dir->filePath("p.rec"));
        QVERIFY(written.startsWith("Ana Novak\r\n\r\n"));
        QVERIFY(written.endsWith("last note\r\n"));
        prompts->dialogActions << [](QDialog& d) {
            static_cast<mirel::app::TPatientDlgForm&>(d).Edits[0]->setText(QStringLiteral("x"));
            return int(QDialog::Rejected);
        };
        // Cancel has to leave both the file and the record in memory as OK wrote them, even though
        // a field was changed before cancelling.
        form->Actions().PatientRecord1->trigger();
        QCOMPARE(ReadText(dir->filePath("p.rec")), written);
        QCOMPARE(QString::fromStdString(state->recording.PatientRecord[0]),
                 QStringLiteral("Ana Novak"));
    }
};

// The class is declared in this .cpp and uses Q_OBJECT, so the generated moc file is included
// here; QTEST_MAIN builds the application and runs each private slot as a test.
QTEST_MAIN(ImportTest)
#include "import_test.moc"
