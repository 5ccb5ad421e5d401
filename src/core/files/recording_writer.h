#pragma once
// Save As: the analysed range of the working signal (RangeFirst..RangeLast of Samples) as
// a laser Doppler file or a text table, or with every channel and the events as EDF+.

#include <filesystem>

#include <string>
#include <vector>

#include "core/files/atomic_write.h"

#include "core/model/recording.h"

namespace mirel::files {

enum class SaveFormat { kLaserDoppler, kTextTable, kEdfPlus };

// Decimals of the table's time column: the fewest (1 to 6) that write the sampling
// interval exactly (0.1 s: 1, 0.25 s: 2, 0.03125 s: 5).
int TimeDecimals(float samplePeriod);

// The table: "time value" per line, time i * SamplePeriod, value with 3 decimals, CR LF.
std::string TableText(const model::Recording& rec);
// The same text handed on in pieces, for files larger than what should be held whole.
void WriteTable(const model::Recording& rec, const ChunkWriter& write);

// The name a save goes to: `chosen` with the format's extension, which replaces another
// save format's extension and is added to any other name (compared without regard to case).
std::filesystem::path SaveTarget(const std::filesystem::path& chosen, SaveFormat format);

// Writes the range to `file` through a temporary file; throws FileError. Returns what the
// user should know about the file written (EDF+: a channel completed to the others' end).
std::vector<std::string> SaveRecording(const model::Recording& rec,
                                       const std::filesystem::path& file, SaveFormat format);

}  // namespace mirel::files
