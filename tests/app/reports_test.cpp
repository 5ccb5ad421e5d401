// Printed reports: the page list rules, each window's report rendered to PDF and read back
// as text, the two-page split, printing through the print dialog and the preview.

#include <qcustomplot.h>

#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QStatusBar>
#include <QtTest>
#include <cmath>

#include "app/analysis/analysis_form.h"
#include "app/reports/report.h"
#include "app/reports/report_painter.h"
#include "core/files/ldf_writer.h"
#include "main_window_fixture.h"

using mirel::app::AnalysisKind;
using mirel::test::Act;
namespace reports = mirel::app::reports;

namespace {

// The text of a PDF, as pdftotext reads it (pages separated by form feeds).
QString PdfText(const QString& path) {
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!tool.waitForFinished(30000)) return {};
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// The right edge of the first word `word` on the PDF's first page, in points.
double WordRight(const QString& path, const QString& word) {
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    if (!tool.waitForFinished(30000)) return -1;
    const QString html = QString::fromUtf8(tool.readAllStandardOutput());
    const QRegularExpression pattern(
        QStringLiteral("xMax=\"([0-9.]+)\"[^>]*>%1</word>").arg(QRegularExpression::escape(word)));
    const QRegularExpressionMatch match = pattern.match(html);
    return match.hasMatch() ? match.captured(1).toDouble() : -1;
}

int PdfPages(const QString& path) {
    return int(PdfText(path).count(QChar('\f')));
}

}  // namespace

class ReportsTest : public QObject, public mirel::test::MainWindowFixture {
    Q_OBJECT

private:
    // `n` samples at 0.5 s of a slow wave; 5 s segments.
    void LoadFixture(int n) {
        std::vector<float> v(size_t(n), 0.0f);
        for (int i = 0; i < n; ++i) v[size_t(i)] = float(100 + 20 * std::sin(0.05 * i) + i % 3);
        const QString path = dir->filePath(QStringLiteral("rec01.ldf"));
        mirel::files::WriteLdf(path.toStdString(), 1.0f, 0.5f, v);
        Store("segments.length", 5);
        form->ReadOptions();
        QVERIFY(form->LoadFile(path));
    }

    QString Render(const reports::Report& report, const QString& name) {
        const QString path = dir->filePath(name);
        reports::SaveReportPdf(report, path, QDateTime(QDate(2026, 1, 2), QTime(3, 4)));
        return path;
    }

private slots:
    void init() {
        Prepare();
        Start(QSize(1100, 700));
    }
    void cleanup() { Finish(); }

    void pageRangesAndCopies() {
        reports::Report report;
        for (const char* label : {"one", "two", "three"})
            report.pages.push_back({QString::fromLatin1(label), {}});
        const auto labels = [](const reports::Report& r) {
            QStringList out;
            for (const auto& page : r.pages) out << page.label;
            return out;
        };
        QCOMPARE(labels(reports::PrintedPages(report, 2, 3, 2)),
                 (QStringList{"two", "three", "two", "three"}));
        QCOMPARE(labels(reports::PrintedPages(report, 0, 0, 1)),
                 (QStringList{"one", "two", "three"}));
        QCOMPARE(labels(reports::ExtractReportPages(report, 3, 9)), QStringList{"three"});
        QVERIFY(reports::MergeReportFiles({}).pages.empty());
    }

    void everyWindowsReportReadsBack() {
        LoadFixture(200);  // 100 s: 20 segments of 5 s
        const QString diagram = PdfText(Render(form->BuildReport(), QStringLiteral("td.pdf")));
        QVERIFY2(diagram.contains(QStringLiteral("TIME DIAGRAM")), qPrintable(diagram));
        QVERIFY(diagram.contains(QStringLiteral("Patient Record")));
        QVERIFY(diagram.contains(QStringLiteral("Printed")));
        QVERIFY(diagram.contains(QStringLiteral("Mirel(5) - Mirel5 / Ver.")));
        const std::pair<AnalysisKind, QStringList> windows[] = {
            {AnalysisKind::kStatistics,
             {"SUMMARY STATISTICS", "All Data", "No. of Samples", "File Info"}},
            {AnalysisKind::kSegmented,
             {"SEGMENTED STATISTICS", "SDNN Index", "t-test was not performed"}},
            {AnalysisKind::kTrend, {"TREND ANALYSIS", "Coef. A"}},
            {AnalysisKind::kHistogram, {"HISTOGRAM ANALYSIS", "F(x) Upper", "Variability Index"}},
            {AnalysisKind::kFFT, {"FFT SPECTRUM", "REC01.LDF", "CCV LF=", "max. Freq. (Hz)"}},
            {AnalysisKind::kAR, {"Autoregressive Spectrum", "Power (ms xms)", " LF"}},
            {AnalysisKind::kFlowmotion,
             {"FLOWMOTION (WAVELET)", "Artefacts replaced", "endothelial", "Mean power"}},
        };
        for (const auto& [kind, texts] : windows) {
            form->SwitchTo(kind);
            QVERIFY(form->Analysis());
            const QString path = Render(form->Analysis()->BuildReport(), QStringLiteral("r.pdf"));
            const QString text = PdfText(path);
            for (const QString& t : texts) QVERIFY2(text.contains(t), qPrintable(t + "\n" + text));
            QCOMPARE(PdfPages(path), 1);  // 20 segments still fit on one page
            QVERIFY(!text.contains(QStringLiteral("Page 1/")));
        }
    }

    void valueBlocksLineUpAndCutNothing() {
        reports::Report r;
        r.title = QStringLiteral("VALUES");
        r.recordingName = QStringLiteral("rec01.ldf");
        reports::Page page;
        using Row = reports::ValueBlock::Row;
        const QString name = QStringLiteral("FLOWMOTION_REPERFUSION_0.1S_SUBJECT12.LDF");
        page.elements.push_back(reports::ValueBlock{
            QStringLiteral("Two"),
            {{Row{QStringLiteral("Mean"), QStringLiteral("13.7108"), QStringLiteral("PU")},
              Row{QStringLiteral("Name"), name, {}}},
             {Row{QStringLiteral("Baseline - biological zero"), QStringLiteral("7.2977"),
                  QStringLiteral("PU")}}}});
        page.elements.push_back(reports::ValueBlock{
            QStringLiteral("One"),
            {{Row{QStringLiteral("SDANN"), QStringLiteral("7.1782"), QStringLiteral("PU")}}}});
        r.pages.push_back(page);
        const QString text = PdfText(Render(r, QStringLiteral("values.pdf")));
        QVERIFY2(text.contains(QStringLiteral("Baseline - biological zero")), qPrintable(text));
        QVERIFY2(text.contains(name), qPrintable(text));
        // The values of both blocks end in the same place.
        const QString path = dir->filePath(QStringLiteral("values.pdf"));
        QVERIFY(WordRight(path, QStringLiteral("13.7108")) > 0);
        QVERIFY(std::abs(WordRight(path, QStringLiteral("7.1782")) -
                         WordRight(path, QStringLiteral("13.7108"))) < 0.5);
    }

    // The report lists the range's exclusions and events as the result file does; a long
    // list of stretches is cut short, the summary line and the bridged share stay.
    void eventsOfTheRangeArePrinted() {
        LoadFixture(200);  // 100 s
        using mirel::model::EventKind;
        auto& events = state->recording.Events;
        for (int k = 0; k < 12; ++k)
            events.push_back({5.0 + 5 * k, 6.0 + 5 * k, EventKind::kExcluded, ""});
        events.push_back({70.0, 90.0, EventKind::kPhase, "heating"});
        mirel::model::NormalizeEvents(events);
        const std::pair<AnalysisKind, QStringList> windows[] = {
            {AnalysisKind::kStatistics,
             {"Excluded: 12 stretches", "excluded 5-6 s", "... and 4 more",
              "Event: phase 70-90 s heating"}},
            {AnalysisKind::kFFT, {"Excluded: 12 stretches", "Bridged:"}},
        };
        for (const auto& [kind, texts] : windows) {
            form->SwitchTo(kind);
            QVERIFY(form->Analysis());
            const QString text =
                PdfText(Render(form->Analysis()->BuildReport(), QStringLiteral("e.pdf")));
            for (const QString& t : texts) QVERIFY2(text.contains(t), qPrintable(t + "\n" + text));
            QVERIFY(!text.contains(QStringLiteral("excluded 60-61 s")));  // the ninth is cut
        }
        // The spectrum window says under its panel what it left out and what share it
        // bridged (3 samples of 200 per stretch); so does every other window.
        const auto* label = form->Analysis()->findChild<QLabel*>(QStringLiteral("ExclusionLabel"));
        QVERIFY(label && label->isVisibleTo(form->Analysis()));
        QVERIFY2(label->text().startsWith(QStringLiteral("Excluded: 12 stretches")),
                 qPrintable(label->text()));
        QVERIFY2(label->text().contains(QStringLiteral("Bridged: 18.0 % of the range")),
                 qPrintable(label->text()));
        for (const AnalysisKind kind : {AnalysisKind::kStatistics, AnalysisKind::kTrend,
                                        AnalysisKind::kHistogram, AnalysisKind::kFlowmotion}) {
            form->SwitchTo(kind);
            QVERIFY(form->Analysis());
            const auto* shown =
                form->Analysis()->findChild<QLabel*>(QStringLiteral("ExclusionLabel"));
            QVERIFY2(shown && shown->text().startsWith(QStringLiteral("Excluded: 12 stretches")),
                     qPrintable(QString::number(int(kind))));
        }
    }

    void spectrumReportShowsTheRangeWithTheBlockMarked() {
        LoadFixture(200);  // 100 s; the FFT takes a block of 128 samples, 64 s
        form->SwitchTo(AnalysisKind::kFFT);
        QVERIFY(form->Analysis());
        const reports::Report r = form->Analysis()->BuildReport();
        const auto* diagram = std::get_if<reports::ChartElement>(&r.pages[0].elements[0]);
        QVERIFY(diagram && diagram->chart);
        QCOMPARE(diagram->chart->xAxis->range().upper, 100.0);
        QCOMPARE(diagram->chart->itemCount(), 1);
        auto* block = qobject_cast<QCPItemRect*>(diagram->chart->item(0));
        QVERIFY(block);
        QCOMPARE(block->bottomRight->coords().x(), 64.0);
    }

    void tablesPastTwentyRowsGoToPageTwo() {
        LoadFixture(210);  // 21 segments
        for (const AnalysisKind kind : {AnalysisKind::kSegmented, AnalysisKind::kTrend}) {
            form->SwitchTo(kind);
            const QString path = Render(form->Analysis()->BuildReport(), QStringLiteral("two.pdf"));
            QCOMPARE(PdfPages(path), 2);
            const QStringList pages = PdfText(path).split(QChar('\f'));
            QVERIFY(pages[0].contains(QStringLiteral("Page 1/2")));
            QVERIFY(pages[1].contains(QStringLiteral("Page 2/2")));
            QVERIFY(pages[1].contains(QRegularExpression(QStringLiteral("\\n\\s*21 "))));
        }
    }

    void printAndPreviewGoThroughThePrompts() {
        LoadFixture(210);
        form->SwitchTo(AnalysisKind::kSegmented);
        const QString printed = dir->filePath(QStringLiteral("printed.pdf"));
        prompts->printDialog = [&printed](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printed);
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(2, 2);
            printer.setCopyCount(2);
            return true;
        };
        Act(form->Analysis(), "SbPrint")->trigger();
        QCOMPARE(PdfPages(printed), 2);  // page 2, twice
        QVERIFY(!PdfText(printed).contains(QStringLiteral("Page 1/2")));

        prompts->previewPdf = dir->filePath(QStringLiteral("preview.pdf"));
        Act(form->Analysis(), "sbPreview")->trigger();
        QCOMPARE(prompts->previewTitles.last(), QStringLiteral("SEGMENTED STATISTICS"));
        QCOMPARE(PdfPages(prompts->previewPdf), 1);  // the first page only

        prompts->previewPdf.clear();
        Act(form->Analysis(), "PrintSlideItem")->trigger();
        QCOMPARE(prompts->previewTitles.last(),
                 QStringLiteral("Print Preview / Data File = rec01.ldf"));

        const QString pdf = dir->filePath(QStringLiteral("saved.pdf"));
        prompts->files.enqueue({pdf, 1});
        Act(form->Analysis(), "SaveAsPdf1")->trigger();
        QCOMPARE(PdfPages(pdf), 2);
    }
};

QTEST_MAIN(ReportsTest)
#include "reports_test.moc"
