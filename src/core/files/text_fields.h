#pragma once
// Rules for taking words, fields and numbers out of text lines.

#include <string>
#include <string_view>
#include <vector>

namespace mirel::files {

// `word` occurs with a blank or the line's start before it and a blank or the line's end
// after it (case matters; only the blank separates words).
bool ContainsWholeWord(std::string_view line, std::string_view word);

// Field k (1-based) of a TAB-separated line, trimmed of blanks, with runs of blanks inside
// folded to one; empty when the line has fewer fields.
std::string TabField(std::string_view line, int k);

// Number of TAB-separated fields: the number of TABs plus one.
int TabFieldCount(std::string_view line);

// All decimal digits of the line, in order, as one integer (-1 when there are none or
// they overflow).
long long DigitsOf(std::string_view line);

// A decimal number filling the whole text (blanks around it allowed). Point as separator.
bool ParseNumber(std::string_view text, double& value);
// "nan", "inf", "-Infinity", "1e999": a number, but none a sample can hold.
bool IsNonFiniteNumber(std::string_view text);

// A table cell: a number (with a decimal comma when `decimalComma`), or NaN for an empty
// cell or "NaN" in any case. False for any other text.
bool ParseCell(std::string_view text, bool decimalComma, double& value);

// The fields of a line separated by `separator`. A field in double quotes may hold the
// separator, and "" inside it stands for one quote (RFC 4180). Blanks around fields are
// trimmed.
void SplitFields(std::string_view line, char separator, std::vector<std::string>& fields);

// The numbers of a line separated by blanks or tabs; false when a piece is not a number.
bool SplitNumbers(std::string_view line, std::vector<double>& numbers);

// The first `count` numbers of a line (blanks or tabs between them); what follows them
// (a "Mark" column, a comment) is ignored. False when a piece before them is not a number
// or the line holds fewer.
bool LeadingNumbers(std::string_view line, size_t count, std::vector<double>& numbers);

}  // namespace mirel::files
