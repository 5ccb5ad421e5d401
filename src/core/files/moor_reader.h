#pragma once
// Moor LDM text exports. The first line holds the word "Data"; header lines follow up to
// the line with the word "Trace" (one of them holds "Rate:", the sampling rate in Hz); the
// next line names the TAB-separated columns; data lines carry "Column 1" in their fifth
// field. Samples are 0.1 s apart: each averages rate x 0.1 lines of the chosen column.

#include <string>
#include <vector>

#include "core/files/byte_source.h"
#include "core/files/staged_recording.h"

namespace mirel::files {

inline constexpr int kMoorColumns = 8;
inline constexpr const char* kNotMoorMessage = "Selected file is not a Moor compatible file!";
inline constexpr const char* kEmptyChannelMessage =
    "Invalide Channel entry! (Selected Channel is empty)";

// The chosen column or channel does not exist in the file.
class EmptyChannelError : public DecodeError {
public:
    EmptyChannelError() : DecodeError(kEmptyChannelMessage) {}
};

struct MoorHeader {
    std::vector<std::string> headerLines;  // first line up to the "Trace" line
    std::vector<std::string> preview;      // up to five data lines, text after the 4th TAB
    std::vector<std::string> columnNames;  // the column header's names of columns 1, 2, ...
};

// True when the first line holds the whole word "Data".
bool LooksLikeMoorFile(ByteSource& in);

// Reads the header and the preview. Throws DecodeError (kNotMoorMessage for a first line
// without "Data"; a clear reason when the file ends before "Rate:" or "Trace").
MoorHeader ReadMoorHeader(ByteSource& in);

// Reads the samples of `column` (0 for "Column 1"). Sets `columnName` to the column's
// header text. Throws EmptyChannelError when the header has no such column, DecodeError
// when no complete sample can be formed.
void DecodeMoor(ByteSource& in, int column, StagedRecording& out, std::string& columnName,
                const Progress& progress);

}  // namespace mirel::files
