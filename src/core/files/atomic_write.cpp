#include "core/files/atomic_write.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "core/model/errors.h"

namespace mirel::files {

namespace fs = std::filesystem;

namespace {

constexpr size_t kNameLimit = 255;  // bytes of one file name on common file systems
constexpr std::string_view kSuffix = ".mirel5-tmp";

// The file a chain of symbolic links ends at (a link to nothing yet names its new file).
fs::path ThroughLinks(const fs::path& target) {
    fs::path path = target;
    std::error_code ec;
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(path, ec)); ++hops) {
        const fs::path next = fs::read_symlink(path, ec);
        if (ec) break;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path;
}

bool FlushToDisk(std::FILE* f) {
    if (std::fflush(f) != 0) return false;
#ifdef _WIN32
    return _commit(_fileno(f)) == 0;
#else
    return fsync(fileno(f)) == 0;
#endif
}

[[noreturn]] void Fail(const fs::path& target, const std::string& what, int error) {
    throw FileError(target, what + std::strerror(error));
}

// Hands `produce` a writer into `f`; false when a piece could not be written.
bool WriteAll(std::FILE* f, const std::function<void(const ChunkWriter&)>& produce) {
    bool written = true;
    produce([f, &written](std::string_view piece) {
        if (written && !piece.empty()) {
            written = std::fwrite(piece.data(), 1, piece.size(), f) == piece.size();
        }
    });
    return written;
}

// Writes straight into a device or FIFO: there is no file to replace.
void WriteDirectly(const fs::path& target, const fs::path& path,
                   const std::function<void(const ChunkWriter&)>& produce) {
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    if (!f) Fail(target, "cannot be written: ", errno);
    const bool written = WriteAll(f, produce);
    const int error = errno;
    if (std::fclose(f) != 0 || !written) Fail(target, "cannot be written: ", error);
}

}  // namespace

fs::path TemporaryNameFor(const fs::path& target) {
    std::string name = "." + target.filename().string();
    if (name.size() + kSuffix.size() > kNameLimit) {
        // A long name keeps its start and a hash of the whole, so it stays unique per target.
        const std::string hash = std::to_string(std::hash<std::string>{}(name));
        name = name.substr(0, kNameLimit - kSuffix.size() - hash.size() - 1) + "~" + hash;
    }
    return target.parent_path() / (name + std::string(kSuffix));
}

void WriteFileAtomically(const fs::path& target, std::string_view bytes) {
    WriteFileAtomically(target, [bytes](const ChunkWriter& write) { write(bytes); });
}

void WriteFileAtomically(const fs::path& target,
                         const std::function<void(const ChunkWriter&)>& produce) {
    const fs::path path = ThroughLinks(target);
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_directory(status)) {
        throw FileError(target, "this is a folder; give the name of a file to write.");
    }
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        WriteDirectly(target, path, produce);
        return;
    }
    const fs::path tmp = TemporaryNameFor(path);
    fs::remove(tmp, ec);  // what a write cut short left behind
    std::FILE* f = std::fopen(tmp.string().c_str(), "wb");
    if (!f) Fail(target, "cannot be written: ", errno);
    bool written = false;
    try {
        written = WriteAll(f, produce);
    } catch (...) {  // the producer failed: nothing replaces the target
        std::fclose(f);
        fs::remove(tmp, ec);
        throw;
    }
    const bool flushed = written && FlushToDisk(f);
    const int error = errno;
    const bool closed = std::fclose(f) == 0;
    if (!written || !flushed || !closed) {
        fs::remove(tmp, ec);
        Fail(target, "cannot be written: ", error ? error : errno);
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(tmp, ignored);
        throw FileError(target, "cannot be replaced: " + ec.message());
    }
}

}  // namespace mirel::files
