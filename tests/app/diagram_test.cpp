// The time diagram: markers, read-outs, zoom, Y axis, segments, filters and pictures.

#include <qcustomplot.h>
#include <unistd.h>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/shell/main_form.h"
#include "app/shell/registry.h"
#include "app/shell/startup.h"
#include "app/timediagram/artefacts_dialog.h"
#include "app/timediagram/diagram_dialogs.h"
#include "app/timediagram/events_dialog.h"
#include "app/timediagram/readout_panel.h"
#include "app/timediagram/time_diagram_view.h"
#include "app/widgets/charts.h"
#include "app/widgets/numeric_edit.h"
#include "core/files/ldf_writer.h"
#include "main_window_fixture.h"

using mirel::app::TMainForm;
using mirel::test::ScriptedPrompts;

class DiagramTest : public QObject, public mirel::test::MainWindowFixture {
    Q_OBJECT

private:
    mirel::app::TimeDiagramView* View() const { return form->Diagram(); }
    const mirel::model::Recording& Rec() const { return state->recording; }

    // Loads a ramp recording (sample k = k) of n samples at `period`.
    void LoadRamp(int n, float period) {
        std::vector<float> samples(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k) samples[size_t(k)] = float(k);
        const QString path = dir->filePath(QStringLiteral("ramp.ldf"));
        mirel::files::WriteLdf(path.toStdString(), 1.0f, period, samples);
        QVERIFY(form->LoadFile(path));
    }

    // A mouse event at the pixel of time t (and the middle of the plot height); returns the
    // time of that pixel.
    double Mouse(QEvent::Type type, double t, Qt::MouseButton button = Qt::NoButton) {
        QCustomPlot* chart = View()->Chart();
        const QPointF pos(std::round(chart->xAxis->coordToPixel(t)),
                          chart->axisRect()->center().y());
        QMouseEvent event(type, pos, chart->mapToGlobal(pos), button, button, Qt::NoModifier);
        if (type == QEvent::MouseMove) {
            View()->Chart1MouseMove(&event);
        } else {
            View()->Chart1MouseDown(&event);
        }
        return chart->xAxis->pixelToCoord(pos.x());
    }

    QString Readout(QLabel* mirel::app::ReadoutPanel::*label) const {
        return (View()->Readouts()->*label)->text();
    }

    void Wheel(double t, int notches, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QCustomPlot* chart = View()->Chart();
        const QPointF pos(chart->xAxis->coordToPixel(t), chart->axisRect()->center().y());
        QWheelEvent event(pos, chart->mapToGlobal(pos), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        View()->Chart1Wheel(&event);
    }

    // A press at t1, a move to t2 and a release there with `button`.
    void Drag(double t1, double t2, Qt::MouseButton button,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QCustomPlot* chart = View()->Chart();
        const double y = chart->axisRect()->center().y();
        const QPointF a(chart->xAxis->coordToPixel(t1), y), b(chart->xAxis->coordToPixel(t2), y);
        QMouseEvent press(QEvent::MouseButtonPress, a, chart->mapToGlobal(a), button, button,
                          Qt::NoModifier);
        View()->Chart1MouseDown(&press);
        QMouseEvent move(QEvent::MouseMove, b, chart->mapToGlobal(b), Qt::NoButton, button,
                         Qt::NoModifier);
        View()->Chart1MouseMove(&move);
        QMouseEvent release(QEvent::MouseButtonRelease, b, chart->mapToGlobal(b), button,
                            Qt::NoButton, modifiers);
        View()->Chart1MouseUp(&release);
    }

private slots:
    void tickLabelsCarryTheDecimalsOfTheirStep() {
        const std::pair<QVector<double>, int> cases[] = {
            {{0, 100, 200}, 0},      {{-10, -7.5, -5, -2.5, 0}, 1},
            {{0.02, 0.04, 0.06}, 2}, {{0.1234567, 1}, 6},
            {{1e-12, 1}, 0},         {{}, 0}};  // rounding noise is no digit
        for (const auto& [ticks, decimals] : cases) {
            QCOMPARE(mirel::app::TickDecimals(ticks), decimals);
        }
        QCPTextElement* title = nullptr;
        std::unique_ptr<QCustomPlot> chart(mirel::app::NewChart(nullptr, "c", title));
        chart->resize(400, 400);
        chart->yAxis->setRange(0, 1);
        chart->replot();
        QVERIFY2(chart->yAxis->tickVectorLabels().contains(QStringLiteral("0.2")),
                 qPrintable(chart->yAxis->tickVectorLabels().join(' ')));
        chart->yAxis->setTicker(mirel::app::StepDecimalsTicker(2.5));
        chart->yAxis->setRange(-10.2, 0.2);
        chart->replot();
        QCOMPARE(chart->yAxis->tickVectorLabels(),
                 (QVector<QString>{"-10.0", "-7.5", "-5.0", "-2.5", "0.0"}));
    }

    void init() {
        Prepare();
        Start(QSize(1000, 700));
    }
    void cleanup() { Finish(); }

    void navigationWheelPanSelectAndBack() {
        LoadRamp(1000, 0.5f);  // 500 s
        Wheel(100.0, 1);       // zoom in by 0.8: 100 s stays under the pointer
        QVERIFY(Rec().Zoomed);
        QVERIFY(std::abs(Rec().ViewTmin - 20.0) < 1.0);
        QVERIFY(std::abs(Rec().ViewTmax - 420.0) < 1.0);
        QCOMPARE(Rec().RangeFirst, Rec().ViewFirst);
        Wheel(100.0, -1, Qt::ShiftModifier);  // pan right by a tenth of the width
        QVERIFY(std::abs(Rec().ViewTmin - 60.0) < 1.0);
        Drag(200.0, 300.0, Qt::RightButton);  // select a stretch
        QVERIFY(std::abs(Rec().ViewTmin - 200.0) < 1.0);
        QVERIFY(std::abs(Rec().ViewTmax - 300.0) < 1.0);
        // The Y axis follows the shown samples (sample k holds k), with 5 % of their span beyond.
        QVERIFY(std::abs(View()->Chart()->yAxis->range().lower - 389.0) < 2.0);
        QVERIFY(std::abs(View()->Chart()->yAxis->range().upper - 609.0) < 2.0);
        Drag(250.0, 230.0, Qt::MiddleButton);  // the view follows the pointer: +20 s
        QVERIFY(std::abs(Rec().ViewTmin - 220.0) < 1.5);
        form->Actions().Back1->trigger();  // before the pan
        QVERIFY(std::abs(Rec().ViewTmin - 200.0) < 1.0);
        form->Actions().Back1->trigger();
        form->Actions().Back1->trigger();
        form->Actions().Back1->trigger();
        QVERIFY(!Rec().Zoomed);
        form->Actions().ZoomIn1->trigger();
        QVERIFY(std::abs(Rec().ViewTmin - 125.0) < 1.0);
        form->Actions().Unzoom1->trigger();
        QVERIFY(!Rec().Zoomed);
    }

    void typedMarkersAndOneDecimalBelowHundred() {
        LoadRamp(1000, 0.1f);  // sample k holds k: 5 s reads 49
        prompts->dialogActions << [](QDialog& d) {
            auto& dlg = static_cast<mirel::app::TMarkerDlgForm&>(d);
            dlg.Marker1Edit->setText(QStringLiteral("5"));
            dlg.Marker2Edit->setText(QStringLiteral("60"));
            dlg.OKBtnClick();
            return dlg.result();
        };
        form->Actions().SetMarkers1->trigger();
        QVERIFY(View()->BothMarkersPlaced());
        QCOMPARE(Readout(&mirel::app::ReadoutPanel::Marker1Y), QStringLiteral("49.0"));
        QCOMPARE(Readout(&mirel::app::ReadoutPanel::Marker2Y), QStringLiteral("599"));
        form->Actions().Zoom1->trigger();
        QVERIFY(std::abs(Rec().ViewTmin - 5.0) < 0.11);

        // Opened again after Marker 2 was used: the typing starts in Marker 1, selected. A
        // time past the recording's end is refused, naming its range.
        bool marker1Ready = false;
        prompts->dialogActions << [](QDialog& d) {
            auto& dlg = static_cast<mirel::app::TMarkerDlgForm&>(d);
            dlg.Marker2Edit->setFocus();
            return int(QDialog::Rejected);
        };
        prompts->dialogActions << [&marker1Ready](QDialog& d) {
            auto& dlg = static_cast<mirel::app::TMarkerDlgForm&>(d);
            marker1Ready = dlg.focusWidget() == dlg.Marker1Edit &&
                           dlg.Marker1Edit->selectedText() == dlg.Marker1Edit->text();
            dlg.Marker1Edit->setText(QStringLiteral("99999"));
            dlg.setResult(QDialog::Rejected);  // as exec() starts
            dlg.OKBtnClick();
            return dlg.result();
        };
        form->Actions().SetMarkers1->trigger();
        form->Actions().SetMarkers1->trigger();
        QVERIFY(marker1Ready);
        QCOMPARE(prompts->messages.last(), QString::fromUtf8("Invalid Marker 1 entry! (0–100 s)"));
        QVERIFY(Rec().Marker1Time < 100.0);
    }

    void anInvalidEntryGivesOneMessage() {
        LoadRamp(100, 0.5f);
        prompts->dialogActions << [](QDialog& d) {
            auto& dlg = static_cast<mirel::app::TYAxisDlgForm&>(d);
            dlg.show();
            dlg.CheckAuto->setChecked(false);
            dlg.MaxEdit->setText(QStringLiteral("abc"));
            // A message box or the dialog closing takes the focus: no message.
            QFocusEvent popup(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(dlg.MaxEdit, &popup);
            dlg.OKBtnClick();  // one message, the field selected for the correction
            const bool selected = dlg.MaxEdit->selectedText() == QStringLiteral("abc");
            QFocusEvent tab(QEvent::FocusOut, Qt::TabFocusReason);  // the user moves on
            QApplication::sendEvent(dlg.MaxEdit, &tab);
            dlg.hide();
            return selected ? int(QDialog::Rejected) : -1;
        };
        form->Actions().Yscale1->trigger();
        QCOMPARE(prompts->messages,
                 (QStringList{QString::fromUtf8("Invalid MAXIMUM entry! (1–10000 PU)"),
                              QString::fromUtf8("Invalid MAXIMUM entry! (1–10000 PU)")}));
    }

    void cursorAndMarkersReadTheSamples() {
        LoadRamp(1000, 0.5f);
        // The ramp's sample k holds k: the value read is trunc(t / 0.5), the index round(t / 0.5).
        const double t = Mouse(QEvent::MouseMove, 100.3);
        const double index = std::nearbyint(t / 0.5);
        QCOMPARE(Readout(&mirel::app::ReadoutPanel::TempY), QString::number(std::trunc(t / 0.5)));
        QCOMPARE(Readout(&mirel::app::ReadoutPanel::tempT), QString::number(index * 0.5));
        Mouse(QEvent::MouseButtonPress, 100.3, Qt::LeftButton);
        QCOMPARE(Rec().Marker1Index, index);
        QCOMPARE(Rec().Marker1Value, std::trunc(t / 0.5));
        // Only marker 1 placed: the differences count marker 2 as 0.
        QCOMPARE(Readout(&mirel::app::ReadoutPanel::DTime), QString::number(-index * 0.5, 'f', 3));
        QCOMPARE(Readout(&mirel::app::ReadoutPanel::dY), QString::number(-std::trunc(t / 0.5)));
        Mouse(QEvent::MouseButtonPress, 150.0, Qt::MiddleButton);
        QCOMPARE(Rec().Marker2Index, 0.0);
        const double t2 = Mouse(QEvent::MouseButtonPress, 150.0, Qt::RightButton);
        QCOMPARE(Rec().Marker2Index, std::nearbyint(t2 / 0.5));
        QCOMPARE(Readout(&mirel::app::ReadoutPanel::DTime),
                 QString::number((Rec().Marker2Index - index) * 0.5, 'f', 3));
        QVERIFY(View()->BothMarkersPlaced());
    }

    void zoomNeedsBothMarkersSinceTheLastRedraw() {
        LoadRamp(1000, 0.5f);
        form->Actions().SbZoom->trigger();
        QVERIFY(prompts->messages.value(0).startsWith(QStringLiteral("Zoom in 3 steps:")));
        Mouse(QEvent::MouseButtonPress, 300.0, Qt::LeftButton);
        Mouse(QEvent::MouseButtonPress, 100.0, Qt::RightButton);
        View()->Chart()->replot();  // any redraw erases the markers
        form->Actions().Zoom1->trigger();
        QCOMPARE(prompts->messages.size(), 2);
        QVERIFY(!Rec().Zoomed);

        Mouse(QEvent::MouseButtonPress, 300.0, Qt::LeftButton);
        Mouse(QEvent::MouseButtonPress, 100.0, Qt::RightButton);  // marker 1 right of marker 2
        form->Actions().Zoom1->trigger();
        QVERIFY(Rec().Zoomed);
        QVERIFY(std::abs(Rec().ViewTmin - 100.0) < 1.0);  // within a pixel
        QVERIFY(std::abs(Rec().ViewTmax - 300.0) < 1.0);
        QCOMPARE(Rec().RangeFirst, int(Rec().ViewTmin / 0.5) - 1);
        QCOMPARE(Rec().RangeLast, int(Rec().ViewTmax / 0.5) - 1);
        QCOMPARE(View()->Chart()->xAxis->range().lower, Rec().ViewTmin);
        QCOMPARE(Readout(&mirel::app::ReadoutPanel::LTmin),
                 QString::number(Rec().ViewTmin, 'f', 3));
        QCOMPARE(Readout(&mirel::app::ReadoutPanel::Marker1Y), QStringLiteral("0"));
        for (QAction* a : {form->Actions().sbFilter, form->Actions().FilterON1,
                           form->Actions().LowPass1, form->Actions().sbHP}) {
            QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
        }
        form->Actions().Unzoom1->trigger();
        QVERIFY(!Rec().Zoomed);
        QCOMPARE(Rec().RangeCount, 1000);
        QVERIFY(form->Actions().sbFilter->isEnabled());
        QVERIFY(form->Actions().FilterON1->isEnabled());
        QVERIFY(!form->Actions().sbLP->isEnabled());  // type buttons only while filtering
    }

    void yAxisDialogRetriesAnInvertedRange() {
        LoadRamp(1000, 0.5f);
        auto enter = [](const char* max, const char* min) {
            return [max, min](QDialog& d) {
                auto& dlg = static_cast<mirel::app::TYAxisDlgForm&>(d);
                dlg.CheckAuto->setChecked(false);
                dlg.MaxEdit->setText(QString::fromLatin1(max));
                dlg.MinEdit->setText(QString::fromLatin1(min));
                dlg.OKBtnClick();
                return dlg.result();
            };
        };
        prompts->dialogActions << enter("abc", "0") << enter("100", "100") << enter("200", "50");
        prompts->retry << true;
        form->Actions().Yscale1->trigger();  // invalid maximum: the dialog is not accepted
        QCOMPARE(prompts->messages.value(0),
                 QString::fromUtf8("Invalid MAXIMUM entry! (1–10000 PU)"));
        QVERIFY(Rec().YAxisAuto);
        form->Actions().sbYScale->trigger();
        QCOMPARE(prompts->messages.value(1), QStringLiteral("Invalid Y SCALE entry!   (max<min)"));
        QVERIFY(!Rec().YAxisAuto);
        QCOMPARE(Rec().YAxisMax, 200.0);
        QCOMPARE(Rec().YAxisMin, 50.0);
        QCOMPARE(Stored("td.y_min"), 50);
        QCOMPARE(Stored("td.y_max"), 200);
        QCOMPARE(View()->Chart()->yAxis->range().lower, 50.0);
        QCOMPARE(View()->Chart()->yAxis->range().upper, 200.0);
    }

    void segmentDialogAndGrid() {
        LoadRamp(1000, 0.5f);
        prompts->dialogActions << [](QDialog& d) {
            auto& dlg = static_cast<mirel::app::TTsegDlgForm&>(d);
            dlg.TimeEdit->setText(QStringLiteral("0"));
            dlg.OKBtnClick();  // refused: below 1
            dlg.TimeEdit->setText(QStringLiteral("100"));
            dlg.OKBtnClick();
            return dlg.result();
        };
        form->Actions().sbTseg->trigger();
        QCOMPARE(prompts->messages, QStringList{QString::fromUtf8("Invalid entry! (1–10000 s)")});
        QCOMPARE(Rec().SegmentLength, 100);
        QCOMPARE(Stored("segments.length"), 100);
        QVERIFY(View()->SegmentLines().isEmpty());
        form->Actions().sbShowSeg->trigger();
        QCOMPARE(Stored("segments.show_lines"), 1);
        QCOMPARE(View()->SegmentLines(), (QVector<double>{100, 200, 300, 400, 500}));
        QVERIFY(Rec().SegmentsAvailable);
    }

    void filterOnOffAndSettingsWithNyquistLimit() {
        LoadRamp(1000, 0.5f);  // Nyquist 1 Hz
        state->recording.LowPassHz = 0.2;
        form->Actions().sbFilter->trigger();
        QVERIFY(Rec().FilterOn);
        QVERIFY(Rec().Samples[999] != Rec().Raw()[999]);
        QVERIFY(form->Actions().sbBP->isEnabled());
        QVERIFY(!form->Actions().FilterON1->isEnabled());
        QVERIFY(form->Actions().FilterOff1->isEnabled());
        QString offeredAgain;
        prompts->dialogActions << [](QDialog& d) {
            auto& dlg = static_cast<mirel::app::TFiltDlgForm&>(d);
            dlg.LowPassEdit->setText(QStringLiteral("1.50"));
            dlg.OKBtnClick();
            return dlg.result();
        } << [&offeredAgain](QDialog& d) {
            auto& dlg = static_cast<mirel::app::TFiltDlgForm&>(d);
            offeredAgain = dlg.LowPassEdit->text();  // what was typed, for the correction
            dlg.LowPassEdit->setText(QStringLiteral("0.30"));
            dlg.OKBtnClick();
            return dlg.result();
        };
        form->Actions().Settings1->trigger();
        QVERIFY(prompts->messages.value(0).contains(
            QStringLiteral("Nyquist frequency of this recording (1 Hz)")));
        QCOMPARE(offeredAgain, QStringLiteral("1.50"));
        QCOMPARE(Rec().LowPassHz, 0.3);
        QCOMPARE(Stored("filter.low_pass"), 30);
        form->Actions().sbHP->trigger();
        QCOMPARE(Rec().FilterType, mirel::model::FilterKind::kHighPass);
        QVERIFY(form->Actions().HighPass1->isChecked());
        form->Actions().FilterOff1->trigger();
        QVERIFY(!Rec().FilterOn);
        for (int k : {0, 500, 999}) QCOMPARE(Rec().Samples[size_t(k)], float(k));  // the ramp
    }

    void picturesToFileAndClipboard() {
        LoadRamp(1000, 0.5f);
        // The kind follows the extension, else the chosen filter (PNG first).
        const std::tuple<const char*, int, QByteArray> pictures[] = {
            {"chart.bmp", 1, "BM"},          {"chart.png", 1, "\x89PNG"},
            {"chart.svg", 1, "<?xml"},       {"chart.pdf", 1, "%PDF"},
            {"chart-by-filter", 3, "<?xml"}, {"chart-default", 1, "\x89PNG"}};
        for (const auto& [name, filter, magic] : pictures) {
            prompts->files.enqueue({dir->filePath(QString::fromLatin1(name)), filter});
            form->Actions().SaveAsBMP1->trigger();
            QFile file(dir->filePath(QString::fromLatin1(name)));
            QVERIFY2(file.open(QIODevice::ReadOnly), name);
            QVERIFY2(file.read(magic.size()) == magic, name);
        }
        form->Actions().CopytoClipboard1->trigger();
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        QVERIFY(mime);
        QVERIFY(mime->data(QStringLiteral("image/svg+xml")).contains("<svg"));
        QVERIFY(mime->hasImage());
    }

    // Events from the markers: drawn, written to the sidecar at once, undone with Ctrl+Z,
    // a phase reached through Go To; a folder that cannot be written keeps them for the
    // session and says so.
    void eventsAreMarkedSavedAndUndone() {
        const QString path = dir->filePath(QStringLiteral("events.ldf"));
        QVERIFY(QFile::copy(QStringLiteral(MIREL5_FIXTURES "/flowmotion_full_0.1s.ldf"), path));
        QVERIFY(form->LoadFile(path));
        const QString sidecar = path + QStringLiteral(".events.csv");
        const auto sidecarText = [&sidecar] {
            QFile f(sidecar);
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        };
        const auto label = [this](const QString& text) {
            prompts->dialogActions << [text](QDialog& d) {
                d.findChild<QLineEdit*>(QStringLiteral("LabelEdit"))->setText(text);
                return int(QDialog::Accepted);
            };
        };
        View()->PlaceMarkerAt(1, 100.0);
        View()->PlaceMarkerAt(2, 400.0);
        label(QStringLiteral("Rest, supine"));
        mirel::test::Act(form.get(), "AddPhase1")->trigger();
        View()->PlaceMarkerAt(1, 200.0);  // a redraw clears the markers
        View()->PlaceMarkerAt(2, 230.0);
        mirel::test::Act(form.get(), "ExcludeStretch1")->trigger();
        QCOMPARE(state->recording.Events.size(), size_t(2));
        QVERIFY2(sidecarText().contains(QStringLiteral(",phase,\"Rest, supine\"\r\n")),
                 qPrintable(sidecarText()));
        QCOMPARE(View()->EventItemCount(), 4);
        {
            // Labels that would overlap stack in three rows; the rest are left out, their
            // lines stay.
            const auto kept = state->recording.Events;
            for (int k = 0; k < 5; ++k)
                state->recording.Events.push_back(
                    {300.0 + k, std::nullopt, mirel::model::EventKind::kMark, "cuff"});
            View()->Redraw();
            const int count = View()->EventItemCount();
            QVERIFY2(count >= 4 + 5 + 1 && count <= 4 + 5 + 3, qPrintable(QString::number(count)));
            state->recording.Events = kept;
            View()->Redraw();
        }

        mirel::test::Act(form.get(), "UndoEvent1")
            ->trigger();  // the exclusion goes, the phase stays
        QCOMPARE(state->recording.Events.size(), size_t(1));
        QVERIFY(!sidecarText().contains(QStringLiteral("excluded")));

        auto* goTo = form->findChild<QMenu*>(QStringLiteral("GoToMenu"));
        QCOMPARE(goTo->actions().size(), 1);
        goTo->actions().first()->trigger();
        QVERIFY(std::abs(state->recording.ViewTmin - 100.0) < 0.11);
        QVERIFY(std::abs(state->recording.ViewTmax - 400.0) < 0.11);

        // The events come back with the recording.
        QVERIFY(form->LoadFile(path));
        QCOMPARE(state->recording.Events.size(), size_t(1));
        QCOMPARE(state->recording.Events[0].label, std::string("Rest, supine"));

        // A folder that cannot be written: the mark holds, the user is told.
        QFile::setPermissions(dir->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        View()->PlaceMarkerAt(1, 50.0);
        label(QStringLiteral("drug"));
        mirel::test::Act(form.get(), "AddMark1")->trigger();
        QFile::setPermissions(
            dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(state->recording.Events.size(), size_t(2));
        if (::geteuid() != 0) {  // root writes anyway
            QVERIFY(
                form->statusBar()->currentMessage().contains(QStringLiteral("could not be saved")));
        }
    }

    // The pointer's mark, a Ctrl+right-drag exclusion, the table of events with a refused
    // row and Retry, and the Hampel rule's proposals of which only the ticked one is taken.
    void eventsAreEditedAndArtefactsProposed() {
        std::vector<float> samples(3000);
        for (size_t k = 0; k < samples.size(); ++k)
            samples[k] = 100.0f + 2.0f * std::sin(0.7f * float(k)) + 0.3f * float(k % 7);
        samples[1000] += 80.0f;  // at 100.1 s
        samples[2000] += 80.0f;  // at 200.1 s
        const QString path = dir->filePath(QStringLiteral("spikes.ldf"));
        mirel::files::WriteLdf(path.toStdString(), 1.0f, 0.1f, samples);
        QVERIFY(form->LoadFile(path));
        const auto label = [this](const QString& text) {
            prompts->dialogActions << [text](QDialog& d) {
                d.findChild<QLineEdit*>(QStringLiteral("LabelEdit"))->setText(text);
                return int(QDialog::Accepted);
            };
        };
        using mirel::model::EventKind;

        // The mark goes where the pointer is, not to marker 1.
        View()->PlaceMarkerAt(1, 10.0);
        const double pointed = Mouse(QEvent::MouseMove, 50.0);
        label(QStringLiteral("cuff on"));
        mirel::test::Act(form.get(), "AddMark1")->trigger();
        QCOMPARE(Rec().Events.size(), size_t(1));
        QCOMPARE(Rec().Events[0].start, pointed);

        // A right-drag with Ctrl held excludes; the view stays.
        const double viewEnd = Rec().ViewTmax;
        Drag(250.0, 260.0, Qt::RightButton, Qt::ControlModifier);
        QCOMPARE(Rec().Events.size(), size_t(2));
        QCOMPARE(Rec().Events[1].kind, EventKind::kExcluded);
        QVERIFY(std::abs(Rec().Events[1].start - 250.0) < 1.0);
        QCOMPARE(Rec().ViewTmax, viewEnd);

        // Edit Events: a phase without an end is refused naming its row; Retry keeps the
        // table, the end is typed, the exclusion deleted.
        prompts->dialogActions << [](QDialog& d) {
            auto& dialog = static_cast<mirel::app::TEventsDlgForm&>(d);
            dialog.AddBtnClick();
            dialog.SetRow(2, "20", "", "phase", "baseline");
            return int(QDialog::Accepted);
        };
        prompts->retry << true;
        prompts->dialogActions << [](QDialog& d) {
            auto& dialog = static_cast<mirel::app::TEventsDlgForm&>(d);
            if (dialog.Table->rowCount() != 3) return int(QDialog::Rejected);
            dialog.SetRow(2, "20", "40", "phase", "baseline");
            dialog.Table->selectRow(1);
            dialog.DeleteBtnClick();
            return int(QDialog::Accepted);
        };
        mirel::test::Act(form.get(), "EditEvents1")->trigger();
        QVERIFY2(prompts->messages.contains(QStringLiteral("Row 3: a phase needs an end.")),
                 qPrintable(prompts->messages.join('\n')));
        QCOMPARE(Rec().Events.size(), size_t(2));
        QCOMPARE(Rec().Events[0].kind, EventKind::kPhase);  // sorted by start: 20 s
        QCOMPARE(*Rec().Events[0].end, 40.0);
        QCOMPARE(Rec().Events[1].label, std::string("cuff on"));
        // A time beyond the recording is refused; Cancel then keeps the events as they were.
        prompts->dialogActions << [](QDialog& d) {
            static_cast<mirel::app::TEventsDlgForm&>(d).SetRow(0, "20", "9999", "phase", "x");
            return int(QDialog::Accepted);
        };
        prompts->retry << false;
        mirel::test::Act(form.get(), "EditEvents1")->trigger();
        QVERIFY(prompts->messages.last().startsWith(QStringLiteral("Row 1: it reaches beyond")));
        QCOMPARE(*Rec().Events[0].end, 40.0);

        // Find Artefacts proposes both spikes; only the ticked one is excluded, and the view
        // the rows showed comes back.
        const double from = Rec().ViewTmin, to = Rec().ViewTmax;
        prompts->dialogActions << [](QDialog& d) {
            auto& dialog = static_cast<mirel::app::TArtefactsDlgForm&>(d);
            if (dialog.Table->rowCount() != 2) return int(QDialog::Rejected);
            dialog.Table->setCurrentCell(1, 0);  // shows the second spike
            dialog.Table->item(1, 0)->setCheckState(Qt::Unchecked);
            return int(QDialog::Accepted);
        };
        mirel::test::Act(form.get(), "FindArtefacts1")->trigger();
        QCOMPARE(Rec().Events.size(), size_t(3));
        const auto& excluded = Rec().Events[2];
        QCOMPARE(excluded.kind, EventKind::kExcluded);
        QVERIFY(excluded.start < 100.1 && *excluded.end > 100.1);
        QCOMPARE(Rec().ViewTmin, from);
        QCOMPARE(Rec().ViewTmax, to);
        // One undo takes the accepted proposals back together.
        mirel::test::Act(form.get(), "UndoEvent1")->trigger();
        QCOMPARE(Rec().Events.size(), size_t(2));

        // Go To sets the view and the markers to the phase.
        form->findChild<QMenu*>(QStringLiteral("GoToMenu"))->actions().first()->trigger();
        QVERIFY(View()->BothMarkersPlaced());
        QVERIFY(std::abs(Rec().Marker1Time - 20.0) < 0.11);
        QVERIFY(std::abs(Rec().Marker2Time - 40.0) < 0.11);
    }
};

QTEST_MAIN(DiagramTest)
#include "diagram_test.moc"
