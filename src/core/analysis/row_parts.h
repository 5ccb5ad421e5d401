#pragma once
// What several rows of the table of analyses share: study-table cells, the batch options'
// number parsing, the decimals option and the segment-length column of the statistics rows,
// and the band columns, notes and file-kind options of the two spectra.

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "core/analysis/analyses.h"
#include "core/model/errors.h"

namespace mirel::analysis {

using Notes = std::vector<std::string>;

// ---- Cells and option values ----

std::string OptionalCell(const std::optional<double>& v);
void AddCells(std::vector<std::string>& cells, std::initializer_list<double> values);

// An option's number; throws mirel::Error naming the flag when the text is none.
double OptionNumber(const std::string& flag, const std::string& text);
// An option's whole number (up to 1e9 in size).
int OptionWholeNumber(const std::string& flag, const std::string& text);
// A name as the options compare it: "Bl. Harris", "blackman harris" and "BlackmanHarris"
// alike.
std::string OptionKey(const std::string& text);

// ---- The statistics rows ----

void ApplyDecimals(const std::vector<std::string>& v, RunRequest& r);
inline constexpr BatchOption kDecimalsOption{
    "--decimals", "Decimal places of basic and extended values: B,X", BatchOption::Shape::kPair,
    std::pair{0.0, 10.0}, ApplyDecimals};

std::string SegmentCell(const RunSettings& settings, const model::Recording& rec);
inline constexpr SettingColumn kSegmentColumns[] = {{"segment_s", SegmentCell}};

// ---- The spectra ----

// The spectrum's file kind: the one asked (`--table`, `--no-header`), else the stored one.
struct SpectrumFileOptions {
    int fileKind = 0;  // 0: the stored kind
    int Resolve(int stored) const;
};

// `--table` and `--no-header` of the spectrum whose options struct is `Options`.
template <class Options>
void ApplyTable(const std::vector<std::string>&, RunRequest& r) {
    int& kind = r.options.Edit<Options>().file.fileKind;
    if (kind != 3) kind = 2;
}
template <class Options>
void ApplyNoHeader(const std::vector<std::string>&, RunRequest& r) {
    r.options.Edit<Options>().file.fileKind = 3;
}
template <class Options>
constexpr BatchOption TableOption() {
    return {"--table", "Write the band table (file kind 2)", BatchOption::Shape::kFlag,
            std::nullopt, ApplyTable<Options>};
}
template <class Options>
constexpr BatchOption NoHeaderOption() {
    return {"--no-header", "Write the band table without its header (file kind 3)",
            BatchOption::Shape::kFlag, std::nullopt, ApplyNoHeader<Options>};
}

// Throws the refusal of a range too short for the spectrum, naming the file.
void ThrowIfRefused(const std::optional<std::string>& why, const std::string& source);
// A note for each enabled band without a spectral line inside its limits.
void NoteUnmeasuredBands(const spectrum::BandTable& table, Notes& notes);
// The share of the range bridged across excluded stretches, when there is one.
void NoteBridged(const model::RangeInfo& range, Notes& notes);

// Three columns per enabled band, then the ratios; `suffix` names the spectrum.
std::vector<std::string> SpectrumColumns(const config::BandSettings& bands,
                                         const std::string& suffix);

template <class Run>
std::vector<std::string> SpectrumCells(const AnalysisRun* analysis,
                                       const config::BandSettings& bands,
                                       const std::string& suffix) {
    if (!analysis) return std::vector<std::string>(SpectrumColumns(bands, suffix).size());
    const Run& run = std::get<Run>(*analysis);
    std::vector<std::string> c;
    const auto b = bands.Bands();
    for (size_t k = 0; k < b.size(); ++k) {
        if (!b[k].enabled) continue;
        const spectrum::BandPower& p = run.bands.bands[k];
        AddCells(c, {p.area, p.areaNu, p.maxFreq});
    }
    const spectrum::SpectrumRatios& r = run.ratios;
    for (const auto& v : {r.lfHf, r.lfShare, r.hfShare, r.ccvLf, r.ccvHf})
        c.push_back(OptionalCell(v));
    return c;
}

std::string BandsCell(const RunSettings& settings, const model::Recording& rec);

}  // namespace mirel::analysis
