#include "core/flowmotion/coherence_run.h"

#include <cmath>

#include "core/flowmotion/flowmotion_run.h"
#include "core/flowmotion/hampel.h"
#include "core/format/number_format.h"
#include "core/model/channel_grid.h"
#include "core/model/errors.h"

namespace mirel::flowmotion {

namespace {

// The range of `samples` (on the recording's grid) bridged and, with the filter on, freed of
// artefacts; `share` gets the share replaced.
std::vector<double> Prepared(const model::Recording& rec, std::span<const float> samples,
                             const config::FlowmotionSettings& s, double& share) {
    const model::EvenSeries series = model::RangeSeries(rec, samples);
    std::vector<double> y(series.samples.begin(), series.samples.end());
    if (s.artefacts) share = RemoveArtefacts(y, double(rec.SamplePeriod), HampelRule(s)).Share();
    return y;
}

std::string Value(double v, int decimals) {
    return std::isfinite(v) ? format::FormatFixed(v, decimals) : std::string("n.c.");
}

}  // namespace

CoherenceRun RunCoherence(const model::Recording& rec, const std::string& with,
                          const config::FlowmotionSettings& settings,
                          const config::CoherenceSettings& coherence,
                          const CoherenceRunOptions& options) {
    const std::optional<int32_t> k = rec.FindChannel(with);
    if (!k) {
        throw Error("The recording has no channel \"" + with + "\"; its channels are " +
                    model::QuotedNames(rec.ChannelNames()) + ".");
    }
    CoherenceRun run;
    run.range = model::TakeRangeInfo(rec);
    run.settings = settings;
    run.coherence = coherence;
    const model::Channel& other = rec.Channels[size_t(*k)];
    run.with = other.Name;
    run.withUnit = model::DisplayUnit(other.Unit);
    run.first = Prepared(rec, rec.Samples, settings, run.artefactShares[0]);
    if (*k == rec.AnalysedChannel) {  // the channel with itself
        run.second = run.first;
        run.artefactShares[1] = run.artefactShares[0];
    } else {
        run.second = Prepared(rec,
                              model::OnGrid(rec.ChannelSamples(*k), other.SamplePeriod,
                                            rec.SamplePeriod, int64_t(rec.Samples.size())),
                              settings, run.artefactShares[1]);
    }
    CoherenceOptions o;
    o.surrogates = coherence.surrogates;
    o.percentile = coherence.percentile;
    o.seed = uint64_t(coherence.seed);
    o.threads = options.threads;
    o.progress = options.progress;
    run.result = AnalyzeCoherence(run.first, run.second, double(rec.SamplePeriod), settings, o);
    return run;
}

std::vector<std::vector<std::string>> CoherenceBandRows(const CoherenceResult& r) {
    std::vector<std::vector<std::string>> rows = {
        {"Band", "From (Hz)", "To (Hz)", "Coherence", "Threshold", "Significant", "Phase (rad)"}};
    for (size_t b = 0; b < kBandCount; ++b) {
        const CoherenceBand& band = r.bands[b];
        rows.push_back({BandName(b), format::FormatGeneral(band.lowHz),
                        format::FormatGeneral(band.highHz), Value(band.coherence, 4),
                        Value(band.threshold, 4),
                        std::isnan(band.threshold) ? "n.c."
                        : band.significant         ? "yes"
                                                   : "no",
                        Value(band.phase, 4)});
    }
    return rows;
}

std::string CoherenceFileText(const CoherenceRun& run) {
    const char* eol = "\r\n";
    const CoherenceResult& r = run.result;
    std::string text = std::string("COHERENCE") + eol;
    text += "of " + model::WithFilter(run.range.name, run.range.filter) + " from " +
            format::FormatMicro(run.range.rangeTmin) + " to " +
            format::FormatMicro(run.range.rangeEnd) + " s" + eol;
    for (const std::string& line : model::RangeEventLines(run.range, true))
        text += "  " + line + eol;
    text += std::string("  ") + eol;
    text += "  With = " + model::ChannelCaption(run.with, run.withUnit) + eol;
    text += "  Surrogates = " + std::to_string(r.surrogates) + " (IAAFT, seed " +
            std::to_string(run.coherence.seed) + ")" + eol;
    text += "  Percentile = " + format::FormatGeneral(run.coherence.percentile) + eol;
    text += "  Voices = " + std::to_string(run.settings.voices) + eol;
    text += std::string("  Artefact filter = ") + (run.settings.artefacts ? "on" : "off") + eol;
    if (r.unconverged > 0) {
        text += "  Note: " + std::to_string(r.unconverged) +
                " surrogates still changed their ranks after 100 iterations." + eol;
    }
    text += std::string("  ") + eol;
    for (const std::vector<std::string>& row : CoherenceBandRows(r)) {
        std::string line;
        for (const std::string& cell : row) line += (line.empty() ? "  " : "\t") + cell;
        text += line + eol;
    }
    text += std::string("  ") + eol +
            "  Frequency (Hz)\tCoherence\tThreshold\tExcess\tPhase (rad)" + eol;
    for (size_t k = 0; k < r.frequencies.size(); ++k) {
        text += "  " + Value(r.frequencies[k], 6) + "\t" + Value(r.coherence[k], 6) + "\t" +
                Value(r.threshold[k], 6) + "\t" + Value(r.coherence[k] - r.threshold[k], 6) + "\t" +
                Value(r.phase[k], 6) + eol;
    }
    return text;
}

format::ValueSheet CoherenceSheet(const CoherenceRun& run) {
    format::ValueSheet sheet;
    sheet.Add("with", "With", "", run.with);
    sheet.Add("surrogates", "Surrogates", "", std::to_string(run.result.surrogates));
    for (size_t b = 0; b < kBandCount; ++b) {
        const CoherenceBand& band = run.result.bands[b];
        sheet.Add(BandName(b), BandName(b), "",
                  Value(band.coherence, 3) + (band.significant ? " *" : ""), 1);
    }
    return sheet;
}

}  // namespace mirel::flowmotion
