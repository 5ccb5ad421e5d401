/*
 * Builds the two small statistics dialogs: one with edits for basic and extended decimal places,
 * and one with a single class-interval edit. Each dialog registers its edits with CheckedDialog
 * along with the message "Invalid entry!".
 */
#include "app/statistics/stat_dialogs.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "app/widgets/numeric_edit.h"

namespace mirel::app {

TStatDlgForm::TStatDlgForm(UserPrompts& prompts, QWidget* parent) : CheckedDialog(prompts, parent) {
    setWindowTitle(QStringLiteral("Decimal Places"));
    BasicEdit = new NumericEdit(0, 10, 0, 10, this);
    ExtendedEdit = new NumericEdit(0, 10, 0, 10, this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral(" Basic \nparameters"), BasicEdit);
    form->addRow(QStringLiteral("Extended \nparameters"), ExtendedEdit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    AddButtons(layout);
    AddChecked(BasicEdit, QStringLiteral("Invalid entry!"));
    AddChecked(ExtendedEdit, QStringLiteral("Invalid entry!"));
}

TBarDlgForm::TBarDlgForm(UserPrompts& prompts, QWidget* parent) : CheckedDialog(prompts, parent) {
    setWindowTitle(QStringLiteral("Set Class Interval"));
    // The catalogue's range, which the batch tool applies too.
    BarEdit = NumericEdit::ForSetting("hist.class_interval", 4, 10, this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral(" Width (PU)"), BarEdit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    AddButtons(layout);
    // The class-interval check also gets the unit text "PU", matching the row label.
    AddChecked(BarEdit, QStringLiteral("Invalid entry!"), QStringLiteral("PU"));
}

}  // namespace mirel::app
