#pragma once
// What the multi-channel imports (biosignal, MATLAB, LabChart and CSV files) have in common:
// the list of channels a file offers, the user's choice among them and the resolution of
// a choice typed as a name or a number.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/model/channels.h"

namespace mirel::files {

// One signal (or column, or vector) of a file.
struct ImportChannel {
    std::string name;
    std::string unit;     // empty when the file names none
    double rate = 0.0;    // Hz; 0 when the file gives no time base of its own
    int64_t samples = 0;  // 0 when unknown before the whole file is read
};

// The channels of a file and what it proposes as time base.
struct ImportCatalogue {
    std::vector<ImportChannel> channels;
    // MATLAB and CSV files: a time column (vector) or a sampling rate must be chosen.
    bool timeBaseNeeded = false;
    std::optional<int> proposedTime;     // a channel named like a time ("t", "time", ...)
    std::optional<double> proposedRate;  // Hz: a scalar named like "Fs" (MATLAB)
    std::string proposedRateName;        // the scalar's name
    // LabChart files of several blocks: the samples of each block, in the file's order.
    std::vector<int64_t> blocks;
};

// The user's choice. Indices are into ImportCatalogue::channels.
struct ChannelSelection {
    std::optional<int> channel;     // default: the first channel that is not the time
    std::optional<int> timeColumn;  // for files that need a time base
    std::optional<double> rate;     // Hz, for files that need a time base
    int block = 0;                  // LabChart files: the block read, 0 for the first
};

// The channel a text names (model::MatchChannelName: a name, in any case, without the unit
// it ends with, or a number K counting from 1). Throws DecodeError listing the channels when none
// matches; `what` names the option in the message ("channel", "time column").
int ResolveChannel(const ImportCatalogue& catalogue, const std::string& text, const char* what);

// The selection the loader reads: `choice` completed with the catalogue's proposals.
// Throws DecodeError when a file that needs a time base gets neither a time column nor a
// rate, or when an index lies outside the catalogue.
ChannelSelection CompleteSelection(const ImportCatalogue& catalogue, ChannelSelection choice);

// The signal channels of a file read with `chosen`: its catalogue less the time column.
int32_t SignalChannelCount(const ImportCatalogue& catalogue, const ChannelSelection& chosen);

using model::IsPerfusionUnit;

// The status-bar note for a channel in another unit, empty for a perfusion unit.
std::string UnitNote(const std::string& channel, const std::string& unit);

// Whether a name looks like a time ("t", "time", "Time (s)", "seconds", ...) or a sampling
// rate ("Fs", "fs", "rate", "SampleRate", "srate", ...).
bool LooksLikeTimeName(const std::string& name);
bool LooksLikeRateName(const std::string& name);

}  // namespace mirel::files
