#include "core/analysis/coherence_row.h"

#include "core/analysis/row_parts.h"
#include "core/flowmotion/coherence_run.h"

namespace mirel::analysis {

namespace {

using Shape = BatchOption::Shape;

bool SeveralChannels(const model::Recording& rec) {
    return rec.Channels.size() >= 2;
}

std::optional<std::string> Refusal(const model::Recording& rec, bool) {
    if (SeveralChannels(rec)) return std::nullopt;
    return "The coherence needs a second channel: the recording has one.";
}

AnalysisRun Run(const model::Recording& rec, const RunRequest& r, Notes& notes) {
    std::string with = r.options.Get<CoherenceOptions>().with;
    if (with.empty()) {
        if (const auto refusal = Refusal(rec, false)) throw Error(r.source + ": " + *refusal);
        with = rec.Channels[rec.AnalysedChannel == 0 ? 1 : 0].Name;
        notes.push_back("coherence with \"" + with + "\", the first other channel");
    }
    flowmotion::CoherenceRunOptions options;
    options.threads = r.threads;
    options.progress = r.progress;
    try {
        return flowmotion::RunCoherence(rec, with, r.settings.flowmotion, r.settings.coherence,
                                        options);
    } catch (const Cancelled&) {
        throw;
    } catch (const Error& e) {
        throw Error(r.source + ": " + e.what());
    }
}

std::string Text(const AnalysisRun& run, const RunRequest&, Notes&) {
    return flowmotion::CoherenceFileText(std::get<flowmotion::CoherenceRun>(run));
}

format::ValueSheet Values(const AnalysisRun& run) {
    return flowmotion::CoherenceSheet(std::get<flowmotion::CoherenceRun>(run));
}

std::vector<std::string> Columns(const RunSettings&) {
    std::vector<std::string> h;
    for (size_t b = 0; b < flowmotion::kBandCount; ++b)
        h.push_back(std::string("coherence_") + flowmotion::BandName(b));
    for (size_t b = 0; b < flowmotion::kBandCount; ++b)
        h.push_back(std::string("coherence_") + flowmotion::BandName(b) + "_significant");
    return h;
}

std::vector<std::string> Cells(const AnalysisRun* run, const RunSettings& s) {
    if (!run) return std::vector<std::string>(Columns(s).size());
    const flowmotion::CoherenceResult& r = std::get<flowmotion::CoherenceRun>(*run).result;
    std::vector<std::string> c;
    for (const flowmotion::CoherenceBand& band : r.bands) c.push_back(Cell(band.coherence));
    for (const flowmotion::CoherenceBand& band : r.bands)
        c.push_back(std::isnan(band.threshold) ? "" : band.significant ? "1" : "0");
    return c;
}

// The study table measures the coherence where the recording holds a second channel.
bool TakeStudyInputs(const StudyInputs&, const model::Recording& rec, RunRequest&) {
    return SeveralChannels(rec);
}

void ApplyWith(const std::vector<std::string>& v, RunRequest& r) {
    r.options.Edit<CoherenceOptions>().with = v[0];
}
void ApplySurrogates(const std::vector<std::string>& v, RunRequest& r) {
    r.settings.coherence.surrogates = OptionWholeNumber("--surrogates", v[0]);
}
void ApplySeed(const std::vector<std::string>& v, RunRequest& r) {
    r.settings.coherence.seed = OptionWholeNumber("--seed", v[0]);
}
void ApplyPercentile(const std::vector<std::string>& v, RunRequest& r) {
    r.settings.coherence.percentile = OptionNumber("--percentile", v[0]);
}

std::string SurrogatesCell(const RunSettings& s, const model::Recording&) {
    return std::to_string(s.coherence.surrogates) + " IAAFT, seed " +
           std::to_string(s.coherence.seed) + ", percentile " + Cell(s.coherence.percentile);
}

constexpr BatchOption kOptions[] = {
    {"--with-channel", "The second channel (name or number from 1)", Shape::kText, std::nullopt,
     ApplyWith, "--with"},
    {"--surrogates", "IAAFT surrogates of the second channel (19..1000)", Shape::kNumber,
     std::pair{19.0, 1000.0}, ApplySurrogates},
    {"--seed", "The surrogates' seed (0..2000000000)", Shape::kNumber, std::pair{0.0, 2000000000.0},
     ApplySeed},
    {"--percentile", "Percentile of the surrogates taken as the threshold (50..99.9)",
     Shape::kNumber, std::pair{50.0, 99.9}, ApplyPercentile}};
constexpr SettingColumn kSettings[] = {{"coherence_surrogates", SurrogatesCell}};

}  // namespace

AnalysisDescriptor CoherenceRow() {
    return {AnalysisKind::kCoherence,
            "coherence",
            "Wavelet phase coherence with a second channel, tested against surrogates",
            "Coherence",
            "coherence.html",
            {"Coherence1", "&Coherence", "sbCOH", "COH",
             "Coherence between two channels (wavelet phase coherence)"},
            kOptions,
            SeveralChannels,
            Refusal,
            Run,
            Text,
            Values,
            SummaryColumns{Columns, Cells, TakeStudyInputs, kSettings},
            true};
}

}  // namespace mirel::analysis
