#include "core/analysis/row_parts.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/files/text_fields.h"
#include "core/format/number_format.h"

namespace mirel::analysis {

std::string OptionalCell(const std::optional<double>& v) {
    return v ? Cell(*v) : std::string();
}

void AddCells(std::vector<std::string>& cells, std::initializer_list<double> values) {
    for (const double v : values) cells.push_back(Cell(v));
}

double OptionNumber(const std::string& flag, const std::string& text) {
    double v = 0;
    if (!files::ParseNumber(text, v)) throw Error(flag + " " + text + ": a number is needed.");
    return v;
}

int OptionWholeNumber(const std::string& flag, const std::string& text) {
    const double v = OptionNumber(flag, text);
    if (v != std::floor(v) || std::abs(v) > 1e9) {
        throw Error(flag + " " + text + ": a whole number is needed.");
    }
    return int(v);
}

std::string OptionKey(const std::string& text) {
    std::string key;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            key += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return key;
}

void ApplyDecimals(const std::vector<std::string>& v, RunRequest& r) {
    r.settings.statistics.decimalsBasic = OptionWholeNumber("--decimals", v[0]);
    r.settings.statistics.decimalsExtended = OptionWholeNumber("--decimals", v[1]);
}

std::string SegmentCell(const RunSettings&, const model::Recording& rec) {
    return std::to_string(rec.SegmentLength);
}

int SpectrumFileOptions::Resolve(int stored) const {
    return fileKind != 0 ? fileKind : std::clamp(stored, 1, 3);
}

void ThrowIfRefused(const std::optional<std::string>& why, const std::string& source) {
    if (why) throw Error(source + ": " + *why);
}

void NoteUnmeasuredBands(const spectrum::BandTable& table, Notes& notes) {
    for (size_t k = 0; k < table.bands.size(); ++k) {
        const spectrum::BandPower& p = table.bands[k];
        if (!p.band.enabled || p.measured) continue;
        notes.push_back("the " + spectrum::BandName(k) + " band (" +
                        format::FormatFixed(p.band.lowHz, 4) + " to " +
                        format::FormatFixed(p.band.highHz, 4) +
                        " Hz) has no spectral line: the range is too short for it (or the "
                        "sampling too slow); its values are n.c.");
    }
}

void NoteBridged(const model::RangeInfo& range, Notes& notes) {
    if (std::string line = model::BridgedLine(range); !line.empty()) notes.push_back(line);
}

namespace {
constexpr const char* kBandKeys[] = {"ulf", "vlf", "lf", "hf", "vhf"};
}  // namespace

std::vector<std::string> SpectrumColumns(const config::BandSettings& bands,
                                         const std::string& suffix) {
    std::vector<std::string> h;
    const auto b = bands.Bands();
    for (size_t k = 0; k < b.size(); ++k) {
        if (!b[k].enabled) continue;
        const std::string key = kBandKeys[k];
        h.push_back(key + "_power_" + suffix);
        h.push_back(key + "_nu_" + suffix);
        h.push_back(key + "_peak_Hz_" + suffix);
    }
    for (const char* name : {"lf_hf_", "lf_share_", "hf_share_", "ccv_lf_pct_", "ccv_hf_pct_"})
        h.push_back(name + suffix);
    return h;
}

std::string BandsCell(const RunSettings& s, const model::Recording&) {
    return BandLimitsText(s.bands);
}

}  // namespace mirel::analysis
