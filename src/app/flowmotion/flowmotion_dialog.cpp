/*
 * Edits FlowmotionSettings: the signal normalisation, an optional Hampel artefact filter, the
 * wavelet's voices per octave and six band limits in Hz. Show copies settings into the fields and
 * Entered builds settings from them. Edit runs the dialog through the prompts object in a loop.
 * When the filter is off it keeps the old filter values, and it rejects limit sets that
 * FlowmotionLimitsProblem reports, offering a Retry that reopens the dialog. Each field's own
 * validity is checked by CheckedDialog through the AddChecked registrations made at the end of the
 * constructor.
 */
#include "app/flowmotion/flowmotion_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/widgets/numeric_edit.h"
#include "app/widgets/user_prompts.h"
#include "core/config/band_limits.h"
#include "core/config/settings_catalogue.h"
#include "core/flowmotion/flowmotion.h"

namespace mirel::app {

TFlowmotionDlgForm::TFlowmotionDlgForm(UserPrompts& prompts, QWidget* parent)
    : CheckedDialog(prompts, parent) {
    setWindowTitle(QStringLiteral("Flowmotion Settings"));
    NormalizationCombo = new QComboBox(this);
    NormalizationCombo->setObjectName(QStringLiteral("NormalizationCombo"));
    // The item order follows FlowNormalization: Show selects item value - 1 and Entered maps item
    // i back to value i + 1, so the mean item is value 1.
    NormalizationCombo->addItems({QStringLiteral("Mean: x / mean - 1"),
                                  QStringLiteral("Reperfusion model: (x - model) / d"),
                                  QStringLiteral("None")});
    ArtefactsCheck = new QCheckBox(QStringLiteral("&Replace artefacts (Hampel filter)"), this);
    ArtefactsCheck->setObjectName(QStringLiteral("ArtefactsCheck"));
    WindowEdit = NumericEdit::ForSetting("flowmotion.hampel_window", 1, 10, this);
    ThresholdEdit = NumericEdit::ForSetting("flowmotion.hampel_threshold", 2, 10, this);
    WidenEdit = NumericEdit::ForSetting("flowmotion.widen", 0, 10, this);
    VoicesEdit = NumericEdit::ForSetting("flowmotion.voices", 0, 10, this);
    // Toggling the filter enables or greys out its fields together with the check box.
    connect(ArtefactsCheck, &QCheckBox::toggled, this, [this] { EnableFilterFields(); });

    auto* signal = new QGroupBox(QStringLiteral("Signal"), this);
    auto* signalForm = new QFormLayout(signal);
    signalForm->addRow(QStringLiteral("Normalisation"), NormalizationCombo);
    signalForm->addRow(ArtefactsCheck);
    signalForm->addRow(QStringLiteral("Window (s)"), WindowEdit);
    signalForm->addRow(QStringLiteral("Threshold (x scaled MAD)"), ThresholdEdit);
    signalForm->addRow(QStringLiteral("Widening (samples)"), WidenEdit);
    signalForm->addRow(QStringLiteral("Voices per octave"), VoicesEdit);

    auto* bands = new QGroupBox(QStringLiteral("Band Limits (Hz)"), this);
    auto* bandForm = new QFormLayout(bands);
    // Six captions for the six edits: the five bands' lower edges and the cardiac band's upper
    // edge, indexed in step with LimitEdits.
    const char* captions[] = {"Endothelial from", "Neurogenic from", "Myogenic from",
                              "Respiratory from", "Cardiac from",    "Cardiac to"};
    for (size_t k = 0; k < LimitEdits.size(); ++k) {
        // Each edit is bound by position to the keys flowmotion.limit0 to flowmotion.limit5.
        const std::string name = "flowmotion.limit" + std::to_string(k);
        LimitEdits[k] = NumericEdit::ForSetting(name.c_str(), 4, 10, this);
        LimitEdits[k]->setObjectName(QStringLiteral("LimitEdit%1").arg(k));
        bandForm->addRow(QString::fromLatin1(captions[k]), LimitEdits[k]);
    }
    auto* presets = new QHBoxLayout;
    auto* factory = new QPushButton(QStringLiteral("&Factory"), bands);
    factory->setObjectName(QStringLiteral("FactoryBands"));
    factory->setToolTip(
        QStringLiteral("The spectra's bands: 0.0095, 0.021, 0.052, 0.145, 0.6, 1.6"));
    auto* recent = new QPushButton(QStringLiteral("R&ecent Work"), bands);
    recent->setObjectName(QStringLiteral("RecentBands"));
    recent->setToolTip(QStringLiteral("0.0095, 0.02, 0.06, 0.15, 0.4, 1.6"));
    connect(factory, &QPushButton::clicked, this,
            [this] { ShowLimits(config::FlowmotionLimits(config::FlowmotionSettings{})); });
    connect(recent, &QPushButton::clicked, this,
            [this] { ShowLimits(config::kRecentFlowmotionLimits); });
    presets->addWidget(factory);
    presets->addWidget(recent);
    bandForm->addRow(presets);

    auto* columns = new QHBoxLayout;
    columns->addWidget(signal);
    columns->addWidget(bands);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    AddButtons(layout);

    const QString seconds = QStringLiteral("s"), hz = QStringLiteral("Hz");
    AddChecked(WindowEdit, QStringLiteral("Invalid Hampel window!"), seconds);
    AddChecked(ThresholdEdit, QStringLiteral("Invalid Hampel threshold!"),
               QStringLiteral("scaled MADs"));
    AddChecked(WidenEdit, QStringLiteral("Invalid widening!"), QStringLiteral("samples"));
    AddChecked(VoicesEdit, QStringLiteral("Invalid voices per octave!"));
    for (size_t k = 0; k < LimitEdits.size(); ++k) {
        AddChecked(LimitEdits[k],
                   QStringLiteral("Invalid entry: %1!")
                       .arg(QString::fromStdString(config::FlowmotionLimitName(k))),
                   hz);
    }
}

void TFlowmotionDlgForm::ShowLimits(const std::array<double, 6>& limits) {
    for (size_t k = 0; k < LimitEdits.size(); ++k) LimitEdits[k]->SetValue(limits[k]);
}

void TFlowmotionDlgForm::EnableFilterFields() {
    // Only the Hampel window, threshold and widening depend on the check box; the voices stay
    // enabled.
    for (NumericEdit* e : {WindowEdit, ThresholdEdit, WidenEdit})
        e->setEnabled(ArtefactsCheck->isChecked());
}

void TFlowmotionDlgForm::Show(const config::FlowmotionSettings& s) {
    NormalizationCombo->setCurrentIndex(int(s.normalization) - 1);
    ArtefactsCheck->setChecked(s.artefacts);
    WindowEdit->SetValue(s.hampelWindow);
    ThresholdEdit->SetValue(s.hampelThreshold);
    WidenEdit->SetValue(s.widen);
    VoicesEdit->SetValue(s.voices);
    ShowLimits(config::FlowmotionLimits(s));
    EnableFilterFields();
}

config::FlowmotionSettings TFlowmotionDlgForm::Entered() const {
    config::FlowmotionSettings s;
    s.normalization = config::FlowNormalization(NormalizationCombo->currentIndex() + 1);
    s.artefacts = ArtefactsCheck->isChecked();
    s.hampelWindow = WindowEdit->Value();
    s.hampelThreshold = ThresholdEdit->Value();
    // Widening and voices are whole numbers; the int cast truncates, so 2.9 becomes 2.
    s.widen = int(WidenEdit->Value());
    s.voices = int(VoicesEdit->Value());
    std::array<double, 6> limits{};
    for (size_t k = 0; k < LimitEdits.size(); ++k) limits[k] = LimitEdits[k]->Value();
    config::SetFlowmotionLimits(s, limits);
    return s;
}

bool TFlowmotionDlgForm::Edit(config::FlowmotionSettings& settings) {
    Show(settings);
    for (;;) {
        // Cancel on any pass returns false and leaves `settings` untouched.
        if (Prompts().Exec(*this) != QDialog::Accepted) return false;
        config::FlowmotionSettings entered = Entered();
        if (!entered.artefacts) {  // the disabled fields keep the values they had
            entered.hampelWindow = settings.hampelWindow;
            entered.hampelThreshold = settings.hampelThreshold;
            entered.widen = settings.widen;
        }
        // The limits are checked together after the dialog has closed; a problem beeps and shows
        // its message, and Retry reopens the dialog with the typed values still in the fields,
        // since nothing resets them.
        if (const auto problem =
                config::FlowmotionLimitsProblem(config::FlowmotionLimits(entered))) {
            Prompts().Beep();
            if (Prompts().ErrorRetry(this, QString::fromStdString(*problem))) continue;
            return false;
        }
        // `settings` changes only here, after OK and a limit set with no problem.
        settings = entered;
        return true;
    }
}

}  // namespace mirel::app
