#pragma once
// Helpers of the reader tests: a source over a string and the message a decode refuses with.

#include <functional>
#include <string>

#include "core/files/byte_source.h"
#include "core/files/staged_recording.h"

namespace mirel::test {

// A source reading `bytes`, which must outlive it.
inline files::MemorySource SourceOf(const std::string& bytes) {
    return files::MemorySource({reinterpret_cast<const std::byte*>(bytes.data()), bytes.size()});
}

// The DecodeError message `run` throws, or "" when it succeeds.
inline std::string ErrorOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const files::DecodeError& e) {
        return e.what();
    }
    return "";
}

}  // namespace mirel::test
