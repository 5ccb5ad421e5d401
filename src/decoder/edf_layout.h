#pragma once
// The layout of an EDF or BDF file read from its header (the signals, where each lies in a
// data record, and how many records there are), and a signal's samples read from the data
// records. The header is checked before (a damaged one never reaches this). The data are
// read here, not by the biosignal library, whose reader fails on files of many records.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mirel::files {

struct EdfSignal {
    std::string label;
    int64_t perRecord = 0;  // samples per data record
    int64_t offset = 0;     // its first byte within a data record
    double physicalMin = 0, physicalMax = 0, digitalMin = 0, digitalMax = 0;
};

struct EdfLayout {
    bool bdf = false;   // 24-bit samples (BDF), else 16-bit (EDF)
    bool plus = false;  // EDF+ or BDF+ (the reserved field starts "EDF+" or "BDF+")
    int64_t headerBytes = 0;
    int64_t records = 0;  // as present in the file when the header says -1
    int64_t recordBytes = 0;
    double recordSeconds = 0;
    std::vector<EdfSignal> signals;
    int64_t SampleBytes() const { return bdf ? 3 : 2; }
};

// A header field as a finite number; NaN when it is not one ("inf" and "nan" are not).
double EdfHeaderNumber(const std::string& header, size_t at, size_t width);

// The layout of an EDF or BDF file; nullopt for other files or a header that does not
// hold together.
std::optional<EdfLayout> ReadEdfLayout(const std::filesystem::path& file);

// The physical values of signal `index`, record after record: digital values mapped
// linearly from the digital onto the physical range. `progress` hears the samples read.
// Throws DecodeError when the data end early.
std::vector<float> ReadEdfSignal(const std::filesystem::path& file, const EdfLayout& layout,
                                 size_t index,
                                 const std::function<void(int64_t, int64_t)>& progress);

}  // namespace mirel::files
