/*
 * Encodes the decoder's messages into bytes and decodes them on the program's side. Each
 * MessageWriter method appends a one-byte tag and its fields to buffer_ through Put and PutText,
 * then Flush sends the whole message; only the staged samples skip the buffer. The Read functions
 * take the fields back through a ByteReader in exactly the writer's order, so a change to the
 * field order on one side must be made on the other too. Before a read value is used, its counts,
 * flags, tags, indices and times are checked, and the read throws a DecodeError built by Broken
 * when one fails.
 */
#include "core/files/decoder_protocol.h"

#include <algorithm>
#include <cmath>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <type_traits>

#include "core/model/recording.h"

namespace mirel::files::decoder {

namespace {

// Longest name, unit or message, and most channels or notes, the program accepts back.
constexpr uint32_t kLongestText = 1u << 20;
constexpr uint32_t kMostItems = 1u << 16;

// The reason goes in parentheses, as in "the decoder's answer is damaged (an unknown message)."
DecodeError Broken(const char* what) {
    return DecodeError(std::string("the decoder's answer is damaged (") + what + ").");
}

// Copies the value's raw bytes in this machine's byte order; the static_assert keeps out types
// whose bytes would not carry their value. Tag and FailureKind are char-sized, so each takes one
// byte.
template <typename T>
void Put(std::string& out, T value) {
    static_assert(std::is_trivially_copyable_v<T>);
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// A uint32 length and then the bytes, with no terminator: "mV" becomes four length bytes holding
// 2, then 'm' and 'V'.
void PutText(std::string& out, const std::string& text) {
    Put(out, uint32_t(text.size()));
    out += text;
}

// Reads sizeof(T) bytes through the reader, which by its contract throws on a short or stalled
// stream rather than returning part of a value.
template <typename T>
T Get(const ByteReader& in) {
    T value{};
    in(&value, sizeof value);
    return value;
}

uint32_t GetCount(const ByteReader& in, uint32_t most) {
    const auto count = Get<uint32_t>(in);
    if (count > most) throw Broken("a count out of range");
    return count;
}

// The empty check spares the reader a zero-byte call.
std::string GetText(const ByteReader& in) {
    std::string text(GetCount(in, kLongestText), '\0');
    if (!text.empty()) in(text.data(), text.size());
    return text;
}

// Only 0 and 1 are accepted; any other byte means the stream is out of step with the writer.
bool GetFlag(const ByteReader& in) {
    const auto flag = Get<uint8_t>(in);
    if (flag > 1) throw Broken("a flag that is neither set nor clear");
    return flag == 1;
}

}  // namespace

void MessageWriter::Flush() {
    WriteAll(buffer_.data(), buffer_.size());
    buffer_.clear();
}

// write may take fewer bytes than asked, so the loop advances by what it took; EINTR retries, and
// any other failure throws Error with the system's text.
void MessageWriter::WriteAll(const char* at, size_t left) {
    while (left > 0) {
        const ssize_t n = ::write(fd_, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw Error(std::string("the decoder cannot answer: ") + std::strerror(errno));
        at += n;
        left -= size_t(n);
    }
}

// 17 bytes: the tag and two int64 values.
void MessageWriter::Progress(int64_t done, int64_t total) {
    Put(buffer_, Tag::kProgress);
    Put(buffer_, done);
    Put(buffer_, total);
    Flush();
}

// An optional field is sent as a presence byte followed by a value that is written even when
// absent (0), so ReadCatalogue always reads the same layout.
void MessageWriter::Catalogue(const ImportCatalogue& catalogue) {
    Put(buffer_, Tag::kCatalogue);
    Put(buffer_, uint32_t(catalogue.channels.size()));
    for (const ImportChannel& channel : catalogue.channels) {
        PutText(buffer_, channel.name);
        PutText(buffer_, channel.unit);
        Put(buffer_, channel.rate);
        Put(buffer_, channel.samples);
    }
    Put(buffer_, uint8_t(catalogue.timeBaseNeeded));
    Put(buffer_, uint8_t(catalogue.proposedTime.has_value()));
    Put(buffer_, int32_t(catalogue.proposedTime.value_or(0)));
    Put(buffer_, uint8_t(catalogue.proposedRate.has_value()));
    Put(buffer_, catalogue.proposedRate.value_or(0.0));
    PutText(buffer_, catalogue.proposedRateName);
    Put(buffer_, uint32_t(catalogue.blocks.size()));
    for (const int64_t block : catalogue.blocks) Put(buffer_, block);
    Flush();
}

// The sample count is the last buffered field, so the reader knows how many float bytes follow the
// flushed header.
void MessageWriter::Staged(const StagedRecording& staged) {
    Put(buffer_, Tag::kStaged);
    Put(buffer_, staged.samplePeriod);
    Put(buffer_, uint8_t(staged.defaultSamplePeriod.has_value()));
    Put(buffer_, staged.defaultSamplePeriod.value_or(0.0));
    Put(buffer_, staged.ldfHeaderValue);
    PutText(buffer_, staged.channelName);
    PutText(buffer_, staged.channelUnit);
    Put(buffer_, staged.fileChannels);
    Put(buffer_, uint32_t(staged.notes.size()));
    for (const std::string& note : staged.notes) PutText(buffer_, note);
    Put(buffer_, uint32_t(staged.events.size()));
    for (const model::Event& e : staged.events) {
        Put(buffer_, e.start);
        Put(buffer_, uint8_t(e.end.has_value()));
        Put(buffer_, e.end.value_or(0.0));
        Put(buffer_, uint8_t(e.kind));
        PutText(buffer_, e.label);
    }
    Put(buffer_, int64_t(staged.samples.size()));
    Flush();
    // The samples go straight from their array, without a copy into the buffer.
    WriteAll(reinterpret_cast<const char*>(staged.samples.data()),
             staged.samples.size() * sizeof(float));
}

void MessageWriter::Text(const std::string& text) {
    Put(buffer_, Tag::kText);
    PutText(buffer_, text);
    Flush();
}

// Cutting the message to kLongestText keeps it within the count GetText accepts; a longer one
// would make the program reject the whole failure as damaged.
void MessageWriter::Failure(FailureKind kind, const std::string& message) {
    Put(buffer_, Tag::kFailure);
    Put(buffer_, kind);
    PutText(buffer_, message.substr(0, kLongestText));
    Flush();
}

// Any byte not listed in the switch, such as 'x', falls through to the throw.
Tag ReadTag(const ByteReader& in) {
    const auto tag = Get<Tag>(in);
    switch (tag) {
        case Tag::kProgress:
        case Tag::kCatalogue:
        case Tag::kStaged:
        case Tag::kText:
        case Tag::kFailure:
            return tag;
    }
    throw Broken("an unknown message");
}

void ReadProgress(const ByteReader& in, int64_t& done, int64_t& total) {
    done = Get<int64_t>(in);
    total = Get<int64_t>(in);
}

ImportCatalogue ReadCatalogue(const ByteReader& in) {
    ImportCatalogue catalogue;
    catalogue.channels.resize(GetCount(in, kMostItems));
    for (ImportChannel& channel : catalogue.channels) {
        channel.name = GetText(in);
        channel.unit = GetText(in);
        channel.rate = Get<double>(in);
        channel.samples = Get<int64_t>(in);
    }
    catalogue.timeBaseNeeded = GetFlag(in);
    const bool hasTime = GetFlag(in);
    // Read even when hasTime is clear, because the writer always sends the int32.
    const auto time = Get<int32_t>(in);
    if (hasTime) {
        // The index is checked against the channels just read: with 3 channels, 3 is rejected.
        if (time < 0 || size_t(time) >= catalogue.channels.size()) {
            throw Broken("a time channel out of range");
        }
        catalogue.proposedTime = time;
    }
    const bool hasRate = GetFlag(in);
    const auto rate = Get<double>(in);
    if (hasRate) catalogue.proposedRate = rate;
    catalogue.proposedRateName = GetText(in);
    catalogue.blocks.resize(GetCount(in, kMostItems));
    for (int64_t& block : catalogue.blocks) block = Get<int64_t>(in);
    return catalogue;
}

void ReadStaged(const ByteReader& in, StagedRecording& out) {
    out.Reset();
    out.samplePeriod = Get<float>(in);
    const bool hasDefault = GetFlag(in);
    const auto defaultPeriod = Get<double>(in);
    if (hasDefault) out.defaultSamplePeriod = defaultPeriod;
    out.ldfHeaderValue = Get<float>(in);
    out.channelName = GetText(in);
    out.channelUnit = GetText(in);
    // A count of 0 or below is read as 1.
    out.fileChannels = std::max<int32_t>(Get<int32_t>(in), 1);
    out.notes.resize(GetCount(in, kMostItems));
    for (std::string& note : out.notes) note = GetText(in);
    out.events.resize(GetCount(in, kMostItems));
    for (model::Event& e : out.events) {
        e.start = Get<double>(in);
        const bool hasEnd = GetFlag(in);
        const auto end = Get<double>(in);
        if (hasEnd) e.end = end;
        const auto kind = Get<uint8_t>(in);
        // Any byte above kExcluded's value is rejected before it is cast to EventKind.
        if (kind > uint8_t(model::EventKind::kExcluded)) throw Broken("an unknown event kind");
        e.kind = model::EventKind(kind);
        e.label = GetText(in);
        if (!std::isfinite(e.start) || (e.end && !std::isfinite(*e.end)))
            throw Broken("an event time that is not a number");
    }
    const auto count = Get<int64_t>(in);
    // The count is bounded by model::kMaxSamples before the resize, then all samples arrive in one
    // read of count × 4 bytes.
    if (count < 0 || count > model::kMaxSamples) throw Broken("a sample count out of range");
    out.samples.resize(size_t(count));
    if (count > 0) in(out.samples.data(), size_t(count) * sizeof(float));
}

std::string ReadText(const ByteReader& in) {
    return GetText(in);
}

FailureKind ReadFailureKind(const ByteReader& in) {
    const auto kind = Get<FailureKind>(in);
    switch (kind) {
        case FailureKind::kDecode:
        case FailureKind::kWrongFormat:
        case FailureKind::kMemory:
            return kind;
    }
    throw Broken("an unknown failure");
}

}  // namespace mirel::files::decoder
