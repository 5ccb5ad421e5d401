// The FFT and autoregressive spectrum windows opened from the main window: their controls,
// dialogs (with the Retry paths), result files, read-outs and switch rules.

#include <qcustomplot.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QSpinBox>
#include <QToolBar>
#include <QtTest>
#include <cmath>
#include <numbers>

#include "app/spectrum/ar_form.h"
#include "app/spectrum/fft_form.h"
#include "app/spectrum/results_grid.h"
#include "app/spectrum/spectrum_dialogs.h"
#include "app/widgets/numeric_edit.h"
#include "core/files/ldf_writer.h"
#include "core/timediagram/markers.h"
#include "main_window_fixture.h"

using mirel::app::AnalysisKind;
using mirel::test::Act;

// Each slot loads its own recording and drives the FFT or AR window through the fixture's scripted
// prompts. Dialog actions queued on prompts->dialogActions run in order as dialogs open, and each
// Retry answer queued on prompts->retry reopens the dialog for the next action. Stored values with
// decimals come back scaled: 0.06 Hz as 600, an axis minimum of 2 as 200.
class SpectrumWindowsTest : public QObject, public mirel::test::MainWindowFixture {
    Q_OBJECT

private:
    // 2048 samples at 0.1 s: 0.1 Hz (LF) and 0.3 Hz (HF) waves on 100 PU.
    void LoadFixture() {
        // 2048 samples at 0.1 s give 204.8 s. The 0.1 Hz wave repeats every 100 samples and the
        // 0.3 Hz wave about every 33.
        std::vector<float> v(2048);
        for (size_t i = 0; i < v.size(); ++i) {
            const double t = 0.1 * double(i);
            v[i] = float(100 + 5 * std::sin(2 * std::numbers::pi * 0.1 * t) +
                         2 * std::sin(2 * std::numbers::pi * 0.3 * t));
        }
        const QString path = dir->filePath(QStringLiteral("waves.ldf"));
        mirel::files::WriteLdf(path.toStdString(), 1.0f, 0.1f, v);
        // The FFT, AR and switch checks below all run on this file, so a load failure is reported
        // here first.
        QVERIFY(form->LoadFile(path));
    }

private slots:
    void init() {
        Prepare();
        // A fixed main window size keeps the chart and tool bar geometry checked later comparable
        // between runs.
        Start(QSize(1200, 760));
    }
    void cleanup() { Finish(); }

    void fftControlsScalesAndFiles() {
        LoadFixture();
        auto* fft = Open<mirel::app::TFFTAnForm>(AnalysisKind::kFFT);
        QVERIFY(fft);
        // The FFT works on 1024 of the 2048 samples, so its span is 1024 × 0.1 = 102.4 s. The
        // saved table header below repeats that span.
        QCOMPARE(fft->Run().analysedCount, 1024);
        QVERIFY(!fft->Value(QStringLiteral("CCVLF (%):")).isEmpty());
        QVERIFY(fft->Grid()->isVisible());

        // sbP picks the power spectrum. The test expects it to be stored as kind 3, with the
        // Power1 menu item checked to match.
        Act(fft, "sbP")->trigger();
        QCOMPARE(Stored("fft.spectrum_kind"), 3);
        QVERIFY(Act(fft, "Power1")->isChecked());
        // Emitting activated directly acts as a user's pick of entry 5. The settings, the Window5
        // menu item and a rerun must all follow it.
        fft->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->activated(5);
        QCOMPARE(fft->Settings().window, 5);
        QVERIFY(Act(fft, "Window5")->isChecked());
        // 512 lines is half of the 1024 analysed samples.
        QVERIFY(fft->Run().spectrum.size() == 512);

        // The table files on the logarithmic scale: nothing written, the notice shown.
        Act(fft, "Logarithmic1")->trigger();
        // On the logarithmic scale the Y scale button is disabled and the band table is hidden.
        QVERIFY(!Act(fft, "sbYscale")->isEnabled());
        QVERIFY(!fft->Grid()->isVisible());
        QVERIFY(SaveResult(fft, QStringLiteral("log-table.txt"), 2).isEmpty());
        QCOMPARE(prompts->messages.last(),
                 QStringLiteral("Power is NOT calculated (reason: logaritmic scale)!"));
        // Save kind 1, the density listing, is still written on the log scale, with a dB column.
        // Its kind is stored even though kind 2 was refused just before.
        QVERIFY(SaveResult(fft, QStringLiteral("log.txt"), 1).contains("Freq.(Hz)     SPD (dB)"));
        QCOMPARE(Stored("fft.save_kind"), 1);
        Act(fft, "Linear1")->trigger();
        const QByteArray table = SaveResult(fft, QStringLiteral("table.txt"), 2);
        // The header uses CRLF line ends and the file name in upper case.
        QVERIFY(table.startsWith("P Power Spectrum\r\nof WAVES.LDF from 0.0 s to 102.4 s\r\n"));
        QVERIFY(table.contains("LF/HF      = "));
        QCOMPARE(Stored("fft.save_kind"), 2);

        // Options applied again: back to the linear scale.
        Act(fft, "Logarithmic1")->trigger();
        // The test expects Standard1 to reset the scale that Logarithmic1 had just set.
        Act(fft, "Standard1")->trigger();
        QCOMPARE(fft->Settings().scaleKind, mirel::config::ScaleKind::kLinear);
    }

    void fftSmoothingIndexAndAreaSource() {
        LoadFixture();
        auto* fft = Open<mirel::app::TFFTAnForm>(AnalysisKind::kFFT);
        QVERIFY(fft);
        // The first OK with 101 falls outside 1–100 and is refused, and the dialog stays open. The
        // second OK with 20 is accepted, so exactly one error message is expected.
        prompts->dialogActions << [](QDialog& d) {
            auto& dlg = static_cast<mirel::app::TSmDlgForm&>(d);
            dlg.IndexEdit->setText(QStringLiteral("101"));
            dlg.OKBtnClick();  // refused
            dlg.IndexEdit->setText(QStringLiteral("20"));
            dlg.OKBtnClick();
            return dlg.result();
        };
        fft->SetIndexClick();
        QCOMPARE(prompts->dialogTitles.last(), QStringLiteral("Smooth Index"));
        QCOMPARE(prompts->messages, QStringList{QString::fromUtf8("Invalid entry! (1–100)")});
        QCOMPARE(Stored("fft.smooth_index"), 20);
        QCOMPARE(fft->findChild<QSpinBox*>(QStringLiteral("SpinEdit1"))->value(), 20);
        // After the dialog, the smoothing index appears in three places: the stored option, the
        // SpinEdit1 box and the run result.
        QCOMPARE(fft->Run().smoothFirst, 20);
        Act(fft, "Smoothed1")->trigger();
        // Smoothed1 makes the band areas read from the smoothed curve rather than the raw one.
        QCOMPARE(Stored("fft.area_source"), 1);
        // The smoothed curve starts at line 20: LF is read from there, or, with no smoothed
        // line inside its limits, not at all.
        const auto& lf = fft->Run().bands.LF();
        // lf.first > lf.last is how an unmeasured band shows up as an empty line range.
        QVERIFY(lf.measured ? lf.first >= 20 : lf.first > lf.last);
        Act(fft, "sbSmootPlot")->trigger();
        QCOMPARE(Stored("fft.show_smooth"), 1);
    }

    void sharedDialogsRetryAndKeep() {
        LoadFixture();
        auto* fft = Open<mirel::app::TFFTAnForm>(AnalysisKind::kFFT);
        QVERIFY(fft);
        // Area Limits: no band enabled, Retry, then a valid LF band.
        prompts->retry << true;
        prompts->dialogActions << [](QDialog& d) {
            auto& dlg = static_cast<mirel::app::TAreaDlgForm&>(d);
            // Unchecking every band is what produces the "Invalid ENABLED entry!" message.
            for (QCheckBox* box : dlg.EnabledBoxes) box->setChecked(false);
            dlg.OKBtnClick();
            return dlg.result();
        };
        prompts->dialogActions << [](QDialog& d) {
            auto& dlg = static_cast<mirel::app::TAreaDlgForm&>(d);
            dlg.EnabledBoxes[2]->setChecked(true);
            dlg.LowEdits[2]->setText(QStringLiteral("0.06"));  // above the old VLF limit
            dlg.HighEdits[2]->setText(QStringLiteral("0.15"));
            dlg.OKBtnClick();
            return dlg.result();
        };
        Act(fft, "SpeedButton9")->trigger();
        QCOMPARE(prompts->messages, QStringList{QStringLiteral("Invalid ENABLED entry!")});
        // The low edge of 0.06 Hz is stored scaled by 10000, as 600.
        QCOMPARE(Stored("bands.lf_low"), 600);
        // Only the LF band is enabled in the second dialog, so HF stays off.
        QCOMPARE(Stored("bands.hf_enabled"), 0);
        QCOMPARE(fft->Grid()->rowCount(), 3);  // header, LF, Total

        // X axis: minimum above maximum, the message closed: the values stay as entered.
        prompts->messages.clear();
        // No Retry is queued for this dialog, so the error message ends the dialog with the
        // entered values kept.
        prompts->dialogActions << [](QDialog& d) {
            auto& dlg = static_cast<mirel::app::TXscDlgForm&>(d);
            dlg.Scale.automatic->setChecked(false);
            dlg.Scale.min->setText(QStringLiteral("2"));
            dlg.Scale.max->setText(QStringLiteral("1"));
            dlg.OKBtnClick();
            return dlg.result();
        };
        Act(fft, "sbXscale")->trigger();
        QCOMPARE(prompts->messages,
                 QStringList{QStringLiteral("Invalid X SCALE entry!   (max<min)")});
        QCOMPARE(Stored("fft.x_auto"), 0);
        // The minimum of 2 is stored scaled by 100.
        QCOMPARE(Stored("fft.x_min"), 200);

        // Y axis: a typing error names the spectrum, then a manual power range.
        prompts->messages.clear();
        // The power spectrum is selected first so that the Y dialog's third group, index 2, is the
        // power range the message names.
        Act(fft, "sbP")->trigger();
        prompts->dialogActions << [](QDialog& d) {
            auto& dlg = static_cast<mirel::app::TYScSpectForm&>(d);
            dlg.Groups[2].automatic->setChecked(false);
            // The first OK fails to parse "x" as the maximum. The same dialog is then corrected
            // and accepted without a Retry.
            dlg.Groups[2].max->setText(QStringLiteral("x"));
            dlg.OKBtnClick();
            dlg.Groups[2].max->setText(QStringLiteral("500"));
            dlg.Groups[2].min->setText(QStringLiteral("0"));
            dlg.OKBtnClick();
            return dlg.result();
        };
        Act(fft, "sbYscale")->trigger();
        QCOMPARE(prompts->messages, QStringList{QString::fromUtf8(
                                        "Invalid Power Spectrun MAXIMUM entry! (0–100000000000)")});
        QCOMPARE(Stored("fft.y_auto_power"), 0);
        // The manual range reaches the chart at once: the upper limit of 500 is set on the Y axis.
        QCOMPARE(fft->Chart()->yAxis->range().upper, 500.0);
    }

    void arOrderUnitsAxisAndFiles() {
        LoadFixture();
        auto* ar = Open<mirel::app::TARAnForm>(AnalysisKind::kAR);
        QVERIFY(ar);
        // Unlike the FFT, the AR model uses all 2048 samples, and it evaluates the spectrum on
        // 25000 grid points.
        QCOMPARE(ar->Run().modelledCount, 2048);
        QCOMPARE(ar->Run().gridCount, 25000);
        // Changing the spin box alone reruns the model and stores the order, with no dialog
        // involved.
        ar->OrderSpin()->setValue(16);
        QCOMPARE(ar->Run().settings.order, 16);
        QCOMPARE(Stored("ar.order"), 16);
        prompts->dialogActions << [](QDialog& d) {
            auto& dlg = static_cast<mirel::app::TSmDlgForm&>(d);
            dlg.IndexEdit->setText(QStringLiteral("24"));
            dlg.OKBtnClick();
            return dlg.result();
        };
        // The order dialog reuses the smoothing dialog class under the title "Model Order". The
        // value of 24 flows back into the spin box and the run.
        ar->SetOrderClick();
        QCOMPARE(prompts->dialogTitles.last(), QStringLiteral("Model Order"));
        QCOMPARE(ar->OrderSpin()->value(), 24);
        QCOMPARE(ar->Run().settings.order, 24);

        const QString nuBefore = ar->Value(QStringLiteral("LF/(LF+HF):"));
        // sbNU switches to normalized units.
        Act(ar, "sbNU")->trigger();
        QCOMPARE(Stored("ar.normalized"), 1);
        QCOMPARE(ar->Value(QStringLiteral("LF/(LF+HF):")), nuBefore);  // ratios keep

        // Y axis: max < min with Retry, then automatic.
        prompts->retry << true;
        prompts->dialogActions << [](QDialog& d) {
            auto& dlg = static_cast<mirel::app::TYScARForm&>(d);
            dlg.Normalized.automatic->setChecked(false);
            dlg.Normalized.min->setText(QStringLiteral("5"));
            dlg.Normalized.max->setText(QStringLiteral("1"));
            dlg.OKBtnClick();
            return dlg.result();
        };
        prompts->dialogActions << [](QDialog& d) {
            auto& dlg = static_cast<mirel::app::TYScARForm&>(d);
            dlg.Normalized.automatic->setChecked(true);
            dlg.OKBtnClick();
            return dlg.result();
        };
        Act(ar, "sbYscale")->trigger();
        QCOMPARE(prompts->messages,
                 QStringList{QStringLiteral("Invalid Spectrum SCALE entry!   (max<min)")});
        QCOMPARE(Stored("ar.nu_y_auto"), 1);

        const QByteArray density = SaveResult(ar, QStringLiteral("ar.txt"), 1);
        QVERIFY(density.startsWith("P Autoregressive Spectrum\r\nof WAVES.LDF"));
        QVERIFY(density.contains("Freq.(Hz)  Normalized units(n.u.)"));
        QCOMPARE(Stored("ar.save_kind"), 1);
        const QByteArray bare = SaveResult(ar, QStringLiteral("ar-bare.txt"), 3);
        // Save kind 3 writes the values without the "P " header lines that kinds 1 and 2 start
        // with.
        QVERIFY(!bare.isEmpty() && !bare.startsWith("P "));
        QCOMPARE(Stored("ar.save_kind"), 3);
    }

    void bandTableBelowTheChartAndCursorReadout() {
        LoadFixture();
        // Band areas are switched off before the window opens, so the chart shows no area shading
        // during the geometry checks.
        Store("spectra.show_areas", 0);
        auto* fft = Open<mirel::app::TFFTAnForm>(AnalysisKind::kFFT);
        QVERIFY(fft);
        // Widget geometry and visibility only hold real values once the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // The table hides no part of the spectrum: it sits in a dock below the chart.
        mirel::app::ResultsGrid* grid = fft->Grid();
        auto* dock = fft->findChild<QDockWidget*>(QStringLiteral("ResultsDock"));
        QVERIFY(dock && dock->isVisible() && grid->isVisible());
        QCOMPARE(fft->dockWidgetArea(dock), Qt::BottomDockWidgetArea);
        QVERIFY(dock->features() & QDockWidget::DockWidgetMovable);
        // Both rectangles are mapped into the FFT window's coordinates, so they can be compared
        // directly.
        const QRect chartRect(fft->Chart()->mapTo(fft, QPoint(0, 0)), fft->Chart()->size());
        const QRect gridRect(grid->mapTo(fft, QPoint(0, 0)), grid->size());
        QVERIFY(!chartRect.intersects(gridRect));
        QVERIFY(gridRect.top() >= chartRect.bottom());
        // sbRes toggles the results dock, hiding it and then showing it again.
        Act(fft, "sbRes")->trigger();
        QVERIFY(!dock->isVisible());
        Act(fft, "sbRes")->trigger();
        QVERIFY(dock->isVisible());
        // At 800 x 600 the tool bar wraps: every button stays on the window.
        form->resize(800, 600);
        // Processing events lets the tool bars lay out again at the new size before the buttons
        // are checked.
        QApplication::processEvents();
        int rows = 0;
        for (QToolBar* bar : fft->findChildren<QToolBar*>()) {
            if (!bar->isVisible()) continue;
            ++rows;
            for (QAction* a : bar->actions()) {
                QWidget* button = bar->widgetForAction(a);
                QVERIFY2(button && button->isVisible(), qPrintable(a->text()));
            }
        }
        // The buttons no longer fit on one bar, so they should spread over at least two visible
        // tool bar rows.
        QVERIFY(rows >= 2);
        QVERIFY(Act(fft, "sbXscale")->isEnabled());

        QCustomPlot* chart = fft->Chart();
        const QRect plot = chart->axisRect()->rect();
        // The hover point lies a tenth of the way across the plot and halfway down. On this linear
        // frequency axis its frequency is above zero.
        const QPoint at(plot.left() + plot.width() / 10, plot.center().y());
        QMouseEvent hover(QEvent::MouseMove, at, chart->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        // A move event sent straight to the chart drives the cursor read-out without real mouse
        // input.
        QApplication::sendEvent(chart, &hover);
        QVERIFY(fft->Value(QStringLiteral("Frequency")).toDouble() > 0.0);
        QVERIFY(!fft->Value(QStringLiteral("Spec. Density")).isEmpty());
    }

    void switchRulesForShortRanges() {
        LoadFixture();
        // The FFT needs more than the 30 samples in this 3 s range, so the switch is refused and
        // no analysis window opens.
        mirel::timediagram::ZoomToTimes(state->recording, 0.0, 3.0);  // 30 samples
        form->SwitchTo(AnalysisKind::kFFT);
        QVERIFY(!form->Analysis());
        QCOMPARE(prompts->messages.last(),
                 QStringLiteral("Selected file is too short for FFT Analysis!"));
        mirel::timediagram::ZoomToTimes(state->recording, 0.0, 5.0);  // 50 samples
        form->SwitchTo(AnalysisKind::kFFT);
        QVERIFY(form->Analysis());
        // AR needs more samples than FFT: 50 samples are enough for FFT but not for AR.
        form->SwitchTo(AnalysisKind::kAR);
        QCOMPARE(prompts->messages.last(),
                 QStringLiteral("Selected file is too short for AR Analysis!"));
        // A refused switch leaves the FFT window that was already open in place.
        QVERIFY(dynamic_cast<mirel::app::TFFTAnForm*>(form->Analysis()));
    }
};

QTEST_MAIN(SpectrumWindowsTest)
#include "spectrum_windows_test.moc"
