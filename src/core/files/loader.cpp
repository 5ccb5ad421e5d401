#include "core/files/loader.h"

#include "core/format/number_format.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>

#include "core/files/binary_readers.h"
#include "core/files/byte_source.h"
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
};

constexpr const char* kKeys[kInputFormatCount] = {".bi*", ".ldf", ".mrl", ".tsr",
                                                  ".txt", ".txt", ".prn"};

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
std::string Decode(int format, ByteSource& in, const ReaderParams& params,
                   const LoadOptions& options, StagedRecording& staging, const Progress& progress) {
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
        default:
            DecodeTable(in, staging, progress);
            break;
    }
    return columnName;
}

}  // namespace

const char* InputFormatCaption(int format) {
    return format >= 1 && format <= kInputFormatCount ? kCaptions[format - 1] : "";
}

const char* OpenDialogFilter() {
    return "Binary Data Files (*.bi*)|*.bi*|Laser Doppler Files(*.ldf)|*.ldf|Mirel ver 4.0 "
           "Compatible Files (*.mrl)|*.mrl|Tesor Compatible Files (*.tsr)|*.tsr|"
           "Moor\xC2\xAE LDM Compatible Files (*.txt)|*.TXT|PeriSoft\xC2\xAE ver. 5.0 "
           "Compatible Files (*.TXT)|*.TXT|Text Table Files(*.prn)|*.prn";
}

std::string ReaderKey(const fs::path& file) {
    const std::string ext = Lower(file.extension().string());
    if (ext.starts_with(".bi")) return ".bi*";
    for (const char* key : kKeys) {
        if (ext == key) return ext;
    }
    return {};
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
            return LooksLikeMoorFile(in) ? kMoorText : kPeriSoftText;
        } catch (const Error&) {
            return kPeriSoftText;  // the load reports why the file cannot be read
        }
    }
    for (int f = 1; f <= kInputFormatCount; ++f) {
        if (!key.empty() && key == kKeys[f - 1]) return f;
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
    if (options.format && !key.empty() && key != kKeys[format - 1]) {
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
        columnName = Decode(format, in, ReaderParamsOf(rec), options, staging, progress);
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
    rec.DisplayName =
        moor ? file.filename().string() + " (ch.=" + columnName + ")" : file.filename().string();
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
