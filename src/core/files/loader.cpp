#include "files/loader.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>

#include "files/binary_readers.h"
#include "files/byte_source.h"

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

void Decode(const std::string& key, ByteSource& in, const ReaderParams& params,
            StagedRecording& staging, const Progress& progress) {
    if (key == ".ldf") return DecodeLdf(in, staging, progress);
    if (key == ".bi*") return DecodeBinaryData(in, params, staging, progress);
    if (key == ".mrl") return DecodeMrl(in, staging, progress);
    if (key == ".tsr") return DecodeTsr(in, params, staging, progress);
    throw DecodeError("files of this kind (" + key + ") cannot be opened by this reader.");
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

std::string ReaderKeyOf(int format) {
    return format >= 1 && format <= kInputFormatCount ? kKeys[format - 1] : std::string();
}

ReaderParams ReaderParamsOf(const model::Recording& rec) {
    return {rec.BinSampleTime, rec.BinAveraging, rec.BinScale, rec.DefaultSamplePeriod};
}

void LoadRecording(model::Recording& rec, StagedRecording& staging, const fs::path& file,
                   const Progress& progress, std::optional<int> forcedFormat) {
    const std::string key = forcedFormat ? ReaderKeyOf(*forcedFormat) : ReaderKey(file);
    if (key.empty()) {
        throw FileError(file, "no reader takes files with the extension \"" +
                                  file.extension().string() + "\".");
    }
    FileSource in(file);
    try {
        Decode(key, in, ReaderParamsOf(rec), staging, progress);
    } catch (const DecodeError& e) {
        throw FileError(file, e.what());
    }

    // The whole file decoded: replace the recording.
    rec.FileName = file.string();
    rec.MoorLoaded = false;
    rec.DisplayName = file.filename().string();
    rec.FileSizeText = std::to_string(in.Size());
    FileStampTexts(file, rec.FileDateText, rec.FileTimeText);
    rec.LdfHeaderValue = staging.ldfHeaderValue;
    rec.BeginLoad();
    rec.ResetView();
    std::copy(staging.samples.begin(), staging.samples.end(), rec.RawSamples.begin());
    rec.SampleCount = static_cast<int32_t>(staging.samples.size());
    rec.SamplePeriod = staging.samplePeriod;
    if (staging.defaultSamplePeriod) rec.DefaultSamplePeriod = *staging.defaultSamplePeriod;
    rec.CompleteLoad();
    rec.ClearMarkers();
    rec.UpdateAnalysisRange();
}

}  // namespace mirel::files
