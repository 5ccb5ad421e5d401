#pragma once
// Sequential input of a recording file, from disk or from memory (tests, fuzzing).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>

namespace mirel::files {

// Throws FileError unless `file` names a regular file: a missing file, a folder, a device,
// pipe or socket (which could block the open or never end) are refused before any reader
// opens them.
void RequireRegularFile(const std::filesystem::path& file);

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Total size in bytes.
    virtual uint64_t Size() const = 0;
    // Reads up to `count` bytes; returns how many were read (0 at the end).
    virtual size_t Read(std::byte* out, size_t count) = 0;
    // Back to the first byte (text readers pass over a file twice).
    virtual void Rewind() = 0;
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const std::byte> bytes) : bytes_(bytes) {}
    uint64_t Size() const override { return bytes_.size(); }
    size_t Read(std::byte* out, size_t count) override;
    void Rewind() override { position_ = 0; }

private:
    std::span<const std::byte> bytes_;
    size_t position_ = 0;
};

// A file opened for reading; throws FileError when it cannot be opened.
class FileSource final : public ByteSource {
public:
    explicit FileSource(const std::filesystem::path& file);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    uint64_t Size() const override { return size_; }
    size_t Read(std::byte* out, size_t count) override;
    void Rewind() override;

private:
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    uint64_t size_ = 0;
};

}  // namespace mirel::files
