#pragma once
// The buttons of the import dialogs: "Continue" reads the file with the choice made,
// "Back" returns to the open dialog.

class QDialog;
class QDialogButtonBox;

namespace mirel::app {

// Buttons connected to the dialog's accept and reject.
QDialogButtonBox* ContinueBackButtons(QDialog& dialog);

}  // namespace mirel::app
