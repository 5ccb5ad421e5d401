// The Coherence window on two probes sharing a wandering 0.1 Hz rhythm: the run with the
// other probe, the band table, the chooser of the second channel, the result file and the
// report; a recording of one channel is refused.

#include <qcustomplot.h>

#include <QComboBox>
#include <QFile>
#include <QtTest>
#include <cmath>

#include "app/coherence/coherence_form.h"
#include "app/reports/report.h"
#include "app/spectrum/results_grid.h"
#include "main_window_fixture.h"

using mirel::app::AnalysisKind;
using mirel::app::TCoherenceForm;

class CoherenceWindowTest : public QObject, public mirel::test::MainWindowFixture {
    Q_OBJECT

private:
    // 20 min at 0.25 s: two probes with a common rhythm near 0.1 Hz, the second 1.5 s late,
    // and a temperature.
    QString WriteProbes() {
        const QString path = dir->filePath(QStringLiteral("probes.csv"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return {};
        file.write("time,Probe A (PU),Probe B (PU),Temp (degC)\n");
        const auto rhythm = [](double t) {
            return 5 * std::sin(2 * M_PI * 0.1 * t + 2 * std::sin(2 * M_PI * t / 300));
        };
        for (int i = 0; i < 4800; ++i) {
            const double t = (i + 1) * 0.25;
            const double noiseA = std::sin(1.7 * i) * 2, noiseB = std::cos(2.3 * i) * 2;
            file.write(QStringLiteral("%1,%2,%3,%4\n")
                           .arg(t)
                           .arg(40 + rhythm(t) + noiseA)
                           .arg(30 + rhythm(t - 1.5) + noiseB)
                           .arg(33 + 0.001 * t)
                           .toLatin1());
        }
        return path;
    }

private slots:
    void init() {
        Prepare();
        Start(QSize(1200, 800));
    }
    void cleanup() { Finish(); }

    void measuresTheSecondProbeAndSwitchesChannel() {
        prompts->dialogActions << [](QDialog&) { return int(QDialog::Accepted); };
        QVERIFY(form->LoadFile(WriteProbes()));
        state->config.Set(mirel::config::Setting("coherence.surrogates"), 19);
        form->SwitchTo(AnalysisKind::kCoherence);
        auto* w = dynamic_cast<TCoherenceForm*>(form->Analysis());
        QVERIFY(w);
        QCOMPARE(w->SecondChooser()->count(), 2);
        QCOMPARE(w->Run().with, std::string("Probe B (PU)"));
        QCOMPARE(w->Run().result.surrogates, 19);
        QCOMPARE(w->Grid()->rowCount(), 6);
        QCOMPARE(w->Grid()->item(3, 0)->text(), QStringLiteral("myogenic"));
        QCOMPARE(w->Grid()->item(3, 5)->text(), QStringLiteral("yes"));
        QCOMPARE(w->Chart()->axisRects().size(), 4);

        w->SecondChannelChosen(1);
        QCOMPARE(w->Run().with, std::string("Temp (degC)"));
        const QByteArray saved = SaveResult(w, QStringLiteral("coherence.txt"));
        QVERIFY(saved.startsWith("COHERENCE\r\n"));
        QVERIFY(saved.contains("  With = Temp (degC)\r\n"));
        QVERIFY(!w->BuildReport().pages.empty());
    }

    void aSingleChannelIsRefused() {
        QVERIFY(form->LoadFile(QStringLiteral(MIREL5_FIXTURES "/flowmotion_full_0.1s.ldf")));
        const auto& row = mirel::analysis::Analysis(AnalysisKind::kCoherence);
        QVERIFY(!row.available(state->recording));
        QVERIFY(row.refusal(state->recording, false)->find("second channel") != std::string::npos);
    }
};

QTEST_MAIN(CoherenceWindowTest)
#include "coherence_window_test.moc"
