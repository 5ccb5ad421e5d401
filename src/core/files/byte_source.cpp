/*
 * Provides the two ByteSource kinds: a span in memory read through a cursor, and a stdio file
 * opened only after it has been checked to be a regular file. FileSource checks the path first and
 * then the opened descriptor, so a path replaced by something else between the two steps is
 * refused. The size is taken once when the source is built, and Size returns it from then on. Read
 * and seek failures become a FileError carrying the system's message.
 */
#include "core/files/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>

#include <cerrno>
#include <cstring>
#include <string>

#include "core/model/errors.h"

namespace mirel::files {

size_t MemorySource::Read(std::byte* out, size_t count) {
    // Clamped at the end: at position == size this copies 0 bytes and returns 0, which callers
    // read as end of data.
    const size_t n = std::min(count, bytes_.size() - position_);
    std::memcpy(out, bytes_.data() + position_, n);
    position_ += n;
    return n;
}

void RequireRegularFile(const std::filesystem::path& file) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(status)) throw FileError(file, "the file does not exist.");
    if (std::filesystem::is_directory(status)) throw FileError(file, "this is a folder.");
    // A device, pipe or socket could block or never end: only regular files are read.
    if (!std::filesystem::is_regular_file(status)) {
        throw FileError(file,
                        "this is not a regular file (a device, pipe or socket), so it "
                        "cannot be read.");
    }
}

FileSource::FileSource(const std::filesystem::path& file) : path_(file) {
    RequireRegularFile(file);
    std::error_code ec;
    // Non-blocking, so that a file swapped for a pipe after the check cannot hang the open.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        struct stat info {};
        // fstat looks at the object actually opened, not at the path checked earlier.
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            throw FileError(file, "this is not a regular file, so it cannot be read.");
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        file_ = ::fdopen(fd, "rb");
        // If fdopen fails the descriptor is closed here, `file_` stays null, and the check below
        // reports errno.
        if (!file_) ::close(fd);
    }
    if (!file_) {
        throw FileError(file, std::string("the file cannot be opened: ") + std::strerror(errno));
    }
    size_ = std::filesystem::file_size(file, ec);
    if (ec) {
        // A constructor that throws never runs the destructor, so the stream is closed here before
        // throwing.
        std::fclose(file_);
        throw FileError(file, "the size of the file cannot be read: " + ec.message());
    }
}

FileSource::~FileSource() {
    if (file_) std::fclose(file_);
}

size_t FileSource::Read(std::byte* out, size_t count) {
    const size_t n = std::fread(out, 1, count, file_);
    // A short count on its own means end of file and is returned; only a stream error throws.
    if (n < count && std::ferror(file_)) {
        throw FileError(path_, std::string("the file cannot be read: ") + std::strerror(errno));
    }
    return n;
}

void FileSource::Rewind() {
    if (std::fseek(file_, 0, SEEK_SET) != 0) {
        throw FileError(path_, std::string("the file cannot be read: ") + std::strerror(errno));
    }
}

}  // namespace mirel::files
