#include "core/files/text_lines.h"

namespace mirel::files {

namespace {
constexpr size_t kBufferSize = 1 << 16;
constexpr char kCtrlZ = 26;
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
        line += c;
    }
    if (!any) return false;
    ++lineNumber_;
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
