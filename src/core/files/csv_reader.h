#pragma once
// CSV and TSV tables: an optional header row naming the columns, then one row per sample.
// The separator is TAB when the first row holds one, else ';' when it holds one, else ','.
// With ';' or TAB as separator a decimal comma is read too. Lines starting with '#' are
// comments. A unit in parentheses or brackets after a column's name ("Flux (PU)",
// "t [ms]") is the column's unit; a time column in ms or min is converted to seconds.

#include <string>

#include "core/files/byte_source.h"
#include "core/files/channel_import.h"
#include "core/files/staged_recording.h"

namespace mirel::files {

// The columns (named "Column K" without a header row), with a column named like a time
// proposed as time base. Throws DecodeError for a file without rows.
ImportCatalogue ReadCsvCatalogue(ByteSource& in);

// Reads the selected value column on the time base of the selection, completed with the
// table's proposals (see CompleteSelection). Times that are not uniform are resampled; cells
// without a number are interpolated. Throws DecodeError naming the line of a cell that is no
// number.
void DecodeCsv(ByteSource& in, const ChannelSelection& selection, StagedRecording& out,
               const Progress& progress);

// How the column `timeIndex` steps, for the channel dialog. Throws DecodeError.
std::string DescribeCsvTimes(ByteSource& in, int timeIndex);

}  // namespace mirel::files
