// Each analysis window's Save As file is byte for byte the file mirel5-batch writes for
// the same recording, range and settings folder.

#include <QLocale>
#include <QProcess>
#include <QtTest>

#include "app/analysis/analysis_form.h"
#include "app/shell/window_table.h"
#include "core/analysis/analyses.h"
#include "core/config/config_files.h"
#include "core/config/settings_catalogue.h"
#include "core/timediagram/markers.h"
#include "tests/app/main_window_fixture.h"

using mirel::test::Act;

class BatchEquivalenceTest : public QObject, public mirel::test::MainWindowFixture {
    Q_OBJECT

private:
    // A settings folder (the program folder) with the given stored values.
    void WriteSettings(const QList<QPair<const char*, int>>& stored) {
        mirel::config::ConfigStore store = mirel::config::FactorySettings();
        for (const auto& [name, value] : stored) store.Set(mirel::config::Setting(name), value);
        mirel::config::SaveSettings(store, dir->path().toStdString());
        mirel::config::SaveSystemSettings(store, dir->path().toStdString());
    }

    QByteArray Saved(const QString& name) { return SaveResult(form->Analysis(), name); }

    QByteArray Batch(const QString& command, const QString& recording, const QStringList& range) {
        const QString out = dir->filePath(command + QStringLiteral("-batch.txt"));
        QProcess batch;
        batch.start(QStringLiteral(MIREL5_BATCH),
                    QStringList{command, recording, QStringLiteral("--settings"), dir->path(),
                                QStringLiteral("-o"), out} +
                        range);
        if (!batch.waitForFinished(60000) || batch.exitCode() != 0) {
            qWarning("%s", batch.readAllStandardError().constData());
            return {};
        }
        QFile file(out);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void init() { Prepare(); }
    void cleanup() { Finish(); }

    void windowsWriteWhatTheBatchToolWrites_data() {
        QTest::addColumn<int>("basic");
        QTest::addColumn<int>("extended");
        QTest::addColumn<bool>("zoomed");
        QTest::newRow("factory decimals, whole recording") << 2 << 4 << false;
        QTest::newRow("decimals out of range, zoomed") << 12 << -3 << true;
    }

    void windowsWriteWhatTheBatchToolWrites() {
        QFETCH(int, basic);
        QFETCH(int, extended);
        QFETCH(bool, zoomed);
        WriteSettings({{"stat.decimals_basic", basic},
                       {"stat.decimals_extended", extended},
                       {"segments.length", 5},
                       {"hist.class_interval", 25000}});
        Start();
        const QString recording =
            QStringLiteral(MIREL5_FIXTURES) + QStringLiteral("/labchart_bp_0.1s.ldf");
        QVERIFY(form->LoadFile(recording));
        QStringList range;
        if (zoomed) {
            mirel::timediagram::ZoomToTimes(state->recording, 10, 30);
            range = {QStringLiteral("--from"), QStringLiteral("10"), QStringLiteral("--to"),
                     QStringLiteral("30")};
        }
        // Every analysis of the table with a window, where it opens on this recording.
        for (const mirel::analysis::AnalysisDescriptor& a : mirel::analysis::Analyses()) {
            QVERIFY2(mirel::app::AnalysisWindow(a.kind), a.command);
            if (a.refusal && a.refusal(state->recording, false)) continue;
            form->SwitchTo(a.kind);
            QVERIFY2(form->Analysis(), a.command);
            const QString command = QString::fromLatin1(a.command);
            const QByteArray window = Saved(command + QStringLiteral(".txt"));
            QVERIFY2(!window.isEmpty(), a.command);
            QCOMPARE(window, Batch(command, recording, range));
        }
        QFile trend(dir->filePath(QStringLiteral("trend.txt")));
        QVERIFY(trend.open(QIODevice::ReadOnly));
        QCOMPARE(trend.readAll().contains("    10.000    30.000"), zoomed);  // the range's fit
    }

    // The occlusion response of the markers: the file states the times it used, and those
    // times given to the batch tool give the same file, byte for byte.
    void occlusionWindowWritesWhatTheBatchToolWrites() {
        WriteSettings({});
        Start();
        const QString recording =
            QStringLiteral(MIREL5_SAMPLES_DIR) + QStringLiteral("/flowmotion_full_0.1s.ldf");
        QVERIFY(form->LoadFile(recording));
        mirel::timediagram::PlaceMarker(state->recording, 1, 2101.1);
        mirel::timediagram::PlaceMarker(state->recording, 2, 2400.3);
        form->SwitchTo(mirel::analysis::AnalysisKind::kPorh);
        QVERIFY(form->Analysis());
        const QByteArray window = Saved(QStringLiteral("porh.txt"));
        const auto time = [&window](const char* name) {
            const qsizetype at = window.indexOf(name);
            const qsizetype from = window.indexOf("= ", at) + 2;
            return QString::fromLatin1(window.mid(from, window.indexOf(" s", from) - from));
        };
        const QString times = time("Occlusion from") + "," + time("Occlusion to");
        QVERIFY2(times.startsWith(QStringLiteral("2101.1")), qPrintable(times));
        QCOMPARE(window,
                 Batch(QStringLiteral("porh"), recording, {QStringLiteral("--occlusion"), times}));
    }

    // The real reperfusion recording as recorded (MATLAB, irregular 15 Hz time column)
    // with the reperfusion model normalisation: both result files, byte for byte.
    void flowmotionWindowWritesWhatTheBatchToolWrites() {
        WriteSettings({{"flowmotion.normalization", 2}});
        Start();
        const QString recording =
            QStringLiteral(MIREL5_FIXTURES) + QStringLiteral("/ExampleReperfusion.mat");
        // The channel dialog's proposal, the batch tool's choice: the flux on its time column.
        prompts->dialogActions << [](QDialog&) { return int(QDialog::Accepted); };
        QVERIFY(form->LoadFile(recording));
        form->SwitchTo(mirel::analysis::AnalysisKind::kFlowmotion);
        QVERIFY(form->Analysis());
        const QByteArray window = Saved(QStringLiteral("flowmotion.txt"));
        QVERIFY(window.contains("  Normalisation = reperfusion model\r\n"));
        QCOMPARE(window, Batch(QStringLiteral("flowmotion"), recording, {}));
        QCOMPARE(SaveResult(form->Analysis(), QStringLiteral("spectrum.txt"), 2),
                 Batch(QStringLiteral("flowmotion"), recording, {QStringLiteral("--spectrum")}));
    }
};

QTEST_MAIN(BatchEquivalenceTest)
#include "batch_equivalence_test.moc"
