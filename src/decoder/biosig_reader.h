#pragma once
// Biosignal files (EDF, EDF+, BDF, GDF and the other formats the BioSig library reads).
// Each signal is a channel at its own rate; the library turns digital values into physical
// ones.

#include <filesystem>

#include "core/files/channel_import.h"
#include "core/files/staged_recording.h"

namespace mirel::files {

// Label, unit, rate and sample count of each signal. Throws DecodeError with the library's
// reason for a file it cannot read.
ImportCatalogue ReadBiosigCatalogue(const std::filesystem::path& file);

// Reads the selected signal (the first by default) at its own rate. Throws DecodeError.
void DecodeBiosig(const std::filesystem::path& file, const ChannelSelection& selection,
                  StagedRecording& out, const Progress& progress);

}  // namespace mirel::files
