#include "app/widgets/checked_dialog.h"

#include <QDialogButtonBox>
#include <QLayout>
#include <QPushButton>
#include <algorithm>

#include "app/widgets/numeric_edit.h"
#include "app/widgets/user_prompts.h"

namespace mirel::app {

CheckedDialog::CheckedDialog(UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), prompts_(prompts) {}

void CheckedDialog::AddChecked(NumericEdit* edit, const QString& message) {
    checked_.emplace_back(edit, message);
    connect(edit, &NumericEdit::invalidEntry, this, [this, edit] {
        // Leaving the field for Cancel is not an entry to complain about.
        if (isVisible() && !checking_ && !(cancel_ && cancel_->hasFocus())) Check(edit);
    });
}

void CheckedDialog::SetCheckMessage(NumericEdit* edit, const QString& message) {
    for (auto& [checked, text] : checked_) {
        if (checked == edit) text = message;
    }
}

bool CheckedDialog::Check(NumericEdit* edit) {
    if (!edit->isEnabled() || edit->IsValid()) return true;
    const auto entry = std::find_if(checked_.begin(), checked_.end(),
                                    [edit](const auto& c) { return c.first == edit; });
    const QString message = entry != checked_.end() ? entry->second : QString();
    checking_ = true;  // one message per entry, whatever the focus does meanwhile
    prompts_.Beep();
    prompts_.Message(this, MessageKind::Error, message);
    edit->setFocus();
    edit->selectAll();
    checking_ = false;
    return false;
}

void CheckedDialog::showEvent(QShowEvent* event) {
    // The title bar shows the whole title: its text, the window buttons and some room.
    setMinimumWidth(std::max(minimumWidth(), fontMetrics().horizontalAdvance(windowTitle()) + 140));
    QDialog::showEvent(event);
}

void CheckedDialog::OKBtnClick() {
    for (const auto& checked : checked_) {
        if (!Check(checked.first)) return;
    }
    accept();
}

void CheckedDialog::AddButtons(QLayout* layout) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    cancel_ = buttons->button(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CheckedDialog::OKBtnClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

}  // namespace mirel::app
