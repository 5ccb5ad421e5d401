#include "core/analysis/protocol_row.h"

#include "core/analysis/row_parts.h"
#include "core/response/protocol_run.h"

namespace mirel::analysis {

namespace {

using Shape = BatchOption::Shape;

AnalysisRun Run(const model::Recording& rec, const RunRequest& r, Notes& notes) {
    const ProtocolOptions options = r.options.Get<ProtocolOptions>();
    response::ProtocolRunOptions run;
    run.findPhases = options.findPhases;
    run.occlusion = options.occlusion;
    run.picture = !r.numbersOnly;
    try {
        response::ProtocolRun result = response::RunProtocolResponse(
            rec, r.settings.protocol, r.settings.response, r.settings.statistics, run);
        for (const std::string& note : result.notes) notes.push_back(note);
        return result;
    } catch (const Error& e) {  // the phases or the settings: named with the file
        throw Error(r.source + ": " + e.what());
    }
}

std::string Text(const AnalysisRun& run, const RunRequest&, Notes&) {
    return response::ProtocolFileText(std::get<response::ProtocolRun>(run));
}

format::ValueSheet Values(const AnalysisRun& run) {
    return response::ProtocolSheet(std::get<response::ProtocolRun>(run));
}

std::vector<std::string> Columns(const RunSettings& s) {
    return response::StudyColumns(s.protocol.protocol);
}

std::vector<std::string> Cells(const AnalysisRun* run, const RunSettings& s) {
    if (!run) return std::vector<std::string>(Columns(s).size());
    std::vector<std::string> c;
    for (const double v : response::StudyValues(std::get<response::ProtocolRun>(*run)))
        c.push_back(Cell(v));
    return c;
}

// The study table measures a template's phases where the recording holds them; the
// occlusion template also takes the table's occlusion times.
bool TakeStudyInputs(const StudyInputs& inputs, const model::Recording& rec, RunRequest& r) {
    if (r.settings.protocol.protocol == config::ProtocolTemplate::kOcclusion && inputs.occlusion) {
        r.options.Edit<ProtocolOptions>().occlusion = inputs.occlusion;
        return true;
    }
    return response::HoldsTemplatePhases(rec, r.settings.protocol.protocol);
}

void ApplyTemplate(const std::vector<std::string>& v, RunRequest& r) {
    const auto t = response::ParseTemplate(v[0]);
    if (!t)
        throw Error("--template " + v[0] + ": give heating, iontophoresis, occlusion or phases.");
    r.settings.protocol.protocol = *t;
}

void ApplyFindPhases(const std::vector<std::string>&, RunRequest& r) {
    r.options.Edit<ProtocolOptions>().findPhases = true;
}

void ApplyBaseline(const std::vector<std::string>& v, RunRequest& r) {
    r.settings.protocol.baseline = OptionNumber("--baseline", v[0]);
}
void ApplySmooth(const std::vector<std::string>& v, RunRequest& r) {
    r.settings.protocol.smooth = OptionNumber("--smooth", v[0]);
}
void ApplyPeakWindow(const std::vector<std::string>& v, RunRequest& r) {
    r.settings.protocol.peakWindow = OptionNumber("--peak-window", v[0]);
}
void ApplyPlateau(const std::vector<std::string>& v, RunRequest& r) {
    r.settings.protocol.plateau = OptionNumber("--plateau", v[0]);
}
void ApplyMaximum(const std::vector<std::string>& v, RunRequest& r) {
    r.settings.protocol.maximum = OptionNumber("--maximum", v[0]);
}
void ApplyOcclusion(const std::vector<std::string>& v, RunRequest& r) {
    r.options.Edit<ProtocolOptions>().occlusion =
        std::pair{OptionNumber("--occlusion", v[0]), OptionNumber("--occlusion", v[1])};
}

std::string TemplateCell(const RunSettings& s, const model::Recording&) {
    return response::TemplateName(s.protocol.protocol);
}
std::string LengthsCell(const RunSettings& s, const model::Recording&) {
    const config::ProtocolSettings& p = s.protocol;
    return "smooth " + Cell(p.smooth) + ", baseline " + Cell(p.baseline) + ", peak window " +
           Cell(p.peakWindow) + ", plateau " + Cell(p.plateau) + ", maximum " + Cell(p.maximum);
}

constexpr BatchOption kOptions[] = {
    {"--template", "What is measured: heating, iontophoresis, occlusion or phases", Shape::kText,
     std::nullopt, ApplyTemplate},
    {"--find-phases", "Find the phases in the channels (temperature, cuff, current)", Shape::kFlag,
     std::nullopt, ApplyFindPhases},
    {"--baseline", "Baseline before the first challenge, s (10..3600)", Shape::kNumber,
     std::pair{10.0, 3600.0}, ApplyBaseline},
    {"--smooth", "Moving mean for peaks and nadirs, s (1..600)", Shape::kNumber,
     std::pair{1.0, 600.0}, ApplySmooth},
    {"--peak-window", "Heating's initial peak within, s (30..3600)", Shape::kNumber,
     std::pair{30.0, 3600.0}, ApplyPeakWindow},
    {"--plateau", "Heating plateau: the phase's last, s (10..3600)", Shape::kNumber,
     std::pair{10.0, 3600.0}, ApplyPlateau},
    {"--maximum", "Maximum: the maximal phase's last, s (10..3600)", Shape::kNumber,
     std::pair{10.0, 3600.0}, ApplyMaximum},
    {"--occlusion", "Occlusion template: cuff inflation and release T1,T2 (s)", Shape::kPair,
     std::nullopt, ApplyOcclusion}};
constexpr SettingColumn kSettings[] = {{"protocol_template", TemplateCell},
                                       {"protocol_lengths_s", LengthsCell}};

}  // namespace

AnalysisDescriptor ProtocolRow() {
    return {AnalysisKind::kProtocol,
            "protocol",
            "Protocol response: heating, iontophoresis, occlusion or every phase",
            "Protocol Response",
            "protocol.html",
            {"Protocol1", "&Protocol Response", "sbPROT", "PROT",
             "Protocol Response (phases of heating, iontophoresis or occlusion)"},
            kOptions,
            nullptr,
            nullptr,
            Run,
            Text,
            Values,
            SummaryColumns{Columns, Cells, TakeStudyInputs, kSettings},
            true};
}

}  // namespace mirel::analysis
