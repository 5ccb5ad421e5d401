/*
 * Ties input formats to their readers through the kReaders table and loads a file into a
 * Recording. EffectiveFormat chooses the format, either from an explicit choice or from the
 * extension, using sniffs where several readers share one extension. LoadRecording decodes the
 * analysed channel into StagedRecording, optionally decodes the file's other channels one by one,
 * and checks the sampling interval. Only after that does it overwrite the recording's fields, swap
 * in the samples, and read the patient record and events, so a failure before then leaves the
 * recording unchanged. ChannelFile keeps a decoder session whose catalogue and decode a later load
 * can reuse for the same file.
 */
#include "core/files/loader.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "core/files/binary_readers.h"
#include "core/files/byte_source.h"
#include "core/files/csv_reader.h"
#include "core/files/decoder_process.h"
#include "core/files/events_file.h"
#include "core/files/labchart_reader.h"
#include "core/files/moor_reader.h"
#include "core/files/patient_record.h"
#include "core/files/perisoft_reader.h"
#include "core/files/table_reader.h"
#include "core/format/number_format.h"

namespace mirel::files {

namespace fs = std::filesystem;

namespace {

// The character is cast to unsigned char because passing a negative char to tolower is undefined
// behaviour.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Date and time of the last change, in the locale's short formats.
void FileStampTexts(const fs::path& file, std::string& date, std::string& time) {
    // If the time stamp cannot be read, both strings stay empty. The same happens to either one
    // when strftime returns 0.
    date.clear();
    time.clear();
    std::error_code ec;
    const auto stamp = fs::last_write_time(file, ec);
    if (ec) return;
    const std::time_t t =
        std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(stamp));
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    char buffer[64];
    if (std::strftime(buffer, sizeof buffer, "%x", &local) > 0) date = buffer;
    if (std::strftime(buffer, sizeof buffer, "%X", &local) > 0) time = buffer;
}

// What a reader is handed: the file, its bytes and how to read it.
struct DecodeInput {
    // Every member is a reference, so a DecodeInput only lives for one decode call and owns
    // nothing.
    const fs::path& file;
    ByteSource& in;
    const ReaderParams& params;
    const LoadOptions& options;
    StagedRecording& staging;
    const Progress& progress;
    std::string& columnName;  // the Moor column's name
};

// These adapters give every reader one signature, so the table can store plain function pointers.
void DecodeBinaryDataFile(const DecodeInput& d) {
    DecodeBinaryData(d.in, d.params, d.staging, d.progress);
}
void DecodeLdfFile(const DecodeInput& d) {
    DecodeLdf(d.in, d.staging, d.progress);
}
void DecodeMrlFile(const DecodeInput& d) {
    DecodeMrl(d.in, d.staging, d.progress);
}
void DecodeTsrFile(const DecodeInput& d) {
    DecodeTsr(d.in, d.params, d.staging, d.progress);
}
void DecodeMoorFile(const DecodeInput& d) {
    DecodeMoor(d.in, d.options.moorColumn, d.staging, d.columnName, d.progress);
}
void DecodePeriSoftFile(const DecodeInput& d) {
    DecodePeriSoft(d.in, d.options.periSoftChannel, d.params.defaultSamplePeriod, d.staging,
                   d.progress);
}
void DecodeTableFile(const DecodeInput& d) {
    DecodeTable(d.in, d.staging, d.progress);
}
// Biosignal and MATLAB files are decoded by the decoder process: the one that answered
// their catalogue, else one of their own.
void DecodeApartFile(DecoderLibrary library, const DecodeInput& d) {
    // The caller's session is reused only when it was opened on this same file; otherwise a fresh
    // decoder process is started for the call.
    if (d.options.decoder && d.options.decoder->File() == d.file) {
        d.options.decoder->Decode(d.options.channels, d.staging, d.progress);
    } else {
        DecodeApart(library, d.file, d.options.channels, d.staging, d.progress);
    }
}
void DecodeBiosigFile(const DecodeInput& d) {
    DecodeApartFile(DecoderLibrary::kBiosig, d);
}
void DecodeMatFile(const DecodeInput& d) {
    DecodeApartFile(DecoderLibrary::kMatlab, d);
}
ImportCatalogue BiosigCatalogue(const fs::path& file) {
    return ReadCatalogueApart(DecoderLibrary::kBiosig, file);
}
ImportCatalogue MatCatalogue(const fs::path& file) {
    return ReadCatalogueApart(DecoderLibrary::kMatlab, file);
}
std::string DescribeMatFileTimes(const fs::path& file, int timeIndex) {
    return DescribeTimesApart(DecoderLibrary::kMatlab, file, timeIndex);
}
void DecodeLabChartFile(const DecodeInput& d) {
    DecodeLabChart(d.in, d.options.channels, d.staging, d.progress);
}
void DecodeCsvFile(const DecodeInput& d) {
    DecodeCsv(d.in, d.options.channels, d.staging, d.progress);
}

// Each catalogue or times helper opens its own FileSource and reads from the start.
ImportCatalogue LabChartCatalogue(const fs::path& file) {
    FileSource in(file);
    return ReadLabChartCatalogue(in);
}
ImportCatalogue CsvCatalogue(const fs::path& file) {
    FileSource in(file);
    return ReadCsvCatalogue(in);
}

std::string DescribeCsvFileTimes(const fs::path& file, int timeIndex) {
    FileSource in(file);
    return DescribeCsvTimes(in, timeIndex);
}

// One row per input format, in format order. Formats sharing an extension are told apart
// by their sniffs, in table order; the one without a sniff takes the rest.
struct ReaderRow {
    int format;
    const char* caption;  // the menu's and the batch tool's name of the format
    const char* keys;     // the reader keys it reads, separated by '|'
    // A null sniff marks the reader that takes every file of its extension that no sniffing reader
    // claims.
    bool (*sniff)(ByteSource& in);
    void (*decode)(const DecodeInput& input);
    // Files of several channels: their catalogue and the time description of a column.
    ImportCatalogue (*catalogue)(const fs::path& file) = nullptr;
    std::string (*describeTimes)(const fs::path& file, int timeIndex) = nullptr;
    // Decoded by the decoder process, which opens the file itself.
    bool apart = false;
};

// Reader() looks rows up at format - 1, so the row for format k must sit at index k - 1. The three
// .txt rows are tried as follows: the Moor sniff first, then the LabChart sniff, and PeriSoft
// takes whatever neither claims.
constexpr ReaderRow kReaders[kInputFormatCount] = {
    {kBinaryData, "Binary Data Files", ".bi*", nullptr, DecodeBinaryDataFile},
    {kLaserDoppler, "Laser Doppler Files", ".ldf", nullptr, DecodeLdfFile},
    {kMirel4, "Mirel ver 4.0 Compatible Files", ".mrl", nullptr, DecodeMrlFile},
    {kTesor, "Tesor Compatible Files", ".tsr", nullptr, DecodeTsrFile},
    {kMoorText, "Moor\xC2\xAE LDM files (*.txt)", ".txt", LooksLikeMoorFile, DecodeMoorFile},
    {kPeriSoftText, "PeriSoft\xC2\xAE ver. 5.0 Compatible Files", ".txt", nullptr,
     DecodePeriSoftFile},
    {kTextTable, "Text Table Files", ".prn", nullptr, DecodeTableFile},
    {kBiosignal, "Biosignal Files (EDF, BDF, GDF)", ".edf|.bdf|.gdf", nullptr, DecodeBiosigFile,
     BiosigCatalogue, nullptr, true},
    {kMatlab, "MATLAB Files", ".mat", nullptr, DecodeMatFile, MatCatalogue, DescribeMatFileTimes,
     true},
    {kLabChart, "LabChart Text Files", ".txt", LooksLikeLabChartFile, DecodeLabChartFile,
     LabChartCatalogue},
    {kCsvTable, "CSV Tables", ".csv|.tsv", nullptr, DecodeCsvFile, CsvCatalogue,
     DescribeCsvFileTimes},
};

const ReaderRow* Reader(int format) {
    // Any format outside 1..kInputFormatCount gives nullptr, and the callers treat that as an
    // unknown format.
    return format >= 1 && format <= kInputFormatCount ? &kReaders[format - 1] : nullptr;
}

// The reader keys of a row.
std::vector<std::string_view> Keys(const ReaderRow& row) {
    std::vector<std::string_view> keys;
    const std::string_view all = row.keys;
    // Splits on '|'. For example, ".edf|.bdf|.gdf" gives three keys, and ".ldf" gives one, since
    // `at` then moves past the end.
    for (size_t at = 0; at <= all.size();) {
        const size_t end = std::min(all.find('|', at), all.size());
        keys.push_back(all.substr(at, end - at));
        at = end + 1;
    }
    return keys;
}

// The result of `read`, whose DecodeError becomes a FileError naming `file`.
template <typename Read>
auto NamingTheFile(const fs::path& file, Read read) {
    // Only DecodeError is rewrapped; every other exception passes through unchanged.
    try {
        return read();
    } catch (const DecodeError& e) {
        throw FileError(file, e.what());
    }
}

// A note on the file's channel `name`.
std::string ChannelNote(const fs::path& file, const std::string& name, const std::string& what) {
    return file.filename().string() + ": the channel \"" + name + "\" " + what;
}

// Decodes channel `k` of a multi-channel file (or column k of a Moor export) as the analysed
// one was read, into `channel`; false, with a note, when it cannot be used.
bool DecodeChannel(const ReaderRow& row, const DecodeInput& d, int k, const std::string& name,
                   double analysedSeconds, model::Channel& channel,
                   std::vector<std::string>& notes) {
    // Both the channel index and the Moor column are set to k, so the same row decode works for
    // either kind of file. A fresh staging buffer and an empty progress callback leave the
    // analysed channel's data untouched.
    LoadOptions options = d.options;
    options.channels.channel = k;
    options.moorColumn = k;
    StagedRecording staged;
    std::string columnName;
    const Progress none;
    try {
        // The rewind is needed because the previous decode consumed the source.
        d.in.Rewind();
        row.decode({d.file, d.in, d.params, options, staged, none, columnName});
    } catch (const EmptyChannelError&) {
        return false;  // a Moor column the file does not have
    } catch (const DecodeError& e) {
        notes.push_back(ChannelNote(d.file, name.empty() ? columnName : name,
                                    std::string("is left out: ") + e.what()));
        return false;
    }
    channel.Name = name.empty() ? columnName : name;
    // When the reader gives no unit the name becomes "PU", but the kind is still guessed from the
    // raw (possibly empty) unit.
    channel.Unit = staged.channelUnit.empty() ? "PU" : staged.channelUnit;
    channel.Kind = model::GuessChannelKind(channel.Name, staged.channelUnit);
    // The negated range test also leaves out a NaN interval.
    if (!(staged.samplePeriod >= kShortestInterval && staged.samplePeriod <= kLongestInterval)) {
        notes.push_back(ChannelNote(d.file, channel.Name,
                                    "is left out: its sampling interval " +
                                        format::FormatGeneral(staged.samplePeriod) +
                                        " s lies outside 1 \u00b5s to 1 h."));
        return false;
    }
    channel.SamplePeriod = staged.samplePeriod;
    channel.SampleCount = int64_t(staged.samples.size());
    channel.Samples = std::move(staged.samples);
    const double seconds = double(channel.SampleCount) * double(channel.SamplePeriod);
    // This only adds a note; the channel is still kept. For example, a 40 s channel next to a 100
    // s analysed channel is noted.
    if (seconds < 0.5 * analysedSeconds) {
        notes.push_back(ChannelNote(d.file, channel.Name,
                                    "lasts " + format::FormatGeneral(seconds) + " s of the " +
                                        format::FormatGeneral(analysedSeconds) +
                                        " s of the analysed channel."));
    }
    return true;
}

// The channels of a file read with every channel: the analysed one (its samples stay in
// `staging`) at `analysed`, the others decoded one by one in the file's order.
struct FileChannels {
    std::vector<model::Channel> channels;
    int32_t analysed = 0;
};

// Which of `names` the load reads besides the analysed one: those LoadOptions::channelNames
// names, or all. Throws DecodeError for a name none matches.
std::vector<bool> ChannelsWanted(const std::vector<std::string>& names,
                                 const std::vector<std::string>& wanted) {
    // With no names asked for, every entry starts true; otherwise only the channels that match are
    // set, and a name given twice sets the same entry.
    std::vector<bool> read(names.size(), wanted.empty());
    for (const std::string& text : wanted) {
        const std::optional<size_t> k = model::MatchChannelName(names, text);
        if (!k) {
            throw DecodeError("the file has no channel \"" + text + "\"; its channels are " +
                              model::QuotedNames(names) + ".");
        }
        read[*k] = true;
    }
    return read;
}

FileChannels DecodeEveryChannel(const ReaderRow& row, const DecodeInput& d, int format,
                                const std::string& analysedName, std::vector<std::string>& notes) {
    const StagedRecording& staging = d.staging;
    const double seconds = double(staging.samples.size()) * double(staging.samplePeriod);
    model::Channel analysed;
    analysed.Name = analysedName;
    analysed.Unit = staging.channelUnit.empty() ? "PU" : staging.channelUnit;
    analysed.Kind = model::GuessChannelKind(analysedName, staging.channelUnit);
    FileChannels result;
    // All 8 Moor columns are tried, and the analysed one is placed at its own column position.
    // Names are only known after decoding, so every column is decoded before the filter below
    // drops the ones not asked for. The analysed column is always kept.
    if (format == kMoorText) {
        for (int k = 0; k < 8; ++k) {
            if (k == d.options.moorColumn) {
                result.analysed = int32_t(result.channels.size());
                result.channels.push_back(analysed);
                continue;
            }
            model::Channel channel;
            if (DecodeChannel(row, d, k, {}, seconds, channel, notes))
                result.channels.push_back(std::move(channel));
        }
        if (d.options.channelNames.empty()) return result;
        // The columns' names are known once read: those not asked for are dropped.
        std::vector<std::string> names;
        for (const model::Channel& c : result.channels) names.push_back(c.Name);
        const std::vector<bool> read = ChannelsWanted(names, d.options.channelNames);
        FileChannels kept;
        for (size_t k = 0; k < result.channels.size(); ++k) {
            if (int32_t(k) == result.analysed) kept.analysed = int32_t(kept.channels.size());
            if (read[k] || int32_t(k) == result.analysed)
                kept.channels.push_back(std::move(result.channels[k]));
        }
        return kept;
    }
    // Using the session's catalogue, when there is one, avoids starting another decoder process.
    const ImportCatalogue catalogue =
        d.options.decoder ? d.options.decoder->Catalogue() : row.catalogue(d.file);
    const ChannelSelection chosen = CompleteSelection(catalogue, d.options.channels);
    std::vector<std::string> names;
    for (const ImportChannel& c : catalogue.channels) names.push_back(c.name);
    std::vector<bool> read = ChannelsWanted(names, d.options.channelNames);
    uint64_t bytes = 0;
    for (size_t k = 0; k < catalogue.channels.size(); ++k) {
        // Counts 4 bytes per sample for every wanted channel plus the analysed one. For example, 3
        // channels of 100,000,000 samples need 1.2 GB, which is over a 1 GB budget.
        if (read[k] || (chosen.channel && int(k) == *chosen.channel))
            bytes += uint64_t(catalogue.channels[k].samples) * sizeof(float);
    }
    if (bytes > ChannelMemoryBudget()) {
        const auto count = std::count(read.begin(), read.end(), true);
        notes.push_back(d.file.filename().string() + ": its " + std::to_string(count) +
                        " channels would take " + std::to_string(bytes >> 20) +
                        " MB, more than a quarter of the memory (" +
                        std::to_string(ChannelMemoryBudget() >> 20) +
                        " MB); only the analysed channel is loaded (tick fewer channels in the "
                        "channel dialog, or give --channels A,B to the batch tool, to load them "
                        "with it).");
        // Only the analysed channel is kept, so `analysed` stays 0, its index.
        result.channels.push_back(analysed);
        return result;
    }
    for (int k = 0; k < int(catalogue.channels.size()); ++k) {
        // The time column is never loaded as a channel. The analysed channel sits at its own file
        // position, so the channel order follows the file.
        if (chosen.timeColumn && k == *chosen.timeColumn) continue;
        if (chosen.channel && k == *chosen.channel) {
            result.analysed = int32_t(result.channels.size());
            result.channels.push_back(analysed);
            continue;
        }
        if (!read[size_t(k)]) continue;
        model::Channel channel;
        if (DecodeChannel(row, d, k, catalogue.channels[size_t(k)].name, seconds, channel, notes))
            result.channels.push_back(std::move(channel));
    }
    return result;
}

// The channels' names made unique, with a note for each one renamed.
void MakeChannelNamesUnique(const fs::path& file, std::vector<model::Channel>& channels,
                            std::vector<std::string>& notes) {
    std::vector<std::string> names;
    for (const model::Channel& c : channels) names.push_back(c.Name);
    const std::vector<std::string> unique = model::UniqueChannelNames(names);
    for (size_t k = 0; k < channels.size(); ++k) {
        if (unique[k] == channels[k].Name) continue;
        // Names that were empty get a new name from UniqueChannelNames, but no note.
        if (!channels[k].Name.empty()) {
            notes.push_back(
                ChannelNote(file, channels[k].Name,
                            "appears more than once: this one is called \"" + unique[k] + "\"."));
        }
        channels[k].Name = unique[k];
    }
}

}  // namespace

uint64_t ChannelMemoryBudget() {
    // A quarter of physical memory, for example 4 GiB on a 16 GiB machine. If sysconf fails
    // (giving -1 or 0), the budget is 1 GiB.
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long size = sysconf(_SC_PAGE_SIZE);
    return pages > 0 && size > 0 ? uint64_t(pages) * uint64_t(size) / 4 : uint64_t(1) << 30;
}

const char* InputFormatCaption(int format) {
    const ReaderRow* row = Reader(format);
    return row ? row->caption : "";
}

// First builds the combined list with each pattern once; "*.txt" belongs to three rows. The
// duplicate test takes three cases: the pattern as the only entry, as the first entry, or as an
// entry preceded by ';'. For example, adding "*.ldf" to "*.bi*;*.ldf" is skipped because
// "|*.bi*;*.ldf;" contains ";*.ldf;". Each row then adds a "caption|patterns" pair, and the
// caption gets the patterns in brackets unless it already ends in ')'.
std::string OpenDialogFilter() {
    std::string all;
    for (const ReaderRow& row : kReaders) {
        for (const std::string_view key : Keys(row)) {
            const std::string pattern = "*" + std::string(key);
            if (("|" + all + ";").find(";" + pattern + ";") != std::string::npos ||
                all.starts_with(pattern + ";") || all == pattern) {
                continue;
            }
            all += (all.empty() ? "" : ";") + pattern;
        }
    }
    std::string filter = "All Supported Files|" + all;
    for (const ReaderRow& row : kReaders) {
        std::string patterns;
        for (const std::string_view key : Keys(row))
            patterns += (patterns.empty() ? "*" : ";*") + std::string(key);
        const std::string_view caption = row.caption;
        filter += '|';
        filter += caption.ends_with(')') ? std::string(caption)
                                         : std::string(caption) + " (" + patterns + ")";
        filter += '|' + patterns;
    }
    return filter;
}

bool FormatReadsKey(int format, const std::string& key) {
    const ReaderRow* row = Reader(format);
    // Only an exact key match counts, and an empty key never matches.
    if (!row || key.empty()) return false;
    const auto keys = Keys(*row);
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool IsChannelImport(int format) {
    const ReaderRow* row = Reader(format);
    // True for the four rows that have a catalogue: Biosignal, MATLAB, LabChart and CSV.
    return row && row->catalogue;
}

std::string ReaderKey(const fs::path& file) {
    // The extension is lowercased, so ".EDF" matches ".edf". Any extension starting with ".bi"
    // maps to ".bi*", for example ".bin". An extension no row lists gives "".
    const std::string ext = Lower(file.extension().string());
    if (ext.starts_with(".bi")) return ".bi*";
    for (int f = 1; f <= kInputFormatCount; ++f) {
        if (FormatReadsKey(f, ext)) return ext;
    }
    return {};
}

ImportCatalogue ReadImportCatalogue(const fs::path& file, int format) {
    const ReaderRow* row = Reader(format);
    if (!row || !row->catalogue) throw FileError(file, "the file has no channels to choose.");
    return NamingTheFile(file, [&] { return row->catalogue(file); });
}

std::string DescribeImportTimes(const fs::path& file, int format, int timeIndex) {
    const ReaderRow* row = Reader(format);
    if (!row || !row->describeTimes) throw FileError(file, "the file has no time columns.");
    return NamingTheFile(file, [&] { return row->describeTimes(file, timeIndex); });
}

ChannelFile::ChannelFile(const fs::path& file, int format) : file_(file), format_(format) {
    // Biosignal and MATLAB files open a decoder session here and keep it, so that Load() can pass
    // it on and the same process decodes the samples. Other formats read their catalogue directly.
    if (format == kBiosignal || format == kMatlab) {
        RequireRegularFile(file);
        decoder_ = std::make_shared<DecoderSession>(
            format == kBiosignal ? DecoderLibrary::kBiosig : DecoderLibrary::kMatlab, file);
        catalogue_ = NamingTheFile(file, [this] { return decoder_->Catalogue(); });
    } else {
        catalogue_ = ReadImportCatalogue(file, format);
    }
}

std::string ChannelFile::DescribeTimes(int timeIndex) const {
    if (!decoder_) return DescribeImportTimes(file_, format_, timeIndex);
    // Only MATLAB files have time columns among the formats decoded by a decoder process.
    if (format_ != kMatlab) throw FileError(file_, "the file has no time columns.");
    return NamingTheFile(file_, [&] { return decoder_->DescribeTimes(timeIndex); });
}

LoadOptions ChannelFile::Load(const ChannelSelection& selection) const {
    LoadOptions options;
    options.format = format_;
    options.channels = selection;
    options.decoder = decoder_;
    return options;
}

ReaderParams ReaderParamsOf(const model::Recording& rec) {
    return {rec.BinSampleTime, rec.BinAveraging, rec.BinScale, rec.DefaultSamplePeriod};
}

int EffectiveFormat(const fs::path& file, std::optional<int> format) {
    // An explicit format is checked only against the table, without opening the file, and an
    // invalid one gives 0.
    if (format) return Reader(*format) ? *format : 0;
    const std::string key = ReaderKey(file);
    if (key.empty()) return 0;
    // The readers of the extension: the first whose sniff knows the file, else the one
    // that takes what the others do not.
    int fallback = 0;
    for (const ReaderRow& row : kReaders) {
        // The fallback is the first reader of the extension without a sniff. For example, ".txt"
        // falls back to PeriSoft, and ".edf" has no sniffing reader at all.
        if (!row.sniff && fallback == 0 && FormatReadsKey(row.format, key)) fallback = row.format;
    }
    std::optional<FileSource> in;
    for (const ReaderRow& row : kReaders) {
        if (!row.sniff || !FormatReadsKey(row.format, key)) continue;
        try {
            // The file is opened once, and only if some reader of the extension sniffs it; every
            // sniff then shares the same source.
            if (!in) in.emplace(file);
            if (row.sniff(*in)) return row.format;
        } catch (const Error&) {
            return fallback;  // the load reports why the file cannot be read
        }
    }
    return fallback;
}

namespace {

// The file's own events, unless the sidecar beside it holds the user's. A damaged sidecar
// leaves the recording without events (and is not overwritten), with a note saying why.
void ReadEvents(model::Recording& rec, StagedRecording& staging,
                const std::filesystem::path& file) {
    // The file's own events are taken first, with their labels made printable and any out-of-range
    // ones noted. A sidecar, when present, replaces them entirely. A damaged sidecar clears them
    // and keeps its message in EventsSidecarError.
    rec.Events = std::move(staging.events);
    for (model::Event& e : rec.Events) e.label = model::PrintableLabel(e.label);
    const auto clipped = model::ClipEventsToRecording(rec.Events, rec.RecordDuration);
    if (!clipped.empty()) {
        staging.notes.push_back(model::ClippedEventsNote("Events", clipped, rec.RecordDuration));
    }
    try {
        if (auto sidecar = ReadEventsSidecar(file, rec.RecordDuration, staging.notes))
            rec.Events = std::move(*sidecar);
    } catch (const FileError& e) {
        rec.Events.clear();
        rec.EventsSidecarError = e.what();
        staging.notes.push_back(rec.EventsSidecarError + " The events are not used.");
    }
}

}  // namespace

int LoadRecording(model::Recording& rec, StagedRecording& staging, const fs::path& file,
                  const Progress& progress, const LoadOptions& options) {
    const int format = EffectiveFormat(file, options.format);
    if (format == 0) {
        throw FileError(file, "no reader takes files with the extension \"" +
                                  file.extension().string() + "\".");
    }
    // Decoding follows the extension: a format chosen for another reader's extension would
    // read the bytes as something they are not. An extension no reader claims takes it.
    const std::string key = ReaderKey(file);
    // An explicit format is refused when the extension belongs to another reader. For example,
    // format kLaserDoppler given for "a.mrl" fails, and the message names the format that ".mrl"
    // gets. An extension that no reader lists accepts any format.
    if (options.format && !key.empty() && !FormatReadsKey(format, key)) {
        const int own = EffectiveFormat(file, std::nullopt);
        throw FileError(
            file, "the format " + std::to_string(format) + " (" + InputFormatCaption(format) +
                      ") does not read files with the "
                      "extension \"" +
                      file.extension().string() + "\"" +
                      (own ? std::string(", which are read as format ") + std::to_string(own) +
                                 " (" + InputFormatCaption(own) + ")."
                           : std::string(".")));
    }
    // The program reads the file itself unless the decoder process does.
    const ReaderRow& row = *Reader(format);
    std::optional<FileSource> opened;
    // For decoder-process formats the file is not opened here. The row's decode never reads `in`,
    // so it gets an empty MemorySource.
    if (row.apart) {
        RequireRegularFile(file);
    } else {
        opened.emplace(file);
    }
    MemorySource none({});
    ByteSource& in = opened ? static_cast<ByteSource&>(*opened) : none;
    std::string columnName;
    // Every channel of a decoder's file comes from one decoder process.
    const bool everyChannel =
        options.allChannels && (IsChannelImport(format) || format == kMoorText);
    LoadOptions reading = options;
    // The session is placed in `reading`, a copy, so the caller's options stay as they were.
    if (everyChannel && row.apart && !(options.decoder && options.decoder->File() == file)) {
        reading.decoder = std::make_shared<DecoderSession>(
            format == kBiosignal ? DecoderLibrary::kBiosig : DecoderLibrary::kMatlab, file);
    }
    FileChannels channels;
    try {
        const ReaderParams params = ReaderParamsOf(rec);
        const DecodeInput input{file, in, params, reading, staging, progress, columnName};
        row.decode(input);
        if (everyChannel) {
            // For Moor files the reader reports the column name through columnName; the other
            // readers report it in staging.channelName.
            channels = DecodeEveryChannel(row, input, format,
                                          format == kMoorText ? columnName : staging.channelName,
                                          staging.notes);
            MakeChannelNamesUnique(file, channels.channels, staging.notes);
        }
    } catch (const EmptyChannelError&) {
        throw;  // a choice in the dialog, not a fault of the file
    } catch (const DecodeError& e) {
        throw FileError(file, e.what());
    } catch (const std::bad_alloc&) {
        throw FileError(file,
                        "there is not enough memory to read it; the loaded recording is kept.");
    }
    // Times, segments and spectra need an interval the program can work with.
    if (!(staging.samplePeriod >= kShortestInterval && staging.samplePeriod <= kLongestInterval)) {
        throw FileError(file, "the sampling interval " +
                                  format::FormatGeneral(staging.samplePeriod) +
                                  " s lies outside 1 \u00b5s to 1 h, the intervals the program "
                                  "analyses.");
    }

    // The whole file decoded: replace the recording.
    const bool moor = format == kMoorText;
    rec.FileName = file.string();
    rec.MoorLoaded = moor;
    // For readers other than Moor, the staged channel name becomes the display suffix, as in
    // "rec.txt (ch.=Flux)". An empty name leaves the plain file name.
    if (!moor) columnName = staging.channelName;
    rec.Unit = staging.channelUnit.empty() ? "PU" : staging.channelUnit;
    rec.DisplayName = columnName.empty() ? file.filename().string()
                                         : file.filename().string() + " (ch.=" + columnName + ")";
    std::error_code unknown;
    rec.FileSizeText = std::to_string(opened ? opened->Size() : fs::file_size(file, unknown));
    FileStampTexts(file, rec.FileDateText, rec.FileTimeText);
    // A Moor load keeps the previous LdfHeaderValue.
    if (!moor) rec.LdfHeaderValue = staging.ldfHeaderValue;
    rec.BeginLoad();
    rec.ResetView();
    // The decoded samples become the recording's: a swap, no copy. The staging buffer keeps
    // the previous array's room for the next load.
    rec.Samples.swap(staging.samples);
    rec.SampleCount = static_cast<int32_t>(rec.Samples.size());
    rec.SamplePeriod = staging.samplePeriod;
    // The default interval is only replaced when the reader supplies one.
    if (staging.defaultSamplePeriod) rec.DefaultSamplePeriod = *staging.defaultSamplePeriod;
    rec.FileChannelCount = staging.fileChannels;
    // With a single channel read, the recording gets one channel only if that channel has a name.
    if (everyChannel) {
        rec.Channels = std::move(channels.channels);
        rec.AnalysedChannel = channels.analysed;
    } else if (!columnName.empty()) {
        // The one channel read, by its name in the file.
        model::Channel only;
        only.Name = columnName;
        only.Unit = rec.Unit;
        only.Kind = model::GuessChannelKind(columnName, staging.channelUnit);
        rec.Channels.push_back(std::move(only));
    }
    rec.CompleteLoad();  // markers were cleared by ResetView
    ReadPatientRecord(rec);
    ReadEvents(rec, staging, file);
    rec.UpdateAnalysisRange();
    // Returns the format actually used, which EffectiveFormat chose when options.format was empty.
    return format;
}

}  // namespace mirel::files
