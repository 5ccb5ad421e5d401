#pragma once
// Reading a text file line by line from a ByteSource. A line ends at CR LF, LF or CR; the
// line end is not part of the line. Optionally a Ctrl-Z character ends the text. A UTF-8
// byte order mark before the first line is skipped; a line longer than kMaxLineLength is
// refused with a DecodeError naming its number.

#include <cstdint>
#include <string>
#include <vector>

#include "core/files/byte_source.h"

namespace mirel::files {

inline constexpr size_t kMaxLineLength = 1024 * 1024;

class LineReader {
public:
    explicit LineReader(ByteSource& in, bool ctrlZEndsText = false);

    // The next line; false at the end of the text.
    bool Next(std::string& line);
    // Number of lines returned so far.
    int64_t LineNumber() const { return lineNumber_; }

private:
    bool Fill();

    ByteSource& in_;
    bool ctrlZEndsText_;
    std::vector<char> buffer_;
    size_t position_ = 0;
    size_t size_ = 0;
    bool ended_ = false;
    int64_t lineNumber_ = 0;
};

// Counts the lines of the whole source (then rewinds it).
int64_t CountLines(ByteSource& in);

}  // namespace mirel::files
