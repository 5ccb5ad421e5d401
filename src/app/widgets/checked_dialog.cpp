/*
 * A QDialog base for dialogs with numeric fields: each field registered with AddChecked is checked
 * when it reports an invalid entry and again, in the order registered, when OK is pressed. A
 * failed check beeps, shows the field's message with its accepted range and unit, and returns
 * focus to the field; OK accepts only when every enabled field is valid. AddButtons must be called
 * for OK to run these checks and for the Cancel exception to apply.
 */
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

void CheckedDialog::AddChecked(NumericEdit* edit, const QString& message, const QString& unit) {
    checked_.push_back({edit, message, unit});
    connect(edit, &NumericEdit::invalidEntry, this, [this, edit] {
        // Leaving the field for Cancel is not an entry to complain about.
        if (isVisible() && !checking_ && !(cancel_ && cancel_->hasFocus())) Check(edit);
    });
}

bool CheckedDialog::Check(NumericEdit* edit) {
    // A disabled field counts as valid whatever it holds.
    if (!edit->isEnabled() || edit->IsValid()) return true;
    const auto entry = std::find_if(checked_.begin(), checked_.end(),
                                    [edit](const auto& c) { return c.edit == edit; });
    QString message = entry != checked_.end() ? entry->message : QString();
    // The unit is appended with a leading space, so "s" yields " (1–3600 s)"; a field not
    // registered gets only the range.
    const QString unit = entry != checked_.end() && !entry->unit.isEmpty()
                             ? QLatin1Char(' ') + entry->unit
                             : QString();
    message += QStringLiteral(" (%1%2)").arg(edit->RangeText(), unit);
    // Showing the message moves focus, which can make the edit report an invalid entry again; the
    // flag stops that from opening a second message.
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
        // Stops at the first invalid field, so the user sees one message per press of OK.
        if (!Check(checked.edit)) return;
    }
    accept();
}

void CheckedDialog::AddButtons(QLayout* layout) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Kept so the invalid-entry handler can tell a move to Cancel from a real entry.
    cancel_ = buttons->button(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CheckedDialog::OKBtnClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

}  // namespace mirel::app
