#pragma once
// PeriSoft 5.0 ASCII exports: line 4 "Freq= <Hz>", line 14 the channel numbers, data from
// line 16 on, one line per sampling instant with one number per channel. The file is
// resampled to DefaultSamplePeriod by averaging round(DefaultSamplePeriod * Hz) lines.

#include <string>
#include <vector>

#include "core/files/byte_source.h"
#include "core/files/staged_recording.h"

namespace mirel::files {

inline constexpr int kPeriSoftMaxChannels = 8;
inline constexpr const char* kNotPeriSoftMessage =
    "Selected file is not a PeriSoft compatible file!";

struct PeriSoftHeader {
    std::vector<std::string> lines;  // the first 25 lines (fewer in a short file)
    double frequency = 0.0;          // Hz
    int channels = 0;
};

// Reads and checks the header. Throws DecodeError (kNotPeriSoftMessage when line 4 does
// not start with "Freq="; a clear reason for an unusable frequency or more than 8
// channels).
PeriSoftHeader ReadPeriSoftHeader(ByteSource& in);

// Decodes channel `channel` (0 for channel "1"). Throws EmptyChannelError when the file has
// no such channel, DecodeError for an unusable data line or a file too short.
void DecodePeriSoft(ByteSource& in, int channel, double defaultSamplePeriod, StagedRecording& out,
                    const Progress& progress);

}  // namespace mirel::files
