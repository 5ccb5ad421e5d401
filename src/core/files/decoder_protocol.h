#pragma once
// The messages between the program and its decoder process, which reads biosignal and
// MATLAB files through libraries that do not survive every damaged file. The decoder
// writes a stream of messages to its standard output: progress while it reads, then one
// result or one failure. Both ends run on the same machine, so numbers travel in the
// machine's own byte order; every count the program reads back is checked before it
// allocates.

#include <cstdint>
#include <functional>
#include <string>

#include "core/files/channel_import.h"
#include "core/files/staged_recording.h"

namespace mirel::files::decoder {

enum class Tag : char {
    kProgress = 'p',   // int64 done, int64 total
    kCatalogue = 'c',  // ImportCatalogue
    kStaged = 's',     // StagedRecording
    kText = 't',       // a string
    kFailure = 'f',    // FailureKind, a string
};

enum class FailureKind : char {
    kDecode = 'd',       // DecodeError
    kWrongFormat = 'w',  // WrongFormatError
    kMemory = 'm',       // the decoder's memory ran out
};

// Writes messages to a file descriptor. Throws Error when it cannot be written (the
// program has gone).
class MessageWriter {
public:
    explicit MessageWriter(int fd) : fd_(fd) {}
    void Progress(int64_t done, int64_t total);
    void Catalogue(const ImportCatalogue& catalogue);
    void Staged(const StagedRecording& staged);
    void Text(const std::string& text);
    void Failure(FailureKind kind, const std::string& message);

private:
    void Flush();
    void WriteAll(const char* bytes, size_t size);
    std::string buffer_;
    int fd_;
};

// Reads exactly `size` bytes into `out`; throws when the stream ends or stalls.
using ByteReader = std::function<void(void* out, size_t size)>;

// The messages the program reads back. Each Read... throws DecodeError for a stream that
// breaks the protocol.
Tag ReadTag(const ByteReader& in);
void ReadProgress(const ByteReader& in, int64_t& done, int64_t& total);
ImportCatalogue ReadCatalogue(const ByteReader& in);
void ReadStaged(const ByteReader& in, StagedRecording& out);
std::string ReadText(const ByteReader& in);
FailureKind ReadFailureKind(const ByteReader& in);

}  // namespace mirel::files::decoder
