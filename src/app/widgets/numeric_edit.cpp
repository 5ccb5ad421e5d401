#include "app/widgets/numeric_edit.h"

#include <QFocusEvent>
#include <cmath>

#include "core/format/number_format.h"

namespace mirel::app {

NumericEdit::NumericEdit(double minimum, double maximum, int decimals, int maxLength,
                         QWidget* parent)
    : QLineEdit(parent), minimum_(minimum), maximum_(maximum), decimals_(decimals) {
    setMaxLength(maxLength);
    setAlignment(Qt::AlignRight);
}

void NumericEdit::SetValue(double value) {
    setText(QString::fromStdString(format::FormatFixed(value, decimals_)));
}

void NumericEdit::SetRange(double minimum, double maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
}

double NumericEdit::Value() const {
    bool ok = false;
    const double v = text().trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

bool NumericEdit::IsValid() const {
    bool ok = false;
    const double v = text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return false;
    if (decimals_ == 0 && v != std::trunc(v)) return false;
    return v >= minimum_ && v <= maximum_;
}

int NumericEdit::TextAsInteger() const {
    return int(std::lround(Value()));
}

void NumericEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Only when the user moves on to another control: a message box taking the focus, or
    // the dialog closing, is not the user leaving the field.
    const Qt::FocusReason reason = event->reason();
    const bool movedOn = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                         reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason;
    if (movedOn && isEnabled() && !IsValid()) emit invalidEntry();
}

}  // namespace mirel::app
