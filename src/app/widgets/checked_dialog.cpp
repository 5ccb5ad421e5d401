#include "app/widgets/checked_dialog.h"

#include <QDialogButtonBox>
#include <QLayout>

#include "app/widgets/numeric_edit.h"
#include "app/widgets/user_prompts.h"

namespace mirel::app {

CheckedDialog::CheckedDialog(UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), prompts_(prompts) {}

void CheckedDialog::AddChecked(NumericEdit* edit, const QString& message) {
    checked_.emplace_back(edit, message);
    connect(edit, &NumericEdit::invalidEntry, this, [this, edit, message] {
        if (isVisible()) Check(edit, message);
    });
}

bool CheckedDialog::Check(NumericEdit* edit, const QString& message) {
    if (!edit->isEnabled() || edit->IsValid()) return true;
    prompts_.Beep();
    prompts_.Message(this, MessageKind::Error, message);
    edit->setFocus();
    edit->selectAll();
    return false;
}

void CheckedDialog::OKBtnClick() {
    for (const auto& [edit, message] : checked_) {
        if (!Check(edit, message)) return;
    }
    accept();
}

void CheckedDialog::AddButtons(QLayout* layout) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CheckedDialog::OKBtnClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

}  // namespace mirel::app
