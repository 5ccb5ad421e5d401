#pragma once
// LabChart text exports. Header lines "Key=<TAB>value<TAB>value..." come first, among them
// "Interval=<TAB>0.001 s" and "ChannelTitle=<TAB>title<TAB>title..." (and optionally
// "UnitName="). Data lines follow, TAB-separated: the time (and date) columns, one cell per
// channel ("NaN" or empty for none) and comment fields starting with '#', which become marks
// at their line's sample. A header line
// after the data starts the next block; the recording is one block, the first by default.

#include "core/files/byte_source.h"
#include "core/files/channel_import.h"
#include "core/files/staged_recording.h"

namespace mirel::files {

// True when the first lines hold both an "Interval=" and a "ChannelTitle=" line.
bool LooksLikeLabChartFile(ByteSource& in);

// The channels of the first block from "ChannelTitle=" and "UnitName=", at the rate of
// "Interval=", with the samples of each block when there are several. Throws DecodeError
// for a header without them or with an unusable interval.
ImportCatalogue ReadLabChartCatalogue(ByteSource& in);

// Reads the selected channel (the first by default) of the selected block. Cells without a
// number are interpolated; when the file holds other blocks a note says which one was read.
// Throws DecodeError for a channel or block the file does not have or a cell that is no
// number, naming its line.
void DecodeLabChart(ByteSource& in, const ChannelSelection& selection, StagedRecording& out,
                    const Progress& progress);

}  // namespace mirel::files
