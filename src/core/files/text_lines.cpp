#include "core/files/text_lines.h"

#include "core/files/staged_recording.h"

namespace mirel::files {

namespace {
constexpr size_t kBufferSize = 1 << 16;
constexpr char kCtrlZ = 26;

std::string LineTooLongMessage(int64_t lineNumber) {
    return "line " + std::to_string(lineNumber) + " is longer than " +
           std::to_string(kMaxLineLength / (1024 * 1024)) +
           " MiB: this is not a text export the program reads.";
}

}  // namespace

LineReader::LineReader(ByteSource& in, bool ctrlZEndsText)
    : in_(in), ctrlZEndsText_(ctrlZEndsText), buffer_(kBufferSize) {}

bool LineReader::Fill() {
    if (ended_) return false;
    size_ = in_.Read(reinterpret_cast<std::byte*>(buffer_.data()), buffer_.size());
    position_ = 0;
    if (size_ == 0) ended_ = true;
    return size_ > 0;
}

bool LineReader::Next(std::string& line) {
    line.clear();
    bool any = false;
    for (;;) {
        if (position_ == size_ && !Fill()) break;
        const char c = buffer_[position_++];
        if (ctrlZEndsText_ && c == kCtrlZ) {
            ended_ = true;
            position_ = size_;
            break;
        }
        any = true;
        if (c == '\n') break;
        if (c == '\r') {
            if (position_ == size_) Fill();
            if (position_ < size_ && buffer_[position_] == '\n') ++position_;
            break;
        }
        if (line.size() == kMaxLineLength) throw DecodeError(LineTooLongMessage(lineNumber_ + 1));
        line += c;
    }
    if (!any) return false;
    ++lineNumber_;
    // A UTF-8 byte order mark before the first line is no part of it.
    if (lineNumber_ == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    return true;
}

int64_t CountLines(ByteSource& in) {
    in.Rewind();
    LineReader reader(in);
    std::string line;
    while (reader.Next(line)) {
    }
    const int64_t count = reader.LineNumber();
    in.Rewind();
    return count;
}

}  // namespace mirel::files
