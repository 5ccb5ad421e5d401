#include "core/files/atomic_write.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "core/model/errors.h"

namespace mirel::files {

namespace {

// A name beside the target that no other writer picks at the same moment.
std::filesystem::path TemporaryNameFor(const std::filesystem::path& target) {
    std::filesystem::path tmp = target;
    tmp += ".tmp" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    return tmp;
}

}  // namespace

void WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
    const std::filesystem::path tmp = TemporaryNameFor(target);
    std::FILE* f = std::fopen(tmp.string().c_str(), "wb");
    if (!f) {
        throw FileError(target, std::string("cannot be written: ") + std::strerror(errno));
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const int writeErrno = errno;
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        std::error_code ignored;
        std::filesystem::remove(tmp, ignored);
        throw FileError(target, std::string("cannot be written: ") +
                                    std::strerror(written ? errno : writeErrno));
    }
    std::error_code ec;
    std::filesystem::rename(tmp, target, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(tmp, ignored);
        throw FileError(target, "cannot be replaced: " + ec.message());
    }
}

}  // namespace mirel::files
