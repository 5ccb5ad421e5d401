#pragma once
// EDF+ export: every channel of the recording over the analysis range (the analysed one as
// the working signal, filtered when a filter is on; derived channels included) as 16-bit
// signals, and the events inside the range as annotations (phases with their durations).

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/files/atomic_write.h"
#include "core/model/recording.h"

namespace mirel::files {

// The length of a data record that holds a whole number of samples of every sampling
// interval: the first one of at least 1 s that divides `seconds` (the length exported),
// else the one nearest below 1 s (from 0.1 s) that divides it, else the first of at least
// 1 s (the last record then completed). None when no record up to 60 s fits every interval.
std::optional<double> EdfRecordLength(std::span<const double> periods, double seconds);

// A number as an 8-character header field: `value` rounded down (or up) to the decimals that
// fit, so that the text read back bounds the value. Throws Error for a value too large.
std::string EdfNumberField(double value, bool up);

// Writes the file through `write`, returning notes (a channel that ends before the others:
// its last value completes it). Throws Error when the channels cannot share records or a
// sample is not a finite number.
std::vector<std::string> WriteEdfPlus(const model::Recording& rec, const ChunkWriter& write);

}  // namespace mirel::files
