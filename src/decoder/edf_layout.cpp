/*
 * Reads an EDF or BDF header into an EdfLayout and decodes one signal's samples from the data
 * records using that layout. ReadEdfLayout parses fixed-width header fields with EdfHeaderNumber
 * and records each signal's byte offset within a record. It rejects any header whose counts, sizes
 * or record numbers do not fit together or do not fit the file's size. ReadEdfSignal then relies
 * on those offsets, recordBytes and records to read whole records in blocks and map each digital
 * value linearly to a physical one.
 */
#include "decoder/edf_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "core/files/staged_recording.h"

namespace mirel::files {

namespace {

// Only spaces are trimmed, from both ends, and an all-space field becomes empty.
std::string Trimmed(std::string text) {
    const size_t last = text.find_last_not_of(' ');
    text.erase(last == std::string::npos ? 0 : last + 1);
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace

// The whole field must be one number followed only by spaces: "12  " gives 12, while "12x", an
// all-space field or an infinite value gives NaN, which fails every comparison in the callers'
// checks.
double EdfHeaderNumber(const std::string& header, size_t at, size_t width) {
    const std::string text = header.substr(at, width);
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    const bool whole = end != text.c_str() &&
                       text.find_first_not_of(' ', size_t(end - text.c_str())) == std::string::npos;
    return whole && std::isfinite(value) ? value : std::nan("");
}

std::optional<EdfLayout> ReadEdfLayout(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string header(256, '\0');
    if (!in.read(header.data(), 256)) return std::nullopt;
    EdfLayout layout;
    const std::string version = header.substr(0, 8);
    if (version ==
        "\xff"
        "BIOSEMI") {
        layout.bdf = true;
    } else if (version != "0       ") {
        return std::nullopt;
    }
    layout.plus = header.compare(192, 4, layout.bdf ? "BDF+" : "EDF+") == 0;
    const double ns = EdfHeaderNumber(header, 252, 4);
    const double headerBytes = EdfHeaderNumber(header, 184, 8);
    const double seconds = EdfHeaderNumber(header, 244, 8);
    // The negated comparisons also reject NaN fields. The header must hold one 256-byte block per
    // signal after the main one, so 3 signals need exactly 1024 header bytes.
    if (!(ns >= 1 && ns <= 4096) || headerBytes != 256 * (ns + 1) || !(seconds >= 0)) {
        return std::nullopt;
    }
    const auto n = size_t(ns);
    header.resize(size_t(headerBytes));
    if (!in.read(header.data() + 256, std::streamsize(header.size() - 256))) return std::nullopt;
    layout.headerBytes = int64_t(headerBytes);
    layout.recordSeconds = seconds;
    // Per-signal fields are stored field by field for all signals. physical skips every signal's
    // 16-, 80- and 8-byte fields to reach the physical minima, and perRecord also skips the four
    // 8-byte ranges and an 80-byte field to reach the sample counts.
    const size_t physical = 256 + n * (16 + 80 + 8);
    const size_t perRecord = 256 + n * (16 + 80 + 8 + 4 * 8 + 80);
    for (size_t k = 0; k < n; ++k) {
        EdfSignal s;
        s.label = Trimmed(header.substr(256 + 16 * k, 16));
        s.physicalMin = EdfHeaderNumber(header, physical + 8 * k, 8);
        s.physicalMax = EdfHeaderNumber(header, physical + 8 * (n + k), 8);
        s.digitalMin = EdfHeaderNumber(header, physical + 8 * (2 * n + k), 8);
        s.digitalMax = EdfHeaderNumber(header, physical + 8 * (3 * n + k), 8);
        const double count = EdfHeaderNumber(header, perRecord + 8 * k, 8);
        if (!(count >= 1 && count <= 1e7) || count != std::floor(count)) return std::nullopt;
        s.perRecord = int64_t(count);
        // Signals lie one after another in each record, so each offset is the byte count of the
        // signals before it. Two EDF signals of 100 and 50 samples sit at offsets 0 and 200,
        // making recordBytes 300.
        s.offset = layout.recordBytes;
        layout.recordBytes += s.perRecord * layout.SampleBytes();
        layout.signals.push_back(std::move(s));
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size < uint64_t(layout.headerBytes)) return std::nullopt;
    // Only whole records count: 10,500 data bytes with 1000-byte records give 10. recordBytes is
    // at least SampleBytes here, because every signal has at least one sample.
    const int64_t present = int64_t(size - uint64_t(layout.headerBytes)) / layout.recordBytes;
    const double records = EdfHeaderNumber(header, 236, 8);
    // A record count of -1 takes the records present. Any other count must be a whole number no
    // larger than that, so a header announcing more records than the file holds is rejected.
    if (records == -1) {
        layout.records = present;
    } else if (records >= 0 && records == std::floor(records) && records <= double(present)) {
        layout.records = int64_t(records);
    } else {
        return std::nullopt;
    }
    return layout;
}

std::vector<float> ReadEdfSignal(const std::filesystem::path& file, const EdfLayout& layout,
                                 size_t index,
                                 const std::function<void(int64_t, int64_t)>& progress) {
    const EdfSignal& signal = layout.signals.at(index);
    const int64_t width = layout.SampleBytes();
    // Maps digitalMin to physicalMin and digitalMax to physicalMax: digital -32768..32767 onto
    // physical -3276.8..3276.7 gives a scale of 0.1 and an offset of 0.
    const double scale =
        (signal.physicalMax - signal.physicalMin) / (signal.digitalMax - signal.digitalMin);
    const double offset = signal.physicalMin - scale * signal.digitalMin;
    const int64_t total = layout.records * signal.perRecord;
    std::vector<float> values;
    values.reserve(size_t(total));
    // Whole records at a time, about a megabyte of them.
    const int64_t perRead = std::max<int64_t>(1, (int64_t(1) << 20) / layout.recordBytes);
    std::vector<char> block;
    std::ifstream in(file, std::ios::binary);
    in.seekg(std::streamoff(layout.headerBytes));
    if (progress) progress(0, total);
    for (int64_t first = 0; first < layout.records; first += perRead) {
        const int64_t count = std::min(perRead, layout.records - first);
        block.resize(size_t(count * layout.recordBytes));
        if (!in.read(block.data(), std::streamsize(block.size()))) {
            throw DecodeError("the data end or are unreadable after record " +
                              std::to_string(first) + " of the " + std::to_string(layout.records) +
                              " the header announces.");
        }
        for (int64_t r = 0; r < count; ++r) {
            const auto* at = reinterpret_cast<const uint8_t*>(block.data()) +
                             r * layout.recordBytes + signal.offset;
            for (int64_t i = 0; i < signal.perRecord; ++i, at += width) {
                int32_t digital = 0;
                // Samples are little-endian two's complement. In the 24-bit case the value is
                // shifted to the top of 32 bits and back so that its top bit spreads, and the
                // bytes FF FF FF become -1.
                if (width == 2) {
                    digital = int16_t(uint16_t(at[0] | at[1] << 8));
                } else {  // 24 bits, sign-extended
                    digital = int32_t(uint32_t(at[0] | at[1] << 8 | at[2] << 16) << 8) >> 8;
                }
                values.push_back(float(offset + scale * double(digital)));
            }
        }
        // Progress is reported after each block with the number of samples decoded so far, and
        // reaches total after the last block.
        if (progress) progress(int64_t(values.size()), total);
    }
    return values;
}

}  // namespace mirel::files
