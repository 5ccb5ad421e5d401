/*
 * Turns doubles into texts with std::to_chars, so the point is the decimal separator whatever the
 * C locale. FormatFixed and FormatGeneral share ToChars and give "n.c." for NaN, infinities and a
 * failed conversion; FormatForMessage names NaN and infinities instead.
 */
#include "core/format/number_format.h"

#include <array>
#include <charconv>
#include <cmath>

namespace mirel::format {

namespace {

std::string ToChars(double value, std::chars_format fmt, int precision) {
    std::array<char, 400> buffer;
    auto [end, ec] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, fmt, precision);
    if (ec != std::errc()) return "n.c.";
    return std::string(buffer.data(), end);
}

}  // namespace

std::string FormatFixed(double value, int decimals, char decimalSeparator) {
    if (!std::isfinite(value)) return "n.c.";
    std::string text = ToChars(value, std::chars_format::fixed, decimals);
    // Example: -0.0004 with 3 decimals gives "-0.000", which holds only '-', '0' and '.', so the
    // sign is dropped and "0.000" is returned.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) {
        text.erase(0, 1);  // no "-0.000" for values that round to zero
    }
    if (decimalSeparator != '.') {
        if (auto dot = text.find('.'); dot != std::string::npos) text[dot] = decimalSeparator;
    }
    return text;
}

std::string FormatFixedWidth(double value, int width, int decimals) {
    std::string text = FormatFixed(value, decimals);
    if (static_cast<int>(text.size()) < width) text.insert(0, size_t(width) - text.size(), ' ');
    return text;
}

std::string FormatGeneral(double value) {
    if (!std::isfinite(value)) return "n.c.";
    std::string text = ToChars(value, std::chars_format::general, 15);
    return text;
}

std::string FormatMicro(double value) {
    return FormatGeneral(std::round(value * 1e6) / 1e6);
}

std::string FormatForMessage(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "infinite" : "-infinite";
    return FormatGeneral(value);
}

std::string GroupThousands(int64_t value, char separator) {
    // Negating in unsigned arithmetic keeps the lowest int64_t usable: its magnitude
    // 9223372036854775808 does not fit in int64_t.
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : uint64_t(value);
    const std::string digits = std::to_string(magnitude);
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        out += digits[i];
        // A separator follows a digit when the count of digits after it is a non-zero multiple of
        // 3: for "1048576" (n = 7) after i = 0 and i = 3, giving "1,048,576".
        if ((n - i - 1) % 3 == 0 && i + 1 < n) out += separator;
    }
    return value < 0 ? "-" + out : out;
}

}  // namespace mirel::format
