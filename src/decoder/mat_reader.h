#pragma once
// MATLAB files (v4, v5 and the HDF5-based v7.3). Each real numeric vector of two or more
// elements is a channel; the time base is a time vector of the same length or a sampling
// rate, proposed from a vector named like "t" and a scalar named like "Fs".

#include <filesystem>

#include "core/files/channel_import.h"
#include "core/files/staged_recording.h"

namespace mirel::files {

// The numeric vectors of the file and the proposed time base. Throws DecodeError for a
// file the library cannot read or one without vectors.
ImportCatalogue ReadMatCatalogue(const std::filesystem::path& file);

// Reads the selected vector on the selection's time base, completed with the file's
// proposals (see CompleteSelection): a time vector whose steps are not uniform is resampled at its
// median step. Throws DecodeError.
void DecodeMat(const std::filesystem::path& file, const ChannelSelection& selection,
               StagedRecording& out, const Progress& progress);

// The sentence describing the time vector `timeIndex` of the catalogue ("The time steps
// are not uniform: ..."), for the channel dialog. Throws DecodeError.
std::string DescribeMatTimes(const std::filesystem::path& file, int timeIndex);

}  // namespace mirel::files
