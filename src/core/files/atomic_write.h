#pragma once
// Replacing a file safely: the new contents go to a temporary file in the same folder,
// which is then renamed over the target, so a failed write never destroys the old file.

#include <filesystem>
#include <string_view>

namespace mirel::files {

// Writes `bytes` to `target` through a temporary file; throws FileError on failure
// (the target is then unchanged).
void WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);

}  // namespace mirel::files
