#pragma once
// Replacing a file safely: the new contents go to a temporary file in the same folder,
// flushed to the disk and then renamed over the target, so a failed write never destroys
// the old file.

#include <filesystem>
#include <functional>
#include <string_view>

namespace mirel::files {

// Writes `bytes` to `target`; throws FileError on failure (the target is then unchanged).
// A symbolic link is written through to the file it names; a device or a FIFO is written
// directly (there is nothing to replace); a folder is refused. The temporary file beside
// the target has a name of its own per write (".NAME.XXXXXXXX.mirel5-tmp"), so two writers
// of one file never mix their contents and each report is true; the replaced file keeps its
// permissions. Temporary files of the target that a killed write left (untouched for an
// hour) are removed by the next write.
void WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);

// Receives the pieces of a file as they are made.
using ChunkWriter = std::function<void(std::string_view)>;
// The same for a file made piece by piece: `produce` hands its pieces to the writer it gets,
// so a large file never has to be held in memory whole.
void WriteFileAtomically(const std::filesystem::path& target,
                         const std::function<void(const ChunkWriter&)>& produce);

// The temporary name of `target` without its unique letters (".NAME.mirel5-tmp"); a write's
// own name adds "." and 8 letters before the suffix, within the file-name limit of 255 bytes.
std::filesystem::path TemporaryNameFor(const std::filesystem::path& target);

}  // namespace mirel::files
