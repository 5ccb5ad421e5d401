#pragma once
// Readers of the headerless little-endian binary formats.
//
//  .ldf   float32 records: header value, sampling interval (s), then the samples.
//  .bi*   int16 raw counts, one every BinSampleTime; G = round(BinAveraging) counts form
//         one sample = BinScale * sum / BinAveraging.
//  .mrl   int16 in groups of 16; sample = group mean / 10; interval 0.5 s.
//  .tsr   int16, 32 values per second, resampled to DefaultSamplePeriod:
//         G = round(DefaultSamplePeriod / 0.03125) values per sample, mean / 10.
//
// Each throws DecodeError, leaving `out` in an unspecified state, when the file cannot
// give a valid recording (too short, too long, invalid interval or parameter).

#include "core/files/byte_source.h"
#include "core/files/staged_recording.h"

namespace mirel::files {

void DecodeLdf(ByteSource& in, StagedRecording& out, const Progress& progress);
void DecodeBinaryData(ByteSource& in, const ReaderParams& params, StagedRecording& out,
                      const Progress& progress);
void DecodeMrl(ByteSource& in, StagedRecording& out, const Progress& progress);
void DecodeTsr(ByteSource& in, const ReaderParams& params, StagedRecording& out,
               const Progress& progress);

}  // namespace mirel::files
