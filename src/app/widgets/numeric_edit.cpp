#include "app/widgets/numeric_edit.h"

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
    if (isEnabled() && !IsValid()) emit invalidEntry();
}

}  // namespace mirel::app
