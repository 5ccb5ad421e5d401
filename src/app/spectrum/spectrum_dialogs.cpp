#include "app/spectrum/spectrum_dialogs.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/widgets/numeric_edit.h"
#include "app/widgets/user_prompts.h"
#include "core/config/band_limits.h"

namespace mirel::app {

namespace {

// One scale range to check on OK: where its values go and its "(max<min)" message.
struct ScaleTarget {
    ScaleGroup* group;
    bool* automatic;
    double* minimum;
    double* maximum;
    QString scaleMessage;
};

// Runs `dialog` until its ranges are accepted: an automatic range only sets its flag; a
// manual one whose minimum is not below its maximum gives the message with Retry, which
// shows the dialog again; closing the message otherwise keeps the values as entered.
bool EditScales(QDialog& dialog, UserPrompts& prompts, const std::vector<ScaleTarget>& targets) {
    for (const ScaleTarget& t : targets) t.group->Set(*t.automatic, *t.minimum, *t.maximum);
    for (;;) {
        if (prompts.Exec(dialog) != QDialog::Accepted) return false;
        bool retry = false;
        for (const ScaleTarget& t : targets) {
            if (t.group->automatic->isChecked()) continue;
            if (t.group->min->Value() >= t.group->max->Value()) {
                prompts.Beep();
                if (prompts.ErrorRetry(&dialog, t.scaleMessage)) {
                    retry = true;
                    break;
                }
            }
        }
        if (retry) continue;
        for (const ScaleTarget& t : targets) {
            *t.automatic = t.group->automatic->isChecked();
            if (*t.automatic) continue;
            *t.minimum = t.group->min->Value();
            *t.maximum = t.group->max->Value();
        }
        return true;
    }
}

QGroupBox* ScaleBox(QWidget* parent, const QString& title, ScaleGroup& g, double maxLimit,
                    double minLimit, int decimals, int length) {
    auto* box = new QGroupBox(title, parent);
    g.max = new NumericEdit(0, maxLimit, decimals, length, box);
    g.min = new NumericEdit(0, minLimit, decimals, length, box);
    g.automatic = new QCheckBox(QStringLiteral("Automatic"), box);
    auto* form = new QFormLayout(box);
    form->addRow(QStringLiteral("Maximum"), g.max);
    form->addRow(QStringLiteral("Minimum"), g.min);
    form->addRow(g.automatic);
    QObject::connect(g.automatic, &QCheckBox::toggled, box, [&g] { g.UpdateEnabling(); });
    return box;
}

}  // namespace

void ScaleGroup::Set(bool isAutomatic, double minimum, double maximum) {
    max->SetValue(maximum);
    min->SetValue(minimum);
    automatic->setChecked(isAutomatic);
    UpdateEnabling();
}

void ScaleGroup::UpdateEnabling() {
    max->setEnabled(!automatic->isChecked());
    min->setEnabled(!automatic->isChecked());
}

// ---- Area Limits ----

TAreaDlgForm::TAreaDlgForm(UserPrompts& prompts, QWidget* parent) : CheckedDialog(prompts, parent) {
    setWindowTitle(QStringLiteral("Area Limits"));
    static constexpr const char* kTitles[] = {
        "ULF - Ultra Low Frequency Band", "VLF - Very Low Frequency Band",
        "LF - Low Frequency Band", "HF - High Frequency Band", "VHF - Very High Frequency Band"};
    static constexpr const char* kNames[] = {"ULF", "VLF", "LF", "HF", "VHF"};
    const QString hz = QStringLiteral("Hz");
    auto* layout = new QVBoxLayout(this);
    for (size_t k = 0; k < config::kBandCount; ++k) {
        auto* box = new QGroupBox(QString::fromLatin1(kTitles[k]), this);
        auto* row = new QHBoxLayout(box);
        LowEdits[k] = new NumericEdit(0, 5, 4, 10, box);
        HighEdits[k] = new NumericEdit(0, 5, 4, 10, box);
        EnabledBoxes[k] = new QCheckBox(QStringLiteral("Enabled"), box);
        row->addWidget(new QLabel(QStringLiteral("from"), box));
        row->addWidget(LowEdits[k]);
        row->addWidget(new QLabel(QStringLiteral("Hz    to"), box));
        row->addWidget(HighEdits[k]);
        row->addWidget(new QLabel(QStringLiteral("Hz"), box));
        row->addWidget(EnabledBoxes[k]);
        layout->addWidget(box);
        const QString name = QString::fromLatin1(kNames[k]);
        AddChecked(LowEdits[k], QStringLiteral("Invalid %1 MINIMUM entry!").arg(name), hz);
        AddChecked(HighEdits[k], QStringLiteral("Invalid %1 MAXIMUM entry!").arg(name), hz);
        connect(EnabledBoxes[k], &QCheckBox::toggled, this, [this, k](bool on) {
            LowEdits[k]->setEnabled(on);
            HighEdits[k]->setEnabled(on);
        });
    }
    NuLowEdit = new NumericEdit(0, 1, 4, 10, this);
    auto* nu = new QFormLayout;
    nu->addRow(QStringLiteral("Low Frequency Limit for n.u. Calculation (Hz):"), NuLowEdit);
    layout->addLayout(nu);
    AddChecked(NuLowEdit, QStringLiteral("Invalid Frequency entry!"), hz);
    AddButtons(layout);
}

void TAreaDlgForm::Show(const config::BandSettings& bands) {
    const auto b = bands.Bands();
    for (size_t k = 0; k < b.size(); ++k) {
        LowEdits[k]->SetValue(b[k].lowHz);
        HighEdits[k]->SetValue(b[k].highHz);
        EnabledBoxes[k]->setChecked(b[k].enabled);
        LowEdits[k]->setEnabled(b[k].enabled);
        HighEdits[k]->setEnabled(b[k].enabled);
    }
    NuLowEdit->SetValue(bands.nuLowLimit);
}

config::BandSettings TAreaDlgForm::Entered(const config::BandSettings& before) const {
    config::BandSettings s = before;
    double* lows[] = {&s.ulfLow, &s.vlfLow, &s.lfLow, &s.hfLow, &s.vhfLow};
    double* highs[] = {&s.ulfHigh, &s.vlfHigh, &s.lfHigh, &s.hfHigh, &s.vhfHigh};
    bool* enabled[] = {&s.ulfEnabled, &s.vlfEnabled, &s.lfEnabled, &s.hfEnabled, &s.vhfEnabled};
    for (size_t k = 0; k < config::kBandCount; ++k) {
        *enabled[k] = EnabledBoxes[k]->isChecked();
        if (!*enabled[k]) continue;  // a disabled band keeps its limits
        *lows[k] = LowEdits[k]->Value();
        *highs[k] = HighEdits[k]->Value();
    }
    s.nuLowLimit = NuLowEdit->Value();
    return s;
}

bool TAreaDlgForm::Edit(config::BandSettings& bands) {
    Show(bands);
    for (;;) {
        if (Prompts().Exec(*this) != QDialog::Accepted) return false;
        const config::BandSettings entered = Entered(bands);
        if (const auto problem = config::BandLimitsProblem(entered, bands)) {
            Prompts().Beep();
            if (Prompts().ErrorRetry(this, QString::fromStdString(*problem))) continue;
            return false;  // limits the check refuses are never stored
        }
        bands = entered;
        return true;
    }
}

// ---- X Axis Scale ----

TXscDlgForm::TXscDlgForm(UserPrompts& prompts, QWidget* parent) : CheckedDialog(prompts, parent) {
    setWindowTitle(QStringLiteral("X Axis Scale"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ScaleBox(this, QStringLiteral("Frequency (Hz)"), Scale, 10000, 10000, 2, 10));
    Scale.max->setObjectName(QStringLiteral("maxEdit"));
    Scale.min->setObjectName(QStringLiteral("minEdit"));
    Scale.automatic->setObjectName(QStringLiteral("CheckXAuto"));
    AddChecked(Scale.max, QStringLiteral("Invalid MAXIMUM entry!"), QStringLiteral("Hz"));
    AddChecked(Scale.min, QStringLiteral("Invalid MINIMUM entry!"), QStringLiteral("Hz"));
    AddButtons(layout);
}

bool TXscDlgForm::Edit(bool& automatic, double& minimum, double& maximum) {
    return EditScales(*this, Prompts(),
                      {{&Scale, &automatic, &minimum, &maximum,
                        QStringLiteral("Invalid X SCALE entry!   (max<min)")}});
}

// ---- Y Axis Scale of the FFT window ----

TYScSpectForm::TYScSpectForm(UserPrompts& prompts, QWidget* parent)
    : CheckedDialog(prompts, parent) {
    setWindowTitle(QStringLiteral("Y Axis Scale"));
    static constexpr const char* kTitles[] = {"Amplitude Spectrum", "RMS Spectrum",
                                              "Power Spectrum"};
    static constexpr const char* kNames[] = {"Amplitude Spectrum", "RMS Spectrum",
                                             "Power Spectrun"};  // as the messages read
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("ABSOLUTE  UNITS"), this), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("NORMALIZED  UNITS"), this), 0, 1);
    for (size_t i = 0; i < Groups.size(); ++i) {
        const size_t kind = i % 3;
        const double maxLimit = i == 2 ? 1e11 : 1e8;
        layout->addWidget(
            ScaleBox(this, QString::fromLatin1(kTitles[kind]), Groups[i], maxLimit, 1e8, 3, 20),
            int(kind) + 1, int(i / 3));
        const QString name = QString::fromLatin1(kNames[kind]);
        AddChecked(Groups[i].max, QStringLiteral("Invalid %1 MAXIMUM entry!").arg(name));
        AddChecked(Groups[i].min, QStringLiteral("Invalid %1 MINIMUM entry!").arg(name));
    }
    auto* buttons = new QVBoxLayout;
    layout->addLayout(buttons, 4, 0, 1, 2);
    AddButtons(buttons);
}

bool TYScSpectForm::Edit(config::FftAxes& a) {
    const QString messages[] = {
        QStringLiteral("Invalid Amplitude Spectrum SCALE entry!   (max<min)"),
        QStringLiteral("Invalid RMS Spectrum SCALE entry!   (max<min)"),
        QStringLiteral("Invalid Power Spectrum SCALE entry!   (max<min)")};
    return EditScales(
        *this, Prompts(),
        {{&Groups[0], &a.yAutoAmplitude, &a.yMinAmplitude, &a.yMaxAmplitude, messages[0]},
         {&Groups[1], &a.yAutoRms, &a.yMinRms, &a.yMaxRms, messages[1]},
         {&Groups[2], &a.yAutoPower, &a.yMinPower, &a.yMaxPower, messages[2]},
         {&Groups[3], &a.nuYAutoAmplitude, &a.nuYMinAmplitude, &a.nuYMaxAmplitude, messages[0]},
         {&Groups[4], &a.nuYAutoRms, &a.nuYMinRms, &a.nuYMaxRms, messages[1]},
         {&Groups[5], &a.nuYAutoPower, &a.nuYMinPower, &a.nuYMaxPower, messages[2]}});
}

// ---- Y Axis Scale of the AR window ----

TYScARForm::TYScARForm(UserPrompts& prompts, QWidget* parent) : CheckedDialog(prompts, parent) {
    setWindowTitle(QStringLiteral("Y Axis Scale"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ScaleBox(this, QStringLiteral("Absolute Units"), Absolute, 1e8, 1e8, 3, 10));
    layout->addWidget(
        ScaleBox(this, QStringLiteral("Normalized Units"), Normalized, 1e8, 1e8, 3, 10));
    Absolute.min->setObjectName(QStringLiteral("AminEdit"));
    Absolute.max->setObjectName(QStringLiteral("AmaxEdit"));
    Absolute.automatic->setObjectName(QStringLiteral("CheckAYAuto"));
    Normalized.min->setObjectName(QStringLiteral("NUAminEdit"));
    Normalized.max->setObjectName(QStringLiteral("NUAmaxEdit"));
    Normalized.automatic->setObjectName(QStringLiteral("CheckAYAutoNU"));
    AddChecked(Absolute.max, QStringLiteral("Invalid Spectrum MAXIMUM entry!"));
    AddChecked(Absolute.min, QStringLiteral("Invalid Spectrum MINIMUM entry!"));
    AddChecked(Normalized.max, QStringLiteral("Invalid Amplitude Spectrum MAXIMUM entry!"));
    AddChecked(Normalized.min, QStringLiteral("Invalid Spectrum MINIMUM entry!"));
    AddButtons(layout);
}

bool TYScARForm::Edit(config::ArAxes& a) {
    const QString message = QStringLiteral("Invalid Spectrum SCALE entry!   (max<min)");
    return EditScales(*this, Prompts(),
                      {{&Absolute, &a.yAuto, &a.yMin, &a.yMax, message},
                       {&Normalized, &a.nuYAuto, &a.nuYMin, &a.nuYMax, message}});
}

// ---- Index / order ----

TSmDlgForm::TSmDlgForm(UserPrompts& prompts, QWidget* parent) : CheckedDialog(prompts, parent) {
    IndexEdit = new NumericEdit(1, 100, 0, 10, this);
    IndexEdit->setObjectName(QStringLiteral("IndexEdit"));
    Label = new QLabel(this);
    auto* form = new QFormLayout;
    form->addRow(Label, IndexEdit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    AddButtons(layout);
    AddChecked(IndexEdit, QStringLiteral("Invalid entry!"));
}

bool TSmDlgForm::Edit(const QString& caption, const QString& label, int& value) {
    setWindowTitle(caption);
    Label->setText(label);
    IndexEdit->SetValue(value);
    if (Prompts().Exec(*this) != QDialog::Accepted) return false;
    value = IndexEdit->TextAsInteger();
    return true;
}

}  // namespace mirel::app
