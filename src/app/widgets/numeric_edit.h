#pragma once
// A line edit for one number with limits and a fixed number of decimals. It reports an
// invalid entry (not a number, or outside the limits) when it loses the focus and when a
// dialog checks it before closing.

#include <QLineEdit>

namespace mirel::app {

class NumericEdit : public QLineEdit {
    Q_OBJECT
public:
    NumericEdit(double minimum, double maximum, int decimals, int maxLength = 20,
                QWidget* parent = nullptr);

    // An edit for the catalogue setting `name`, taking the setting's range.
    static NumericEdit* ForSetting(const char* name, int decimals, int maxLength, QWidget* parent);

    void SetValue(double value);
    // The values the edit accepts, from then on.
    void SetRange(double minimum, double maximum);
    double Value() const;
    // The accepted values as a message shows them: "1–3600".
    QString RangeText() const;
    bool IsValid() const;
    // The text as an integer (the first integer in it), as the settings store it.
    int TextAsInteger() const;

signals:
    void invalidEntry();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    double minimum_;
    double maximum_;
    int decimals_;
};

}  // namespace mirel::app
