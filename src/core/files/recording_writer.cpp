/*
 * Saves the analysed range of a recording as a laser Doppler file, a text table or EDF+. RangeOf
 * clamps RangeFirst..RangeLast to the stored samples. SaveRecording rejects an empty or non-finite
 * range, then passes the write to WriteLdf, or through WriteFileAtomically to WriteTable or
 * WriteEdfPlus. WriteTable streams "time value" lines in pieces, and TableText collects the same
 * pieces into one string.
 */
#include "core/files/recording_writer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <span>

#include "core/files/atomic_write.h"
#include "core/files/edf_writer.h"
#include "core/files/ldf_writer.h"
#include "core/format/number_format.h"
#include "core/model/errors.h"

namespace mirel::files {

namespace {

std::span<const float> RangeOf(const model::Recording& rec) {
    // The range is clamped to 0..SampleCount-1. For example, RangeFirst -5 and RangeLast 99 with
    // 50 samples gives 0..49. An inverted range, or one lying wholly outside the data, gives an
    // empty span.
    const int32_t first = std::max(rec.RangeFirst, 0);
    const int32_t last = std::min(rec.RangeLast, rec.SampleCount - 1);
    if (last < first) return {};
    return {rec.Samples.data() + first, size_t(last - first + 1)};
}

}  // namespace

int TimeDecimals(float samplePeriod) {
    // Each candidate is rounded and compared back as a float. For 0.25f, d=1 gives 0.3, which does
    // not match, and d=2 gives 0.25, which does, so the result is 2. A period that no count of 1
    // to 5 decimals reproduces gets 6.
    for (int d = 1; d < 6; ++d) {
        const double scale = std::pow(10.0, d);
        if (static_cast<float>(std::nearbyint(double(samplePeriod) * scale) / scale) ==
            samplePeriod) {
            return d;
        }
    }
    return 6;
}

void WriteTable(const model::Recording& rec, const ChunkWriter& write) {
    const int decimals = TimeDecimals(rec.SamplePeriod);
    const double period = rec.SamplePeriod;
    constexpr size_t kPiece = 1 << 20;  // handed on in pieces of about 1 MiB
    std::string text;
    text.reserve(kPiece + 64);
    // Times count from the range's first index, so a table starting at sample 100 with a 0.1 s
    // period begins at 10.0.
    int64_t i = std::max(rec.RangeFirst, 0);
    for (float v : RangeOf(rec)) {
        text += format::FormatFixed(double(i) * period, decimals);
        text += ' ';
        text += format::FormatFixed(v, 3);
        text += "\r\n";
        ++i;
        // Flushing once a piece passes 1 MiB bounds memory use. The final write may pass on an
        // empty string when the range ended right at a flush.
        if (text.size() >= kPiece) {
            write(text);
            text.clear();
        }
    }
    write(text);
}

std::string TableText(const model::Recording& rec) {
    std::string text;
    WriteTable(rec, [&text](std::string_view piece) { text += piece; });
    return text;
}

std::filesystem::path SaveTarget(const std::filesystem::path& chosen, SaveFormat format) {
    const std::string wanted = format == SaveFormat::kLaserDoppler ? ".ldf"
                               : format == SaveFormat::kTextTable  ? ".prn"
                                                                   : ".edf";
    std::string ext = chosen.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == wanted) return chosen;
    std::filesystem::path target = chosen;
    // For example, "data.PRN" saved as EDF+ becomes "data.edf", while "run.2" becomes "run.2.edf".
    if (ext == ".ldf" || ext == ".prn" || ext == ".edf") {
        target.replace_extension(wanted);  // the other format's extension is replaced
    } else {
        target += wanted;  // any other dot belongs to the name
    }
    return target;
}

std::vector<std::string> SaveRecording(const model::Recording& rec,
                                       const std::filesystem::path& file, SaveFormat format) {
    // A path ending in a separator, ".", or ".." names no file to write.
    if (file.filename().empty() || file.filename() == "." || file.filename() == "..") {
        throw FileError(file, "this is not a usable file name.");
    }
    // A file the readers would refuse is not written.
    const auto samples = RangeOf(rec);
    if (samples.empty()) {
        throw FileError(file, "the analysed range holds no samples, so there is nothing to save.");
    }
    if (const auto bad =
            std::find_if(samples.begin(), samples.end(), [](float v) { return !std::isfinite(v); });
        bad != samples.end()) {
        // The reported number is 1-based and counts from the recording's start, not from the
        // range's start.
        throw FileError(file, "sample " +
                                  std::to_string(rec.RangeFirst + (bad - samples.begin()) + 1) +
                                  " is not a finite number, so the recording cannot be saved.");
    }
    std::vector<std::string> notes;
    if (format == SaveFormat::kLaserDoppler) {
        WriteLdf(file, rec.LdfHeaderValue, rec.SamplePeriod, samples);
    } else if (format == SaveFormat::kTextTable) {
        WriteFileAtomically(file, [&rec](const ChunkWriter& write) { WriteTable(rec, write); });
    } else {
        // FileError from the atomic write passes through unchanged. Any other Error from the EDF+
        // encoder is rethrown as a FileError carrying the file name, so callers only ever catch
        // FileError.
        try {
            WriteFileAtomically(
                file, [&](const ChunkWriter& write) { notes = WriteEdfPlus(rec, write); });
        } catch (const FileError&) {
            throw;
        } catch (const Error& e) {
            throw FileError(file, e.what());
        }
    }
    return notes;
}

}  // namespace mirel::files
