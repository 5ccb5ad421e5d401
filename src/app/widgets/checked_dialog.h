#pragma once
// A dialog of numeric edits that checks them when OK is pressed (beep and the edit's
// message with the range it accepts, the focus back to the edit) and closes only when all
// of them hold valid numbers.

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
    // `message` is followed by the edit's range and `unit`: "Invalid entry! (1–3600 s)".
    void AddChecked(NumericEdit* edit, const QString& message, const QString& unit = {});
    void AddButtons(QLayout* layout);

private:
    bool Check(NumericEdit* edit);

    UserPrompts& prompts_;
    struct Checked {
        NumericEdit* edit;
        QString message;
        QString unit;
    };
    std::vector<Checked> checked_;
    QWidget* cancel_ = nullptr;
    bool checking_ = false;
};

}  // namespace mirel::app
