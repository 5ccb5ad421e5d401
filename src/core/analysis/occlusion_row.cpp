#include "core/analysis/occlusion_row.h"

#include <iterator>
#include <sstream>

#include "core/analysis/row_parts.h"
#include "core/format/number_format.h"

namespace mirel::analysis {

namespace {

using Shape = BatchOption::Shape;

AnalysisRun Run(const model::Recording& rec, const RunRequest& r, Notes& notes) {
    const OcclusionOptions options = r.options.Get<OcclusionOptions>();
    double t1 = 0, t2 = 0;
    if (options.times) {
        std::tie(t1, t2) = *options.times;
    } else if (options.find) {
        const auto found = occlusion::FindOcclusion(rec, r.settings.response);
        if (!found)
            throw Error(r.source + ": no occlusion and release could be found in the signal.");
        t1 = found->t1;
        t2 = found->t2;
        std::ostringstream note;
        note << "occlusion found from " << t1 << " s to " << t2 << " s (mean flux "
             << format::FormatFixed(found->before, 2) << " " << rec.Unit
             << " in the minute before, " << format::FormatFixed(found->after, 2) << " " << rec.Unit
             << " in the minute after the inflation)";
        notes.push_back(note.str());
    } else if (const model::Event* phase = model::FindPhase(rec.Events, "occlusion")) {
        t1 = phase->start;
        t2 = *phase->end;
        notes.push_back("occlusion times from the phase \"" + phase->label + "\": " +
                        format::FormatMicro(t1) + " s to " + format::FormatMicro(t2) + " s");
    } else if (std::string cuff; const auto found = occlusion::CuffOcclusion(rec, cuff)) {
        t1 = found->t1;
        t2 = found->t2;
        notes.push_back("occlusion times from the cuff channel \"" + cuff + "\": " +
                        format::FormatMicro(t1) + " s to " + format::FormatMicro(t2) + " s");
    } else {
        throw Error(
            "porh: give --occlusion T1,T2 or --find, mark an \"occlusion\" phase, or record the "
            "cuff's pressure in a channel named \"cuff\".");
    }
    return occlusion::RunOcclusionResponse(rec, r.settings.response, r.settings.statistics, t1, t2);
}

std::string Text(const AnalysisRun& run, const RunRequest&, Notes&) {
    return occlusion::OcclusionFileText(std::get<occlusion::OcclusionRun>(run));
}

format::ValueSheet Values(const AnalysisRun& run) {
    return occlusion::OcclusionSheet(std::get<occlusion::OcclusionRun>(run));
}

constexpr const char* kColumns[] = {"porh_t1_s",
                                    "porh_t2_s",
                                    "baseline_PU",
                                    "baseline_sd_PU",
                                    "zero_PU",
                                    "occlusion_min_PU",
                                    "peak_PU",
                                    "time_to_peak_s",
                                    "peak_baseline",
                                    "porh_pct",
                                    "peak_zero_PU",
                                    "baseline_zero_PU",
                                    "half_rise_s",
                                    "half_recovery_s",
                                    "hyperaemia_s",
                                    "hyperaemic_area_PU_s",
                                    "occlusion_debt_PU_s",
                                    "repayment"};

std::vector<std::string> Columns(const RunSettings&) {
    return {std::begin(kColumns), std::end(kColumns)};
}

std::vector<std::string> Cells(const AnalysisRun* run, const RunSettings&) {
    if (!run) return std::vector<std::string>(std::size(kColumns));
    const auto& o = std::get<occlusion::OcclusionRun>(*run);
    std::vector<std::string> c = {Cell(o.result.t1), Cell(o.result.t2)};
    for (const occlusion::Measure& m : occlusion::Measures(o)) c.push_back(Cell(m.value));
    return c;
}

// The study table runs the response with the table's occlusion times, from an "occlusion"
// phase or from a cuff channel; without any the recording's cells stay empty.
bool TakeStudyInputs(const StudyInputs& inputs, const model::Recording& rec, RunRequest& r) {
    if (inputs.occlusion) {
        r.options.Edit<OcclusionOptions>().times = inputs.occlusion;
        return true;
    }
    if (model::FindPhase(rec.Events, "occlusion")) return true;
    std::string cuff;
    return occlusion::CuffOcclusion(rec, cuff).has_value();
}

// A response length: a positive number of seconds.
void SetLength(const char* flag, const std::string& text, double& length) {
    length = OptionNumber(flag, text);
    if (!(length > 0)) throw Error("The response lengths must be positive seconds.");
}

void ApplyBaseline(const std::vector<std::string>& v, RunRequest& r) {
    SetLength("--baseline", v[0], r.settings.response.baseline);
}
void ApplyResponse(const std::vector<std::string>& v, RunRequest& r) {
    SetLength("--response", v[0], r.settings.response.response);
}
void ApplySmooth(const std::vector<std::string>& v, RunRequest& r) {
    SetLength("--smooth", v[0], r.settings.response.smooth);
}
void ApplyZero(const std::vector<std::string>& v, RunRequest& r) {
    SetLength("--zero", v[0], r.settings.response.zero);
}

void ApplyOcclusion(const std::vector<std::string>& v, RunRequest& r) {
    r.options.Edit<OcclusionOptions>().times =
        std::pair{OptionNumber("--occlusion", v[0]), OptionNumber("--occlusion", v[1])};
}

void ApplyFind(const std::vector<std::string>&, RunRequest& r) {
    r.options.Edit<OcclusionOptions>().find = true;
}

std::string BaselineCell(const RunSettings& s, const model::Recording&) {
    return Cell(s.response.baseline);
}
std::string ResponseCell(const RunSettings& s, const model::Recording&) {
    return Cell(s.response.response);
}
std::string SmoothCell(const RunSettings& s, const model::Recording&) {
    return Cell(s.response.smooth);
}
std::string ZeroCell(const RunSettings& s, const model::Recording&) {
    return Cell(s.response.zero);
}

constexpr BatchOption kOptions[] = {
    {"--occlusion", "Cuff inflation and release T1,T2 (s)", Shape::kPair, std::nullopt,
     ApplyOcclusion},
    {"--find", "Propose the occlusion from the signal", Shape::kFlag, std::nullopt, ApplyFind},
    {"--baseline", "Baseline length B (s)", Shape::kNumber, std::nullopt, ApplyBaseline},
    {"--response", "Response length R (s)", Shape::kNumber, std::nullopt, ApplyResponse},
    {"--smooth", "Smoothing width W (s)", Shape::kNumber, std::nullopt, ApplySmooth},
    {"--zero", "Biological-zero length Z (s)", Shape::kNumber, std::nullopt, ApplyZero}};
constexpr SettingColumn kSettings[] = {{"porh_baseline_s", BaselineCell},
                                       {"porh_response_s", ResponseCell},
                                       {"porh_smooth_s", SmoothCell},
                                       {"porh_zero_s", ZeroCell}};

}  // namespace

AnalysisDescriptor OcclusionRow() {
    return {AnalysisKind::kPorh,
            "porh",
            "Occlusion response (post-occlusive reactive hyperaemia)",
            "Occlusion Response",
            "occlusion.html",
            {"Porh1", "&Occlusion Response", "sbPORH", "PORH",
             "Occlusion Response (Marker 1 at the inflation, Marker 2 at the release)"},
            kOptions,
            nullptr,
            occlusion::MarkerRefusal,
            Run,
            Text,
            Values,
            SummaryColumns{Columns, Cells, TakeStudyInputs, kSettings},
            true};
}

}  // namespace mirel::analysis
