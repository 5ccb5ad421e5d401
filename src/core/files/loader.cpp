#include "core/files/loader.h"

#include "core/format/number_format.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>

#include "core/files/binary_readers.h"
#include "core/files/biosig_reader.h"
#include "core/files/byte_source.h"
#include "core/files/csv_reader.h"
#include "core/files/labchart_reader.h"
#include "core/files/mat_reader.h"
#include "core/files/moor_reader.h"
#include "core/files/perisoft_reader.h"
#include "core/files/table_reader.h"

namespace mirel::files {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCaptions[kInputFormatCount] = {
    "Binary Data Files",
    "Laser Doppler Files",
    "Mirel ver 4.0 Compatible Files",
    "Tesor Compatible Files",
    "Moor\xC2\xAE LDM files (*.txt)",
    "PeriSoft\xC2\xAE ver. 5.0 Compatible Files",
    "Text Table Files",
    "Biosignal Files (EDF, BDF, GDF)",
    "MATLAB Files",
    "LabChart Text Files",
    "CSV Tables",
};

// The reader keys of each format, separated by '|'.
constexpr const char* kKeys[kInputFormatCount] = {".bi*", ".ldf", ".mrl",     ".tsr",
                                                  ".txt", ".txt", ".prn",     ".edf|.bdf|.gdf",
                                                  ".mat", ".txt", ".csv|.tsv"};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Date and time of the last change, in the locale's short formats.
void FileStampTexts(const fs::path& file, std::string& date, std::string& time) {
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

// Decodes with the reader of `format`; returns the Moor column's name for Moor files.
std::string Decode(int format, const fs::path& file, ByteSource& in, const ReaderParams& params,
                   const LoadOptions& options, StagedRecording& staging, const Progress& progress) {
    const ChannelSelection& selection = options.channels;
    std::string columnName;
    switch (format) {
        case kBinaryData:
            DecodeBinaryData(in, params, staging, progress);
            break;
        case kLaserDoppler:
            DecodeLdf(in, staging, progress);
            break;
        case kMirel4:
            DecodeMrl(in, staging, progress);
            break;
        case kTesor:
            DecodeTsr(in, params, staging, progress);
            break;
        case kMoorText:
            DecodeMoor(in, options.moorColumn, staging, columnName, progress);
            break;
        case kPeriSoftText:
            DecodePeriSoft(in, options.periSoftChannel, params.defaultSamplePeriod, staging,
                           progress);
            break;
        case kTextTable:
            DecodeTable(in, staging, progress);
            break;
        case kBiosignal:
            DecodeBiosig(file, selection, staging, progress);
            break;
        case kMatlab:
            DecodeMat(file, selection, staging, progress);
            break;
        case kLabChart:
            DecodeLabChart(in, selection, staging, progress);
            break;
        default:
            DecodeCsv(in, selection, staging, progress);
            break;
    }
    return columnName;
}

// The result of `read`, whose DecodeError becomes a FileError naming `file`.
template <typename Read>
auto NamingTheFile(const fs::path& file, Read read) {
    try {
        return read();
    } catch (const DecodeError& e) {
        throw FileError(file, e.what());
    }
}

// The catalogue of a channel-import file; DecodeError when it cannot be read.
ImportCatalogue Catalogue(const fs::path& file, int format) {
    switch (format) {
        case kBiosignal:
            return ReadBiosigCatalogue(file);
        case kMatlab:
            return ReadMatCatalogue(file);
        case kLabChart: {
            FileSource in(file);
            return ReadLabChartCatalogue(in);
        }
        default: {
            FileSource in(file);
            return ReadCsvCatalogue(in);
        }
    }
}

}  // namespace

const char* InputFormatCaption(int format) {
    return format >= 1 && format <= kInputFormatCount ? kCaptions[format - 1] : "";
}

const char* OpenDialogFilter() {
    return "Binary Data Files (*.bi*)|*.bi*|Laser Doppler Files(*.ldf)|*.ldf|Mirel ver 4.0 "
           "Compatible Files (*.mrl)|*.mrl|Tesor Compatible Files (*.tsr)|*.tsr|"
           "Moor\xC2\xAE LDM Compatible Files (*.txt)|*.TXT|PeriSoft\xC2\xAE ver. 5.0 "
           "Compatible Files (*.TXT)|*.TXT|Text Table Files(*.prn)|*.prn|"
           "Biosignal Files (EDF, BDF, GDF)|*.edf;*.bdf;*.gdf|MATLAB Files|*.mat|"
           "LabChart Text Files|*.txt|CSV Tables|*.csv;*.tsv";
}

bool FormatReadsKey(int format, const std::string& key) {
    if (format < 1 || format > kInputFormatCount || key.empty()) return false;
    const std::string_view keys = kKeys[format - 1];
    for (size_t at = 0; at <= keys.size();) {
        const size_t end = std::min(keys.find('|', at), keys.size());
        if (keys.substr(at, end - at) == key) return true;
        at = end + 1;
    }
    return false;
}

bool IsChannelImport(int format) {
    return format >= kBiosignal && format <= kCsvTable;
}

std::string ReaderKey(const fs::path& file) {
    const std::string ext = Lower(file.extension().string());
    if (ext.starts_with(".bi")) return ".bi*";
    for (int f = 1; f <= kInputFormatCount; ++f) {
        if (FormatReadsKey(f, ext)) return ext;
    }
    return {};
}

ImportCatalogue ReadImportCatalogue(const fs::path& file, int format) {
    return NamingTheFile(file, [&] { return Catalogue(file, format); });
}

std::string DescribeImportTimes(const fs::path& file, int format, int timeIndex) {
    return NamingTheFile(file, [&] {
        if (format == kMatlab) return DescribeMatTimes(file, timeIndex);
        FileSource in(file);
        return DescribeCsvTimes(in, timeIndex);
    });
}

ReaderParams ReaderParamsOf(const model::Recording& rec) {
    return {rec.BinSampleTime, rec.BinAveraging, rec.BinScale, rec.DefaultSamplePeriod};
}

int EffectiveFormat(const fs::path& file, std::optional<int> format) {
    if (format) return *format >= 1 && *format <= kInputFormatCount ? *format : 0;
    const std::string key = ReaderKey(file);
    if (key == ".txt") {
        try {
            FileSource in(file);
            if (LooksLikeMoorFile(in)) return kMoorText;
            return LooksLikeLabChartFile(in) ? kLabChart : kPeriSoftText;
        } catch (const Error&) {
            return kPeriSoftText;  // the load reports why the file cannot be read
        }
    }
    for (int f = 1; f <= kInputFormatCount; ++f) {
        if (FormatReadsKey(f, key)) return f;
    }
    return 0;
}

void LoadRecording(model::Recording& rec, StagedRecording& staging, const fs::path& file,
                   const Progress& progress, const LoadOptions& options) {
    const int format = EffectiveFormat(file, options.format);
    if (format == 0) {
        throw FileError(file, "no reader takes files with the extension \"" +
                                  file.extension().string() + "\".");
    }
    // Decoding follows the extension: a format chosen for another reader's extension would
    // read the bytes as something they are not. An extension no reader claims takes it.
    const std::string key = ReaderKey(file);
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
    FileSource in(file);
    std::string columnName;
    try {
        columnName = Decode(format, file, in, ReaderParamsOf(rec), options, staging, progress);
        // The working copy needs as much room again; without it nothing is replaced.
        rec.Samples.reserve(staging.samples.size());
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
    if (!moor) columnName = staging.channelName;
    rec.DisplayName = columnName.empty() ? file.filename().string()
                                         : file.filename().string() + " (ch.=" + columnName + ")";
    rec.FileSizeText = std::to_string(in.Size());
    FileStampTexts(file, rec.FileDateText, rec.FileTimeText);
    if (!moor) rec.LdfHeaderValue = staging.ldfHeaderValue;
    rec.BeginLoad();
    rec.ResetView();
    // The decoded samples become the recording's: a swap, no copy. The staging buffer keeps
    // the previous array's room for the next load.
    rec.RawSamples.swap(staging.samples);
    rec.SampleCount = static_cast<int32_t>(rec.RawSamples.size());
    rec.SamplePeriod = staging.samplePeriod;
    if (staging.defaultSamplePeriod) rec.DefaultSamplePeriod = *staging.defaultSamplePeriod;
    rec.CompleteLoad();  // markers were cleared by ResetView
    rec.UpdateAnalysisRange();
}

}  // namespace mirel::files
