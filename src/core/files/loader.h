#pragma once
// Loading a recording file into the Recording. The file is decoded completely into a
// staging buffer first; only then is the recording replaced. A file that fails leaves the
// loaded recording, its view and filter state exactly as they were.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/files/channel_import.h"
#include "core/files/decoder_process.h"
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
    kBiosignal = 8,
    kMatlab = 9,
    kLabChart = 10,
    kCsvTable = 11,
};

inline constexpr int kInputFormatCount = 11;

// Captions of the input formats (menu items), index 0 for format 1.
const char* InputFormatCaption(int format);

// The open dialog's filter string ("Caption (*.ext)|*.ext|..."): "All Supported Files" with
// every reader's patterns first, then one entry per format in the order of the formats, so
// that filter index k + 1 is format k.
std::string OpenDialogFilter();

// The reader key of a file: its extension with the dot, compared without regard to case;
// every extension beginning with ".bi" gives ".bi*". Empty when no reader takes it.
std::string ReaderKey(const std::filesystem::path& file);

// Whether the reader of `format` reads files with the reader key `key`.
bool FormatReadsKey(int format, const std::string& key);

// Formats whose files hold several channels to choose from (and, for some, a time base).
bool IsChannelImport(int format);

// How to read a file beyond what its extension says.
struct LoadOptions {
    std::optional<int> format;  // the reader of this input format, else by extension
    int moorColumn = 0;         // Moor text files: 0 for "Column 1"
    int periSoftChannel = 0;    // PeriSoft files: 0 for channel "1"
    ChannelSelection channels;  // biosignal, MATLAB, LabChart and CSV files
    // The decoder that answered the file's catalogue (ChannelFile), which reads its
    // samples too; none: a decoder of their own.
    std::shared_ptr<DecoderSession> decoder;
    // Every channel of a multi-channel file or Moor export besides the analysed one, each
    // on its own time grid (Recording::Channels); false: the analysed channel alone.
    bool allChannels = false;
    // With allChannels: the channels read besides the analysed one, by name or number
    // (model::MatchChannelName); empty: every channel. A name the file lacks is refused.
    std::vector<std::string> channelNames;
};

// The most bytes the channels of one file may hold together: a quarter of the machine's
// memory. A file whose channels need more loads the analysed channel alone, with a note.
uint64_t ChannelMemoryBudget();

// The input format a file is read with: `format` when given; else by the extension, a
// .txt file being a Moor export when its first line holds the word "Data", a LabChart
// export when its header has "Interval=" and "ChannelTitle=" lines, else PeriSoft.
// 0 when no reader takes the file.
int EffectiveFormat(const std::filesystem::path& file, std::optional<int> format);

// The channels a file of a channel-import format offers. Throws FileError naming the file.
ImportCatalogue ReadImportCatalogue(const std::filesystem::path& file, int format);

// For the channel dialog: how the time column `timeIndex` of a MATLAB or CSV file steps
// ("The time steps are not uniform: resampled at ..."). Throws FileError.
std::string DescribeImportTimes(const std::filesystem::path& file, int format, int timeIndex);

// A file of several channels opened for the choice of its channel: its catalogue, the
// descriptions of its time columns and, through Load(), the options that read its samples.
// Biosignal and MATLAB files keep one decoder process for all of these. Throws FileError
// naming the file.
class ChannelFile {
public:
    ChannelFile(const std::filesystem::path& file, int format);
    const ImportCatalogue& Catalogue() const { return catalogue_; }
    // As DescribeImportTimes.
    std::string DescribeTimes(int timeIndex) const;
    // The options that load `selection` through this file's decoder.
    LoadOptions Load(const ChannelSelection& selection) const;

private:
    std::filesystem::path file_;
    int format_;
    std::shared_ptr<DecoderSession> decoder_;
    ImportCatalogue catalogue_;
};

// Decodes `file` into `staging` and, when it decodes, commits it to `rec`: file identity,
// BeginLoad, the samples, CompleteLoad, cleared markers and the analysis range of the full
// view. Afterwards `staging.notes` holds what the user should know about the import (a
// unit other than PU, interpolated cells, resampling, a later block left out). Throws
// FileError naming the file and the reason, or EmptyChannelError for a Moor column or
// PeriSoft channel the file does not have; `rec` is then untouched. Returns the input
// format the file was read with.
int LoadRecording(model::Recording& rec, StagedRecording& staging,
                  const std::filesystem::path& file, const Progress& progress = {},
                  const LoadOptions& options = {});

// Reader parameters taken from the recording's settings-derived fields.
ReaderParams ReaderParamsOf(const model::Recording& rec);

}  // namespace mirel::files
