// The Protocol Response window on a local heating with its temperature channel: the phases
// found in the channel, the template chooser (a template with nothing to measure refused, the
// window keeping its run), the settings dialog with its checks, the result file and the report.

#include <qcustomplot.h>

#include <QComboBox>
#include <QFile>
#include <QtTest>
#include <cmath>

#include "app/reports/report.h"
#include "app/response/protocol_dialog.h"
#include "app/response/protocol_form.h"
#include "app/spectrum/results_grid.h"
#include "app/widgets/numeric_edit.h"
#include "main_window_fixture.h"

using mirel::app::AnalysisKind;
using mirel::app::TProtocolDlgForm;
using mirel::app::TProtocolForm;
using mirel::config::ProtocolTemplate;

class ProtocolWindowTest : public QObject, public mirel::test::MainWindowFixture {
    Q_OBJECT

private:
    // 40 min at 0.5 s: 10 PU, then at 42 °C from 600 s a peak, a nadir and a plateau of 50 PU;
    // at 44 °C from 1800 s 80 PU.
    QString WriteHeating() {
        const QString path = dir->filePath(QStringLiteral("heating.csv"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return {};
        file.write("time,Flux (PU),Temp (degC)\n");
        for (int i = 0; i < 4800; ++i) {
            const double t = (i + 1) * 0.5;
            const double flux = t < 600    ? 10
                                : t < 700  ? 10 + 0.5 * (t - 600)
                                : t < 850  ? 60 - (t - 700) / 6
                                : t < 1800 ? 35 + std::min(15.0, (t - 850) / 20)
                                           : 50 + std::min(30.0, (t - 1800) / 5);
            const double temperature =
                33 + std::clamp((t - 600) / 3.0, 0.0, 9.0) + std::clamp((t - 1800) / 5.0, 0.0, 2.0);
            file.write(QStringLiteral("%1,%2,%3\n").arg(t).arg(flux).arg(temperature).toLatin1());
        }
        return path;
    }

    TProtocolForm* Open() {
        form->SwitchTo(AnalysisKind::kProtocol);
        return dynamic_cast<TProtocolForm*>(form->Analysis());
    }

private slots:
    void init() {
        Prepare();
        Start(QSize(1200, 800));
        prompts->dialogActions << [](QDialog&) { return int(QDialog::Accepted); };
        QVERIFY(form->LoadFile(WriteHeating()));
    }
    void cleanup() { Finish(); }

    void measuresTheHeatingFoundInTheTemperature() {
        TProtocolForm* w = Open();
        QVERIFY(w);
        QCOMPARE(w->Run().settings.protocol, ProtocolTemplate::kPhases);
        QCOMPARE(w->Grid()->item(1, 0)->text(), QStringLiteral("analysed range"));
        w->TemplateChosen(1);
        const auto& h = w->Run().result.heating;
        QVERIFY(h);
        QCOMPARE(w->Run().result.phases.size(), size_t(2));
        QCOMPARE(w->TemplateChooser()->currentIndex(), 1);
        QVERIFY(std::abs(h->maximum - 80) < 0.01 && std::abs(h->plateau - 50) < 0.01);
        QCOMPARE(w->Grid()->item(2, 0)->text(), QStringLiteral("Initial peak"));
        QCOMPARE(w->Value(QStringLiteral("Template")), QStringLiteral("heating"));
        // The template is stored: the next window opens with it.
        QCOMPARE(
            mirel::config::ReadSettings<mirel::config::ProtocolSettings>(state->config).protocol,
            ProtocolTemplate::kHeating);
        // Iontophoresis finds no pulse: refused, the heating stays.
        w->TemplateChosen(2);
        QCOMPARE(prompts->messages.size(), 1);
        QVERIFY(prompts->messages.front().contains(QStringLiteral("no iontophoresis pulse")));
        QCOMPARE(w->TemplateChooser()->currentIndex(), 1);
        QVERIFY(w->Run().result.heating);

        const QByteArray saved = SaveResult(w, QStringLiteral("protocol.txt"));
        QVERIFY(saved.startsWith("PROTOCOL RESPONSE\r\n"));
        QVERIFY(saved.contains("  Template = heating\r\n"));
        QVERIFY(saved.contains("  Note: Phases found: \"Temp (degC)\""));
        QVERIFY(!w->BuildReport().pages.empty());
    }

    void settingsAreCheckedThenMeasuredAgain() {
        TProtocolForm* w = Open();
        QVERIFY(w);
        prompts->dialogActions << [](QDialog& d) {
            auto& dlg = static_cast<TProtocolDlgForm&>(d);
            dlg.setResult(QDialog::Rejected);
            dlg.SmoothEdit->setText(QStringLiteral("0"));  // below its range: refused
            dlg.OKBtnClick();
            const bool refused = dlg.result() == QDialog::Rejected;
            dlg.TemplateCombo->setCurrentIndex(1);
            dlg.SmoothEdit->setText(QStringLiteral("10"));
            dlg.OKBtnClick();
            return refused ? dlg.result() : int(QDialog::Rejected);
        };
        w->ProtocolSettingsClick();
        QCOMPARE(prompts->messages,
                 QStringList{QStringLiteral("Invalid moving mean length! (1\u2013600 s)")});
        QCOMPARE(w->Run().settings.protocol, ProtocolTemplate::kHeating);
        QCOMPARE(w->Run().settings.smooth, 10.0);
        QCOMPARE(mirel::config::ReadSettings<mirel::config::ProtocolSettings>(state->config).smooth,
                 10.0);
    }
};

QTEST_MAIN(ProtocolWindowTest)
#include "protocol_window_test.moc"
