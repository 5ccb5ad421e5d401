#pragma once
// A dialog of numeric edits that checks them when OK is pressed (beep and the edit's
// message, the focus back to the edit) and closes only when all of them hold valid numbers.

#include <QDialog>
#include <vector>

class QLayout;

namespace mirel::app {

class NumericEdit;
class UserPrompts;

class CheckedDialog : public QDialog {
    Q_OBJECT
public:
    CheckedDialog(UserPrompts& prompts, QWidget* parent);
    // The OK button: checks the enabled edits, closes with OK when all are valid.
    void OKBtnClick();

protected:
    // Wide enough for the title.
    void showEvent(QShowEvent* event) override;
    UserPrompts& Prompts() { return prompts_; }
    void AddChecked(NumericEdit* edit, const QString& message);
    // The message of a checked edit, when it depends on what the dialog is opened for.
    void SetCheckMessage(NumericEdit* edit, const QString& message);
    void AddButtons(QLayout* layout);

private:
    bool Check(NumericEdit* edit);

    UserPrompts& prompts_;
    std::vector<std::pair<NumericEdit*, QString>> checked_;
    QWidget* cancel_ = nullptr;
    bool checking_ = false;
};

}  // namespace mirel::app
