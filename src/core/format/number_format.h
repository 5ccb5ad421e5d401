#pragma once
// Number texts used in files, read-outs and messages. All of them use a point as the
// decimal separator, whatever the user's locale; texts that follow the locale get the
// separator passed in.

#include <cstdint>
#include <string>

namespace mirel::format {

// `value` with `decimals` digits after the point ("12.346").
std::string FormatFixed(double value, int decimals, char decimalSeparator = '.');

// FormatFixed right-aligned in a field of `width` characters.
std::string FormatFixedWidth(double value, int width, int decimals);

// The shortest text with at most 15 significant digits ("0.100000001490116", "120").
std::string FormatGeneral(double value);

// A value of float origin (a time, a frequency) rounded to six decimals, then FormatGeneral:
// 2093.200031 rather than 2093.20003128052.
std::string FormatMicro(double value);

// A number in a message: FormatGeneral, or "NaN", "infinite", "-infinite".
std::string FormatForMessage(double value);

// Digits grouped by thousands ("1,048,576").
std::string GroupThousands(int64_t value, char separator = ',');

}  // namespace mirel::format
