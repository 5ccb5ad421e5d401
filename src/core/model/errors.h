#pragma once
// Exceptions of the computing core. Each carries the text shown to the user.

#include <filesystem>
#include <stdexcept>
#include <string>

namespace mirel {

// Any failure the user should read about.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The user cancelled a long computation; nothing of it is kept.
class Cancelled : public Error {
public:
    Cancelled() : Error("The computation was cancelled.") {}
};

// A file could not be read or written, or its contents are unusable.
// The message names the file and the reason: "<path>: <reason>".
class FileError : public Error {
public:
    FileError(const std::filesystem::path& file, const std::string& reason)
        : Error(file.string() + ": " + reason), file_(file), reason_(reason) {}
    const std::filesystem::path& file() const { return file_; }
    const std::string& reason() const { return reason_; }

private:
    std::filesystem::path file_;
    std::string reason_;
};

}  // namespace mirel
