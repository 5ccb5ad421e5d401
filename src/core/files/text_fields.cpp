/*
 * Text-parsing helpers used by the file readers. Whole-word search, TAB-field extraction and digit
 * collection work on raw characters. ReadNumber wraps std::from_chars and serves ParseNumber,
 * IsNonFiniteNumber and ParseCell. NumbersOf splits on blanks and tabs for LeadingNumbers and
 * SplitNumbers. SplitFields handles separated fields with optional double quotes.
 */
#include "core/files/text_fields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace mirel::files {

bool ContainsWholeWord(std::string_view line, std::string_view word) {
    if (word.empty()) return false;
    // Searching again from at + 1 tries every occurrence. For example, "Datas Data" fails at 0,
    // where 's' follows, and succeeds at 6.
    for (size_t at = line.find(word); at != std::string_view::npos; at = line.find(word, at + 1)) {
        const bool startOk = at == 0 || line[at - 1] == ' ';
        const size_t end = at + word.size();
        const bool endOk = end == line.size() || line[end] == ' ';
        if (startOk && endOk) return true;
    }
    return false;
}

int TabFieldCount(std::string_view line) {
    int tabs = 0;
    // A line without TABs, including an empty line, counts as one field.
    for (char c : line) tabs += c == '\t';
    return tabs + 1;
}

std::string TabField(std::string_view line, int k) {
    size_t start = 0;
    // Walks past k-1 TABs; for k of 1 or less the loop does not run and field 1 is returned.
    for (int i = 1; i < k; ++i) {
        const size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) return {};
        start = tab + 1;
    }
    size_t end = line.find('\t', start);
    if (end == std::string_view::npos) end = line.size();
    std::string field;
    bool blank = false;
    // A blank is held back and written as a single space only before a later character, so "  a
    // b  " becomes "a b". Only spaces are folded, not other whitespace.
    for (char c : line.substr(start, end - start)) {
        if (c == ' ') {
            blank = true;
            continue;
        }
        if (blank && !field.empty()) field += ' ';
        blank = false;
        field += c;
    }
    return field;
}

long long DigitsOf(std::string_view line) {
    long long value = -1;
    for (char c : line) {
        if (c < '0' || c > '9') continue;
        // Checking before multiplying keeps value * 10 + 9 inside long long. For example, "ID
        // 12-34" gives 1234.
        if (value > 100000000000LL) return -1;
        value = (value < 0 ? 0 : value * 10) + (c - '0');
    }
    return value;
}

namespace {

// The number filling `text` (blanks around it and a leading "+" allowed), as from_chars
// reads it; the result tells whether it was one and whether it overflowed.
std::errc ReadNumber(std::string_view text, double& value) {
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return std::errc::invalid_argument;
    const size_t end = text.find_last_not_of(" \t") + 1;
    // One leading '+' is skipped, because from_chars does not accept it; " +3.5 " therefore reads
    // 3.5.
    if (text[begin] == '+') ++begin;
    const char* last = text.data() + end;
    const auto [ptr, ec] = std::from_chars(text.data() + begin, last, value);
    // from_chars must consume everything up to the trimmed end, so "3.5x" or "1 2" counts as no
    // number.
    return ptr == last ? ec : std::errc::invalid_argument;
}

}  // namespace

bool ParseNumber(std::string_view text, double& value) {
    double parsed = 0;
    // A non-finite result ("inf", "nan") or an out-of-range one ("1e999") is refused, and `value`
    // is left untouched.
    if (ReadNumber(text, parsed) != std::errc() || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

bool IsNonFiniteNumber(std::string_view text) {
    double parsed = 0;
    const std::errc ec = ReadNumber(text, parsed);
    // from_chars reports "1e999" as out of range and reads "inf" or "nan" as non-finite values;
    // both cases count.
    return ec == std::errc::result_out_of_range || (ec == std::errc() && !std::isfinite(parsed));
}

bool ParseCell(std::string_view text, bool decimalComma, double& value) {
    const size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) {
        value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    text = text.substr(begin, text.find_last_not_of(" \t") + 1 - begin);
    // OR-ing 0x20 lowers ASCII letters, so "NaN", "nan" and "NAN" all match.
    if (text.size() == 3 && (text[0] | 0x20) == 'n' && (text[1] | 0x20) == 'a' &&
        (text[2] | 0x20) == 'n') {
        value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    // Text without a comma goes straight through. Otherwise every comma becomes a point, so "1,5"
    // reads 1.5, while "1.234,5" becomes "1.234.5" and fails.
    if (!decimalComma || text.find(',') == std::string_view::npos) return ParseNumber(text, value);
    std::string pointed(text);
    std::replace(pointed.begin(), pointed.end(), ',', '.');
    return ParseNumber(pointed, value);
}

void SplitFields(std::string_view line, char separator, std::vector<std::string>& fields) {
    fields.clear();
    std::string field;
    bool quoted = false;
    bool wasQuoted = false;
    // Unquoted fields are trimmed of blanks and tabs; a quoted field is kept exactly as written
    // between its quotes.
    auto finish = [&] {
        if (!wasQuoted) {
            const size_t begin = field.find_first_not_of(" \t");
            field = begin == std::string::npos
                        ? std::string()
                        : field.substr(begin, field.find_last_not_of(" \t") + 1 - begin);
        }
        fields.push_back(std::move(field));
        field.clear();
        wasQuoted = false;
    };
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c != '"') {
                field += c;
            } else if (i + 1 < line.size() && line[i + 1] == '"') {
                field += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"' && field.find_first_not_of(" \t") == std::string::npos) {
            field.clear();
            quoted = wasQuoted = true;
        } else if (c == separator) {
            finish();
        } else if (!wasQuoted) {
            field += c;
        }
    }
    // The last field is always emitted, so an empty line gives one empty field and "a," gives two.
    finish();
}

namespace {

// The numbers of the pieces of a line (blanks or tabs between them), up to `most` of them;
// false when a piece before that is not a number.
bool NumbersOf(std::string_view line, size_t most, std::vector<double>& numbers) {
    numbers.clear();
    size_t at = 0;
    // Stops after `most` numbers, so text after them is never parsed.
    while (numbers.size() < most && at < line.size()) {
        at = line.find_first_not_of(" \t", at);
        if (at == std::string_view::npos) break;
        size_t end = line.find_first_of(" \t", at);
        if (end == std::string_view::npos) end = line.size();
        double value = 0;
        if (!ParseNumber(line.substr(at, end - at), value)) return false;
        numbers.push_back(value);
        at = end;
    }
    return true;
}

}  // namespace

bool LeadingNumbers(std::string_view line, size_t count, std::vector<double>& numbers) {
    // Too few pieces also fails. For example, "1.0 2.0 Mark" with count 2 succeeds, while "1.0"
    // alone fails.
    return NumbersOf(line, count, numbers) && numbers.size() == count;
}

bool SplitNumbers(std::string_view line, std::vector<double>& numbers) {
    return NumbersOf(line, std::numeric_limits<size_t>::max(), numbers);
}

}  // namespace mirel::files
