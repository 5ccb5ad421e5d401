#pragma once
// The dialogs of the time diagram: Y axis scale, time segment length and filter settings.
// Each checks its edits when OK is pressed (beep and the edit's message, the focus back
// to the edit) and closes only when all of them hold valid numbers.

#include <QDialog>
#include <vector>

class QCheckBox;

namespace mirel::app {

class NumericEdit;
class UserPrompts;

// Shared checking of numeric edits with their messages.
class CheckedDialog : public QDialog {
    Q_OBJECT
public:
    CheckedDialog(UserPrompts& prompts, QWidget* parent);
    // The OK button: checks the enabled edits, closes with OK when all are valid.
    void OKBtnClick();

protected:
    void AddChecked(NumericEdit* edit, const QString& message);
    void AddButtons(class QLayout* layout);

private:
    bool Check(NumericEdit* edit, const QString& message);

    UserPrompts& prompts_;
    std::vector<std::pair<NumericEdit*, QString>> checked_;
};

class TYAxisDlgForm : public CheckedDialog {
    Q_OBJECT
public:
    TYAxisDlgForm(UserPrompts& prompts, QWidget* parent = nullptr);
    NumericEdit* MaxEdit = nullptr;
    NumericEdit* MinEdit = nullptr;
    QCheckBox* CheckAuto = nullptr;
    // Greys the edits while "Automatic" is ticked.
    void UpdateEnabling();
};

class TTsegDlgForm : public CheckedDialog {
    Q_OBJECT
public:
    TTsegDlgForm(UserPrompts& prompts, QWidget* parent = nullptr);
    NumericEdit* TimeEdit = nullptr;
};

class TFiltDlgForm : public CheckedDialog {
    Q_OBJECT
public:
    TFiltDlgForm(UserPrompts& prompts, QWidget* parent = nullptr);
    NumericEdit* LowPassEdit = nullptr;
    NumericEdit* BandLowEdit = nullptr;
    NumericEdit* BandHighEdit = nullptr;
    NumericEdit* HighPassEdit = nullptr;
};

}  // namespace mirel::app
