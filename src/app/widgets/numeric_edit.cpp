/*
 * Implements the number edit, whose text is the value itself: Value and IsValid parse it afresh
 * each time, while the limits and decimals live in the edit. SetRange only changes what IsValid
 * accepts and never reformats the text. invalidEntry is raised only from focus loss; a dialog
 * calls IsValid itself before closing.
 */
#include "app/widgets/numeric_edit.h"

#include <QFocusEvent>
#include <cmath>

#include "core/config/settings_catalogue.h"
#include "core/format/number_format.h"

namespace mirel::app {

NumericEdit::NumericEdit(double minimum, double maximum, int decimals, int maxLength,
                         QWidget* parent)
    : QLineEdit(parent), minimum_(minimum), maximum_(maximum), decimals_(decimals) {
    setMaxLength(maxLength);
    setAlignment(Qt::AlignRight);
}

NumericEdit* NumericEdit::ForSetting(const char* name, int decimals, int maxLength,
                                     QWidget* parent) {
    const config::SettingEntry& entry = config::Setting(name);
    return new NumericEdit(entry.min, entry.max, decimals, maxLength, parent);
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
    // Unparsable or empty text reads as 0, so callers need IsValid to tell a typed 0 from bad
    // input.
    return ok ? v : 0.0;
}

QString NumericEdit::RangeText() const {
    // At the edit's precision, without trailing zeros: "0–100 s" for a 100.0000015-s recording.
    const auto text = [this](double v) {
        QString t = QString::fromStdString(format::FormatFixed(v, decimals_));
        if (t.contains(QLatin1Char('.'))) {
            while (t.endsWith(QLatin1Char('0'))) t.chop(1);
            if (t.endsWith(QLatin1Char('.'))) t.chop(1);
        }
        return t;
    };
    return text(minimum_) + QChar(0x2013) + text(maximum_);
}

bool NumericEdit::IsValid() const {
    bool ok = false;
    const double v = text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return false;
    // At 0 decimals "2.5" is rejected even within the limits.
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
    // A disabled edit is never reported.
    if (movedOn && isEnabled() && !IsValid()) emit invalidEntry();
}

}  // namespace mirel::app
