#pragma once
// Text tables (.prn): one line per sample, the time in seconds and the value in PU. The
// sampling interval is the difference of the last two times (an interval within 1 ms of
// 1/32 s is taken as exactly 0.03125 s).

#include "core/files/byte_source.h"
#include "core/files/staged_recording.h"

namespace mirel::files {

// Throws DecodeError for a line without two numbers, an empty table or an interval that
// is not positive.
void DecodeTable(ByteSource& in, StagedRecording& out, const Progress& progress);

}  // namespace mirel::files
