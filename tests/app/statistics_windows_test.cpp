// The statistics windows opened from the main window: values, toggles, modes, the t-test,
// dialogs and result files.

#include <qcustomplot.h>
#include <QFile>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/shell/main_form.h"
#include "app/shell/registry.h"
#include "app/shell/startup.h"
#include "app/statistics/hist_form.h"
#include "app/statistics/seg_stat_form.h"
#include "app/statistics/stat_dialogs.h"
#include "app/statistics/stat_form.h"
#include "app/statistics/trend_form.h"
#include "app/widgets/numeric_edit.h"
#include "app/widgets/value_panel.h"
#include "core/files/ldf_writer.h"
#include "main_window_fixture.h"

using mirel::app::AnalysisKind;
using mirel::app::TMainForm;
using mirel::test::Act;
using mirel::test::ScriptedPrompts;

// Each slot builds on a small step recording and checks the Statistics, Segmented, Trend and
// Histogram windows through scripted prompts. Decimal options are stored scaled: a class interval
// of 5 is stored as 50000.
class StatisticsWindowsTest : public QObject, public mirel::test::MainWindowFixture {
    Q_OBJECT

private:
    // 40 samples at 0.5 s: segments of 5 s hold 0/1, 10/11, 20/21, 30/31 alternately.
    void LoadFixture() {
        std::vector<float> v(40);
        // Integer division i / 10 * 10 gives 0, 10, 20 or 30 for each block of ten samples, and i
        // % 2 adds 0 or 1 in turn. Each segment mean is therefore 0.5, 10.5, 20.5 or 30.5, and the
        // overall mean is 15.5.
        for (int i = 0; i < 40; ++i) v[size_t(i)] = float(i / 10 * 10 + i % 2);
        const QString path = dir->filePath(QStringLiteral("steps.ldf"));
        mirel::files::WriteLdf(path.toStdString(), 1.0f, 0.5f, v);
        // The segment length is stored and ReadOptions is called before loading, so 5 s segments
        // of 10 samples each apply to this recording.
        Store("segments.length", 5);
        form->ReadOptions();
        QVERIFY(form->LoadFile(path));
    }

private slots:
    void init() {
        Prepare();
        Start(QSize(1100, 700));
    }
    void cleanup() { Finish(); }

    void statisticsWindowShowsValuesAndDecimalPlaces() {
        LoadFixture();
        auto* stat = Open<mirel::app::TStatForm>(AnalysisKind::kStatistics);
        QVERIFY(stat);
        // While the Statistics window is open, the main tool bar is hidden. Returning to the time
        // diagram enables it again.
        QVERIFY(!form->Actions().ToolBar->isVisible());
        // Without a chart there is no picture, clipboard copy or slide to offer.
        for (const char* name : {"SaveAsBMP1", "CopytoClipboard1", "PrintSlideItem"}) {
            QVERIFY2(!Act(stat, name)->isVisible(), name);
        }
        QCOMPARE(stat->Value(QStringLiteral("No. of Samples")), QStringLiteral("40"));
        QCOMPARE(stat->Value(QStringLiteral("No. of Segments")), QStringLiteral("4"));
        QCOMPARE(stat->Value(QStringLiteral("Maximum")), QStringLiteral("31.00"));
        prompts->dialogActions << [](QDialog& d) {
            auto& dlg = static_cast<mirel::app::TStatDlgForm&>(d);
            // A basic value of 11 is outside 0–10 and gets exactly one message. The second OK sets
            // the basic value to 0 and the extended value to 1.
            dlg.BasicEdit->setText(QStringLiteral("11"));
            dlg.OKBtnClick();  // refused
            dlg.BasicEdit->setText(QStringLiteral("0"));
            dlg.ExtendedEdit->setText(QStringLiteral("1"));
            dlg.OKBtnClick();
            return dlg.result();
        };
        Act(stat, "DecimalPlaces1")->trigger();
        QCOMPARE(prompts->messages, QStringList{QString::fromUtf8("Invalid entry! (0–10)")});
        // With 0 basic decimals, the maximum reads 31 instead of 31.00.
        QCOMPARE(stat->Value(QStringLiteral("Maximum")), QStringLiteral("31"));
        QCOMPARE(Stored("stat.decimals_extended"), 1);
        const QByteArray file = SaveResult(stat, QStringLiteral("stat.txt"));
        QVERIFY(file.startsWith("SUMMARY STATISTICS\r\n"));
        // The file shows the mean with one decimal place, as 15.5.
        QVERIFY(file.contains("  Mean             =               15.5 PU\r\n"));
        Act(stat, "sbTD")->trigger();
        // sbTD closes the analysis window and goes back to the time diagram.
        QVERIFY(!form->Analysis());
        QVERIFY(form->Actions().ToolBar->isEnabled());
    }

    void segmentedStatisticsTTestAndMeasurement() {
        LoadFixture();
        auto* seg = Open<mirel::app::TSegStatForm>(AnalysisKind::kSegmented);
        QVERIFY(seg);
        QCOMPARE(seg->Value(QStringLiteral("No. of Segments")), QStringLiteral("4"));
        // Toggles write their flags back.
        Act(seg, "sbSTD")->trigger();
        QCOMPARE(Stored("segstat.show_sd"), 0);
        Act(seg, "sbSTDItem")->trigger();
        QCOMPARE(Stored("segstat.show_sd"), 1);

        QCustomPlot* chart = seg->Chart();
        const QVector<QPointF> points = seg->SegmentPoints();
        QCOMPARE(points.size(), 4);
        // Maps a data point to chart pixels, so the mouse handlers can be called as if the pointer
        // were over that segment's point.
        auto at = [chart](const QPointF& p) {
            return QPointF(chart->xAxis->coordToPixel(p.x()), chart->yAxis->coordToPixel(p.y()));
        };
        auto move = [&](int segment) {
            QMouseEvent e(QEvent::MouseMove, at(points[segment]),
                          chart->mapToGlobal(at(points[segment])), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
            seg->Chart1MouseMove(&e);
        };
        // The press carries no position. Which segment is picked depends on the last move, which
        // is why every press below follows a move.
        auto press = [&](Qt::MouseButton button) {
            QMouseEvent e(QEvent::MouseButtonPress, QPointF(), QPointF(), button, button,
                          Qt::NoModifier);
            seg->Chart1MouseDown(&e);
        };
        Act(seg, "sbValues")->trigger();
        // While values are being measured, the t-test button stays disabled.
        QVERIFY(!Act(seg, "sbtTest")->isEnabled());
        move(2);
        QCOMPARE(seg->NearestIndex(), 2);
        QCOMPARE(seg->Value(QStringLiteral("Mean Value")), QStringLiteral("20.5000"));
        // Segment 2, counted from 0, covers 10–15 s. The read-out time of 12.5 s is its middle.
        QCOMPARE(seg->Value(QStringLiteral("Time")), QStringLiteral("12.500"));
        Act(seg, "sbValues")->trigger();

        Act(seg, "sbtTest")->trigger();
        move(0);
        // The left button picks the first group at segment 0. The right button at segment 2 picks
        // the second group, and only after that is the t-test shown.
        press(Qt::LeftButton);
        QVERIFY(!form->Memory().ttest.shown);
        move(2);
        press(Qt::RightButton);
        QVERIFY(form->Memory().ttest.shown);
        // Each segment holds ten values alternating 0 and 1 around a mean of 0.5. The squared
        // deviations sum to 2.5, and 2.5 / 9 gives sd ≈ 0.527. T = −20 / √(2 × 0.2778 / 10) ≈
        // −84.85.
        const double sd = std::sqrt(10 * 0.25 / 9);  // every segment: 0/1 alternating
        QCOMPARE(seg->Value(QStringLiteral("T value")),
                 QString::number((0.5 - 20.5) / std::sqrt(2 * sd * sd / 10), 'f', 6));
        Act(seg, "sbtTest")->trigger();
        const QByteArray file = SaveResult(seg, QStringLiteral("seg.txt"));
        // The groups are written one-based, so segments 0 and 2 appear as 1 and 3.
        QVERIFY(file.contains("  Group 1         = 1\r\n  Group 2         = 3\r\n"));
        // The t-test state outlives the window, but not a return to the time diagram.
        form->SwitchTo(AnalysisKind::kSegmented);
        QVERIFY(form->Memory().ttest.shown);
        Act(form->Analysis(), "sbTD")->trigger();
        QVERIFY(!form->Memory().ttest.shown);
    }

    void aTTestDoesNotOutliveItsRecording() {
        LoadFixture();
        form->SwitchTo(AnalysisKind::kSegmented);
        // The t-test state is set directly on the program memory, without any clicks.
        form->Memory().ttest = mirel::statistics::TTestState{true, 1, 2, 4.5};
        form->SwitchTo(AnalysisKind::kStatistics);
        QVERIFY(form->Memory().ttest.shown);  // kept while switching windows
        // Loading a different recording clears the t-test.
        QVERIFY(form->LoadFile(QStringLiteral(MIREL5_FIXTURES) +
                               QStringLiteral("/labchart_bp_0.1s.ldf")));
        QVERIFY(!form->Memory().ttest.shown);
        form->SwitchTo(AnalysisKind::kSegmented);
        QVERIFY(SaveResult(form->Analysis(), QStringLiteral("other.txt"))
                    .contains("t-test was not performed"));
        // A new range forgets it too.
        form->Memory().ttest.shown = true;
        // The flag is raised again after this call, so the final check tests Unzoom1Click alone.
        form->Timedomainplot1Click();
        form->Memory().ttest.shown = true;
        form->Unzoom1Click();
        QVERIFY(!form->Memory().ttest.shown);
    }

    void segmentedStatisticsWithoutWholeSegments() {
        LoadFixture();
        // 60 s is more than the 20 s of this 40-sample recording.
        Store("segments.length", 60);  // longer than the recording: no segments
        form->ReadOptions();
        // The tool bar button is disabled, but the menu item still opens the window.
        QVERIFY(!form->Actions().AnalysisOf(AnalysisKind::kSegmented).button->isEnabled());
        form->Actions()
            .AnalysisOf(AnalysisKind::kSegmented)
            .item->trigger();  // the menu item stays usable
        auto* seg = dynamic_cast<mirel::app::TSegStatForm*>(form->Analysis());
        QVERIFY(seg);
        QCOMPARE(seg->Value(QStringLiteral("No. of Segments")), QStringLiteral("0"));
        QVERIFY(seg->SegmentPoints().isEmpty());
        Act(seg, "sbtTest")->trigger();
        // A press with no segment points has to leave the window working; the report is still
        // written afterwards.
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        seg->Chart1MouseDown(&e);
        Act(seg, "sbtTest")->trigger();
        const QByteArray file = SaveResult(seg, QStringLiteral("empty.txt"));
        // The report ends with the header of the confidence interval column and an empty row.
        QVERIFY(file.endsWith("99% Conf.I.\r\n  \r\n"));
        // From the Statistics window: the same enabling, and the main window keeps its size.
        form->Actions().AnalysisOf(AnalysisKind::kStatistics).item->trigger();
        // With no segments, the error bar toggle is disabled in the Statistics window too.
        QVERIFY(!Act(form->Analysis(), "sbEBars")->isEnabled());
        const QSize size = form->size();
        // StatGraph1 switches to the Segmented window. The main window size is compared after
        // events have run.
        Act(form->Analysis(), "StatGraph1")->trigger();
        QVERIFY(dynamic_cast<mirel::app::TSegStatForm*>(form->Analysis()));
        QApplication::processEvents();
        QCOMPARE(form->size(), size);
    }

    void trendWindowFitsAndReadsSegments() {
        LoadFixture();
        auto* trend = Open<mirel::app::TTrendForm>(AnalysisKind::kTrend);
        QVERIFY(trend);
        QVERIFY(Act(trend, "SaveAsBMP1")->isVisible());
        // The trend window has a chart, so the picture action is visible and carries its own
        // caption.
        QCOMPARE(Act(trend, "SaveAsBMP1")->text(), QStringLiteral("Save P&icture..."));
        QCOMPARE(trend->Result().M, 3);
        // sbZoomed is enabled only when the recording is zoomed.
        QVERIFY(!Act(trend, "sbZoomed")->isEnabled());  // not zoomed
        const int listed = trend->Chart()->legend->itemCount();
        // sbCel hides the whole-recording series and stores 0 for it. The legend should then lose
        // exactly one entry.
        Act(trend, "sbCel")->trigger();
        QCOMPARE(Stored("trend.show_whole"), 0);
        // The legend lists the shown series only.
        QCOMPARE(trend->Chart()->legend->itemCount(), listed - 1);
        for (int i = 0; i < trend->Chart()->legend->itemCount(); ++i) {
            auto* item = qobject_cast<QCPPlottableLegendItem*>(trend->Chart()->legend->item(i));
            QVERIFY(item && item->plottable()->visible());
        }
        Act(trend, "sbValues")->trigger();
        // points[1] is the second measurement point, which the read-out reports as segment 2.
        const QVector<QPointF> points = trend->MeasurementPoints();
        QCustomPlot* chart = trend->Chart();
        const QPointF pixel(chart->xAxis->coordToPixel(points[1].x()),
                            chart->yAxis->coordToPixel(points[1].y()));
        QMouseEvent e(QEvent::MouseMove, pixel, chart->mapToGlobal(pixel), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
        trend->Chart1MouseMove(&e);
        QCOMPARE(trend->Value(QStringLiteral("Segment")), QStringLiteral("2"));
        // Saving is disabled while values are being measured, so measuring is turned off before
        // SaveResult.
        QVERIFY(!Act(trend, "SbSaveAs")->isEnabled());  // while measuring
        Act(trend, "sbValues")->trigger();
        const QByteArray file = SaveResult(trend, QStringLiteral("trend.txt"));
        QVERIFY(file.startsWith("TREND ANALYSIS\r\n"));
        // Segment 4 spans 15 s to 20 s, and that row should appear exactly once.
        QCOMPARE(file.count("\r\n  4     15        20"), 1);
    }

    void aValuePanelNeverNarrowsAsValuesChange() {
        mirel::format::ValueSheet sheet;
        sheet.Add("v", "Value", "PU", "1");
        mirel::app::ValuePanel panel(sheet, {});
        // The panel is measured with a one-character value, then with a long one, then with a
        // short one again. Its width may grow but must not shrink.
        const int narrow = panel.sizeHint().width();
        sheet.rows[0].text = "123456789.123456";
        panel.Show(sheet);
        const int wide = panel.sizeHint().width();
        QVERIFY(wide > narrow);
        sheet.rows[0].text = "2";
        panel.Show(sheet);
        QCOMPARE(panel.sizeHint().width(), wide);
    }

    void histogramStairsRiseBeforeTheyRunAcross() {
        mirel::statistics::HistogramResult h;
        h.classInterval = 1;
        h.classCount = 3;
        // Three classes have four centres listed, one more than classCount.
        h.centres = {0, 1, 2, 3};
        h.n = 4;
        // These fractions times n = 4 give class counts of 1, 2 and 1.
        h.counts = {0.25, 0.5, 0.25};
        const auto stairs = mirel::app::HistogramLine(h, true);
        // With stairs on, the keys are the class edges, each centre minus half the interval: 0 −
        // 0.5 = −0.5 up to 2.5. The values start at 0 and then follow the counts.
        QCOMPARE(stairs.keys, (QVector<double>{-0.5, 0.5, 1.5, 2.5}));
        QCOMPARE(stairs.values, (QVector<double>{0, 1, 2, 1}));
        // Without stairs, only the first classCount centres are used as keys.
        QCOMPARE(mirel::app::HistogramLine(h, false).keys, (QVector<double>{0, 1, 2}));
    }

    void histogramLabelsNearTheAxisEndStayInside() {
        // Skewed values: the mean - SD marker stands just right of the lowest class.
        std::vector<float> v(100);
        // The integer division k * k / 100 gives values from 0 up to 98. Most of them are small,
        // which pulls mean − SD close to the lowest class.
        for (int k = 0; k < 100; ++k) v[size_t(k)] = float(k * k / 100);
        const QString path = dir->filePath(QStringLiteral("skewed.ldf"));
        mirel::files::WriteLdf(path.toStdString(), 1.0f, 0.5f, v);
        QVERIFY(form->LoadFile(path));
        auto* hist = Open<mirel::app::THistForm>(AnalysisKind::kHistogram);
        QVERIFY(hist);
        QCustomPlot* chart = hist->Chart();
        QMap<QString, Qt::Alignment> alignment;
        for (int i = 0; i < chart->itemCount(); ++i) {
            if (auto* label = qobject_cast<QCPItemText*>(chart->item(i))) {
                alignment[label->text()] = label->positionAlignment();
            }
        }
        // The −SD label is aligned to the left so it stays inside the axis. The +SD label, away
        // from the edge, stays centred.
        QVERIFY(alignment.value(QStringLiteral("-STd. Dev.")) & Qt::AlignLeft);
        QVERIFY(alignment.value(QStringLiteral("+STd. Dev.")) & Qt::AlignHCenter);
    }

    void histogramClassIntervalAndViews() {
        LoadFixture();
        auto* hist = Open<mirel::app::THistForm>(AnalysisKind::kHistogram);
        QVERIFY(hist);
        QCOMPARE(hist->Result().classInterval, 1.0);
        prompts->dialogActions << [](QDialog& d) {
            auto& dlg = static_cast<mirel::app::TBarDlgForm&>(d);
            dlg.BarEdit->setText(QStringLiteral("0.00005"));
            // 0.00005 is below the 0.0001–10000 range and gets exactly one message. The second OK
            // sets the class interval to 5.
            dlg.OKBtnClick();  // below the catalogue's 0.0001, as in the batch tool: refused
            dlg.BarEdit->setText(QStringLiteral("5"));
            dlg.OKBtnClick();
            return dlg.result();
        };
        Act(hist, "sbTseg")->trigger();
        QCOMPARE(prompts->messages,
                 QStringList{QString::fromUtf8("Invalid entry! (0.0001–10000 PU)")});
        // The interval of 5 is stored scaled by 10000.
        QCOMPARE(Stored("hist.class_interval"), 50000);
        QCOMPARE(hist->Value(QStringLiteral("Class Interval")), QStringLiteral("5.0000"));
        QCOMPARE(hist->Result().classCount, 7);  // centres 0 .. 30 by 5: 30 and 31 are counted
        Act(hist, "None")->trigger();
        // The None view hides both the bars and the line.
        QVERIFY(!hist->View().bars && !hist->View().line);
        Act(hist, "sbGaussPlot")->trigger();
        QCOMPARE(Stored("hist.show_gauss"), 0);
        Act(hist, "sbTable")->trigger();
        QVERIFY(hist->Table()->isVisible());
        // Row 0 of the table holds the column headers.
        QCOMPARE(hist->Table()->item(0, 1)->text(), QStringLiteral("Quantity"));
        const QByteArray file = SaveResult(hist, QStringLiteral("hist.txt"));
        QVERIFY(file.contains("No. of Bars = 7\r\n"));
        // The table flag lives on in the program state.
        form->SwitchTo(AnalysisKind::kHistogram);
        // Reopening the histogram window keeps the table flag that was set in program memory.
        QVERIFY(form->Memory().histogramTableShown);
    }
};

QTEST_MAIN(StatisticsWindowsTest)
#include "statistics_windows_test.moc"
