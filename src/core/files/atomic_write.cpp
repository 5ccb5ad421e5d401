#include "core/files/atomic_write.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/model/errors.h"

namespace mirel::files {

namespace fs = std::filesystem;

namespace {

constexpr size_t kNameLimit = 255;  // bytes of one file name on common file systems
constexpr std::string_view kSuffix = ".mirel5-tmp";
constexpr size_t kUniqueLength = 8;  // random letters that keep writers of one file apart
// A temporary file untouched this long was left by a write that was killed.
constexpr auto kStaleAfter = std::chrono::hours(1);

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
    return fsync(fileno(f)) == 0;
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

// The temporary name of `target` without its suffix (".NAME"): a write adds "." and its
// unique letters, then the suffix.
std::string TemporaryStart(const fs::path& target) {
    const std::string name = TemporaryNameFor(target).filename().string();
    return name.substr(0, name.size() - kSuffix.size());
}

// The temporary files of `target` ("." name, then optionally "." and the unique letters,
// then the suffix) that no write has touched for an hour: a write killed on its way left
// them, and this write of the same file removes them.
void RemoveStaleTemporaries(const fs::path& target) {
    const std::string start = TemporaryStart(target);
    const std::string stem = start + std::string(kSuffix);
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    const fs::path folder = target.parent_path();
    for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const bool ours =
            name == stem || (name.size() == stem.size() + 1 + kUniqueLength &&
                             name.starts_with(start + ".") && name.ends_with(kSuffix));
        std::error_code age;
        if (ours && it->is_regular_file(age) && now - it->last_write_time(age) > kStaleAfter &&
            !age) {
            fs::remove(it->path(), age);
        }
    }
}

// Creates a temporary file beside `path` under a name no other writer has, with the mode
// of the file it replaces (a new file gets the usual mode under the umask).
std::FILE* CreateTemporary(const fs::path& target, const fs::path& path, fs::path& tmp) {
    struct stat existing {};
    const bool replaces = ::stat(path.c_str(), &existing) == 0;
    const std::string start = TemporaryStart(path);
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string unique(kUniqueLength, 'x');
        for (char& letter : unique) letter = kLetters[random() % (sizeof kLetters - 1)];
        tmp = path.parent_path() / (start + "." + unique + std::string(kSuffix));
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) Fail(target, "cannot be written: ", errno);
        if (replaces) (void)::fchmod(fd, existing.st_mode & 07777);
        std::FILE* f = ::fdopen(fd, "wb");
        if (!f) {
            const int error = errno;
            ::close(fd);
            fs::remove(tmp);
            Fail(target, "cannot be written: ", error);
        }
        return f;
    }
    Fail(target, "cannot be written: ", EEXIST);
}

}  // namespace

fs::path TemporaryNameFor(const fs::path& target) {
    std::string name = "." + target.filename().string();
    // Room for ".XXXXXXXX" and the suffix within the limit of one name.
    const size_t room = kNameLimit - kSuffix.size() - 1 - kUniqueLength;
    if (name.size() > room) {
        // A long name keeps its start and a hash of the whole, so it stays unique per target.
        const std::string hash = std::to_string(std::hash<std::string>{}(name));
        name = name.substr(0, room - hash.size() - 1) + "~" + hash;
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
    RemoveStaleTemporaries(path);
    fs::path tmp;
    std::FILE* f = CreateTemporary(target, path, tmp);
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
