#pragma once
// Small dialogs of the statistics windows: decimal places and the class interval.

#include "app/widgets/checked_dialog.h"

namespace mirel::app {

class NumericEdit;

class TStatDlgForm : public CheckedDialog {
    Q_OBJECT
public:
    TStatDlgForm(UserPrompts& prompts, QWidget* parent = nullptr);
    NumericEdit* BasicEdit = nullptr;     // stdec1Edit
    NumericEdit* ExtendedEdit = nullptr;  // stdec2Edit
};

class TBarDlgForm : public CheckedDialog {
    Q_OBJECT
public:
    TBarDlgForm(UserPrompts& prompts, QWidget* parent = nullptr);
    NumericEdit* BarEdit = nullptr;
};

}  // namespace mirel::app
