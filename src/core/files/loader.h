#pragma once
// Loading a recording file into the Recording. The file is decoded completely into a
// staging buffer first; only then is the recording replaced. A file that fails leaves the
// loaded recording, its view and filter state exactly as they were.

#include <filesystem>
#include <optional>
#include <string>

#include "core/files/staged_recording.h"
#include "core/model/recording.h"

namespace mirel::files {

// The sampling intervals a recording may have, in seconds.
inline constexpr double kShortestInterval = 1e-6;
inline constexpr double kLongestInterval = 3600.0;

// Input formats, as the open dialog's filter index and common slot 105 number them.
enum InputFormat : int {
    kBinaryData = 1,
    kLaserDoppler = 2,
    kMirel4 = 3,
    kTesor = 4,
    kMoorText = 5,
    kPeriSoftText = 6,
    kTextTable = 7,
};

inline constexpr int kInputFormatCount = 7;

// Captions of the input formats (menu items), index 0 for format 1.
const char* InputFormatCaption(int format);

// The open dialog's filter string, entries in the order of the formats.
const char* OpenDialogFilter();

// The reader key of a file: its extension with the dot, compared without regard to case;
// every extension beginning with ".bi" gives ".bi*". Empty when no reader takes it.
std::string ReaderKey(const std::filesystem::path& file);

// How to read a file beyond what its extension says.
struct LoadOptions {
    std::optional<int> format;  // the reader of this input format, else by extension
    int moorColumn = 0;         // Moor text files: 0 for "Column 1"
    int periSoftChannel = 0;    // PeriSoft files: 0 for channel "1"
};

// The input format a file is read with: `format` when given; else by the extension, a
// .txt file being a Moor export when its first line holds the word "Data", else PeriSoft.
// 0 when no reader takes the file.
int EffectiveFormat(const std::filesystem::path& file, std::optional<int> format);

// Decodes `file` into `staging` and, when it decodes, commits it to `rec`: file identity,
// BeginLoad, the samples, CompleteLoad, cleared markers and the analysis range of the full
// view. Throws FileError naming the file and the reason, or EmptyChannelError for a Moor
// column or PeriSoft channel the file does not have; `rec` is then untouched.
void LoadRecording(model::Recording& rec, StagedRecording& staging,
                   const std::filesystem::path& file, const Progress& progress = {},
                   const LoadOptions& options = {});

// Reader parameters taken from the recording's settings-derived fields.
ReaderParams ReaderParamsOf(const model::Recording& rec);

}  // namespace mirel::files
