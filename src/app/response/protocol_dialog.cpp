#include "app/response/protocol_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include "app/widgets/numeric_edit.h"
#include "app/widgets/user_prompts.h"

namespace mirel::app {

QStringList TemplateCaptions() {
    return {QStringLiteral("Every phase"), QStringLiteral("Local heating"),
            QStringLiteral("Iontophoresis"), QStringLiteral("Occlusion")};
}

TProtocolDlgForm::TProtocolDlgForm(UserPrompts& prompts, QWidget* parent)
    : CheckedDialog(prompts, parent) {
    setWindowTitle(QStringLiteral("Protocol Settings"));
    TemplateCombo = new QComboBox(this);
    TemplateCombo->setObjectName(QStringLiteral("TemplateCombo"));
    TemplateCombo->addItems(TemplateCaptions());
    SmoothEdit = NumericEdit::ForSetting("protocol.smooth", 1, 10, this);
    BaselineEdit = NumericEdit::ForSetting("protocol.baseline", 1, 10, this);
    PeakWindowEdit = NumericEdit::ForSetting("protocol.peak_window", 1, 10, this);
    PlateauEdit = NumericEdit::ForSetting("protocol.plateau", 1, 10, this);
    MaximumEdit = NumericEdit::ForSetting("protocol.maximum", 1, 10, this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Template"), TemplateCombo);
    form->addRow(QStringLiteral("Moving mean for peaks and nadirs (s)"), SmoothEdit);
    form->addRow(QStringLiteral("Baseline before the first challenge (s)"), BaselineEdit);
    form->addRow(QStringLiteral("Heating: initial peak within (s)"), PeakWindowEdit);
    form->addRow(QStringLiteral("Heating: plateau, the phase's last (s)"), PlateauEdit);
    form->addRow(QStringLiteral("Maximum: the maximal phase's last (s)"), MaximumEdit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    AddButtons(layout);
    const QString seconds = QStringLiteral("s");
    AddChecked(SmoothEdit, QStringLiteral("Invalid moving mean length!"), seconds);
    AddChecked(BaselineEdit, QStringLiteral("Invalid baseline length!"), seconds);
    AddChecked(PeakWindowEdit, QStringLiteral("Invalid peak window!"), seconds);
    AddChecked(PlateauEdit, QStringLiteral("Invalid plateau length!"), seconds);
    AddChecked(MaximumEdit, QStringLiteral("Invalid maximum length!"), seconds);
}

void TProtocolDlgForm::Show(const config::ProtocolSettings& s) {
    TemplateCombo->setCurrentIndex(int(s.protocol) - 1);
    SmoothEdit->SetValue(s.smooth);
    BaselineEdit->SetValue(s.baseline);
    PeakWindowEdit->SetValue(s.peakWindow);
    PlateauEdit->SetValue(s.plateau);
    MaximumEdit->SetValue(s.maximum);
}

config::ProtocolSettings TProtocolDlgForm::Entered() const {
    config::ProtocolSettings s;
    s.protocol = config::ProtocolTemplate(TemplateCombo->currentIndex() + 1);
    s.smooth = SmoothEdit->Value();
    s.baseline = BaselineEdit->Value();
    s.peakWindow = PeakWindowEdit->Value();
    s.plateau = PlateauEdit->Value();
    s.maximum = MaximumEdit->Value();
    return s;
}

bool TProtocolDlgForm::Edit(config::ProtocolSettings& settings) {
    Show(settings);
    if (Prompts().Exec(*this) != QDialog::Accepted) return false;
    settings = Entered();
    return true;
}

}  // namespace mirel::app
