/*
 * Runs a protocol analysis over the analysed channel's range and turns the result into tables, a
 * text file, grid rows, study values and a sheet. RunProtocolResponse gathers the phases: the
 * recording's, joined or replaced by those found in the channels. It clips them to the range and
 * finds the baseline from the unclipped list. It then measures by template: every phase, a local
 * heating with an optional conductance, iontophoresis pulses, or an occlusion. MeasureTables turns
 * the result into keyed numbers. The text, the grid and the heating study values read through it,
 * so its titles and keys must match StudyValues. StudyColumns and StudyValues give parallel lists.
 */
#include "core/response/protocol_run.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "core/derived/conductance.h"
#include "core/format/number_format.h"
#include "core/model/errors.h"
#include "core/protocol/phase_finder.h"

namespace mirel::response {

namespace {

using config::ProtocolTemplate;
using model::Event;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The step is rounded down, so up to almost twice this many points may remain.
constexpr size_t kChartPoints = 4000;

// Whether the template reads this phase.
bool Wanted(ProtocolTemplate t, const Event& e) {
    switch (t) {
        case ProtocolTemplate::kHeating:
            return protocol::IsHeatingPhase(e.label);
        case ProtocolTemplate::kIontophoresis:
            return protocol::IsPulsePhase(e.label);
        case ProtocolTemplate::kOcclusion:
            return model::SameText(e.label, "occlusion");
        default:
            // The phases template reads every phase.
            return true;
    }
}

// A phase the channels' search finds: a heating or cooling step, an occlusion or a pulse.
bool Findable(const Event& e) {
    // These are the labels a search of the channels produces, so a new search may replace them.
    // For "cooling", only the word's seven characters are compared.
    return protocol::IsHeatingPhase(e.label) ||
           model::SameText(std::string_view(e.label).substr(0, 7), "cooling") ||
           model::SameText(e.label, "occlusion") || protocol::IsPulsePhase(e.label);
}

// The recording's phases of the analysed channel, with those found in its channels where
// they are asked for or the template's are missing.
std::vector<Event> TakePhases(const model::Recording& rec, ProtocolTemplate t, bool find,
                              std::vector<std::string>& notes) {
    std::vector<Event> phases;
    for (const Event& e : protocol::PhasesOf(rec.Events)) {
        // Only phases that AppliesTo ties to the analysed channel are kept.
        if (model::AppliesTo(e, rec.AnalysedChannelName())) phases.push_back(e);
    }
    const bool missing =
        std::none_of(phases.begin(), phases.end(), [t](const Event& e) { return Wanted(t, e); });
    // The channels are searched only when asked, or when none of the template's phases is marked.
    // Missing phases never start a search for the phases template.
    if (!find && !(missing && t != ProtocolTemplate::kPhases)) return phases;
    const protocol::PhaseProposal found = protocol::ProposePhases(rec);
    if (found.phases.empty()) {
        // A failed search is noted only when it was asked for; a search started because phases
        // were missing stays silent.
        if (find) notes.push_back("No protocol phase was found in the channels.");
        return phases;
    }
    if (find) {
        // When asked for, the search replaces every findable phase already marked with all it
        // finds, even phases another template would read. Otherwise only the found phases the
        // template wants are added to the marked ones.
        std::erase_if(phases, Findable);
        phases.insert(phases.end(), found.phases.begin(), found.phases.end());
    } else {
        for (const Event& e : found.phases) {
            if (Wanted(t, e)) phases.push_back(e);
        }
    }
    for (const std::string& source : found.sources)
        notes.push_back("Phases found: " + source + ".");
    // Sorted again, because the found phases were appended at the end.
    return protocol::PhasesOf(phases);
}

// The phases clipped to [from, to), those left without a sample dropped.
std::vector<Event> ClipPhases(const std::vector<Event>& phases, const protocol::ProtocolSignal& x,
                              double from, double to) {
    std::vector<Event> clipped;
    for (Event e : phases) {
        // A phase from 100 to 500 s, in a range from 200 to 400 s, becomes 200 to 400 s. A phase
        // wholly outside keeps no sample and is dropped.
        e.start = std::max(e.start, from);
        e.end = std::min(*e.end, to);
        if (x.Samples(e.start, *e.end).Count() > 0) clipped.push_back(e);
    }
    return clipped;
}

// The recording's arterial pressure for a conductance of the analysed channel: a pressure
// channel that is no cuff's, or one holding the mean pressure. None when the analysed channel
// is no perfusion or a conductance already.
std::optional<std::string> ArterialPressure(const model::Recording& rec) {
    if (rec.Channels.size() < 2) return std::nullopt;
    const model::Channel& analysed = rec.Channels[size_t(rec.AnalysedChannel)];
    // A unit with '/' is taken as a conductance already, so no conductance is made from it.
    if (analysed.Kind != model::ChannelKind::kPerfusion ||
        analysed.Unit.find('/') != std::string::npos)
        return std::nullopt;
    // The first other channel, in channel order, that is a non-cuff pressure or holds a mean
    // pressure.
    for (size_t k = 0; k < rec.Channels.size(); ++k) {
        const model::Channel& c = rec.Channels[k];
        if (int32_t(k) == rec.AnalysedChannel) continue;
        if ((c.Kind == model::ChannelKind::kPressure && !protocol::IsCuffChannel(c)) ||
            derived::HoldsMeanPressure(c))
            return c.Name;
    }
    return std::nullopt;
}

// A conductance of the analysed flux made already ("FLUX/MAP", as from cuff readings) on the
// flux's grid, or nullptr.
const model::Channel* ExistingConductance(const model::Recording& rec) {
    if (rec.Channels.size() < 2) return nullptr;
    const model::Channel& flux = rec.Channels[size_t(rec.AnalysedChannel)];
    for (const model::Channel& c : rec.Channels) {
        // The same sample period and sample count let it share x's time grid and include mask.
        if (c.Name == flux.Name + "/MAP" && c.SamplePeriod == flux.SamplePeriod &&
            c.Samples.size() == rec.Samples.size())
            return &c;
    }
    return nullptr;
}

void MeasureHeatingTemplate(const model::Recording& rec, const protocol::ProtocolSignal& x,
                            const std::vector<Event>& phases,
                            const std::vector<model::SampleSpan>& included, ProtocolRun& run) {
    ProtocolResult& r = run.result;
    // Chosen from the clipped phases, so a step wholly outside the range cannot serve.
    const auto chosen = protocol::ChooseHeatingPhases(phases);
    if (!chosen) {
        throw Error(
            "no heating phase in the range: mark a phase \"heating 42 °C\", or load the "
            "probe's temperature channel to find its steps.");
    }
    // Measured against the flux baseline; the conductance below gets its own baseline over the
    // same window.
    r.heating = protocol::MeasureHeating(x, *chosen, r.baseline.level.mean, run.settings);
    if (!chosen->maximal) {
        run.notes.push_back(
            "No maximal phase (a hotter step, or a phase named \"max\" or \"SNP\"): the % of "
            "maximum is not computed.");
    }
    std::vector<std::string> notes;
    std::vector<float> derivedCvc;
    // cvc only views samples, either the existing channel's or derivedCvc's. derivedCvc is
    // therefore declared out here and must outlive c.
    std::span<const float> cvc;
    try {
        if (const model::Channel* made = ExistingConductance(rec)) {
            cvc = made->Samples;
            r.conductanceUnit = made->Unit;
            notes.push_back("Conductance: the channel \"" + made->Name + "\".");
        } else if (const std::optional<std::string> pressure = ArterialPressure(rec)) {
            derivedCvc = derived::ConductanceSamples(rec, rec.AnalysedChannel, *pressure, notes,
                                                     r.conductanceUnit);
            cvc = derivedCvc;
        } else {
            // With no conductance source, the flux measures stand alone and no note is added.
            return;
        }
    } catch (const Error& e) {
        run.notes.push_back(std::string("No conductance: ") + e.what());
        return;
    }
    const protocol::ProtocolSignal c(cvc, x.Dt(), included, run.settings.smooth);
    // The flux baseline's window is reused rather than searched again.
    const double baseline = c.LevelOf(r.baseline.from, r.baseline.to).mean;
    r.heatingConductance = protocol::MeasureHeating(c, *chosen, baseline, run.settings);
    for (const std::string& note : notes) run.notes.push_back(note);
}

void MeasureOcclusionTemplate(const model::Recording& rec, const std::vector<Event>& phases,
                              const config::ResponseSettings& settings,
                              const config::StatisticsSettings& decimals,
                              const std::optional<std::pair<double, double>>& times,
                              ProtocolRun& run) {
    double t1 = 0, t2 = 0;
    // Explicit times come first, then a phase labelled "occlusion", then a search of the cuff
    // channel; only the search can fail.
    if (times) {
        std::tie(t1, t2) = *times;
    } else if (const Event* phase = model::FindPhase(phases, "occlusion")) {
        t1 = phase->start;
        t2 = *phase->end;
        run.notes.push_back("Occlusion from the phase \"" + phase->label + "\".");
    } else {
        std::string cuff;
        const auto found = occlusion::CuffOcclusion(rec, cuff);
        if (!found) {
            throw Error(
                "no occlusion: mark an \"occlusion\" phase, or load the cuff's pressure channel "
                "to find it.");
        }
        t1 = found->t1;
        t2 = found->t2;
        run.notes.push_back("Occlusion found in the channel \"" + cuff + "\".");
    }
    run.result.occlusion = occlusion::RunOcclusionResponse(rec, settings, decimals, t1, t2);
    for (const std::string& w : run.result.occlusion->warnings) run.notes.push_back(w);
}

// The moving mean over the range, every step-th sample so that a few thousand remain, with
// the extremes of the included samples of each step.
void KeepPicture(const protocol::ProtocolSignal& x, const model::Recording& rec,
                 ProtocolResult& r) {
    const int64_t first = rec.RangeFirst, last = rec.RangeLast;
    // With 1,000,000 samples the step is 250 and 4000 points remain; with 10,000 samples it is 2
    // and 5000 remain.
    const int64_t step = std::max<int64_t>(1, (last - first + 1) / int64_t(kChartPoints));
    protocol::ThinnedStretch thin = x.Thin(first, last, step);
    r.smoothTimes = std::move(thin.times);
    r.smoothValues = std::move(thin.means);
    r.lowValues = std::move(thin.lows);
    r.highValues = std::move(thin.highs);
}

// A table's texts: its header row ("Measure" and each column's name with its unit), then a
// row per measure.
std::vector<std::vector<std::string>> TableTexts(const MeasureTable& t, int decimals);

std::string Value(double v, int decimals) {
    return format::FormatFixed(v, decimals);
}

// A table's cell: times to the millisecond (the samples' float times leave no exponents),
// other values with `decimals`, followed by the row's unit where the column has none.
std::string CellText(const MeasureColumn& column, const MeasureRow& row, double v, int decimals) {
    // Columns in seconds always get three decimals.
    std::string text = Value(v, column.unit == "s" ? 3 : decimals);
    // The row's unit goes into the cell only where the column has none, as in the occlusion table,
    // and never after a NaN or infinite value.
    if (column.unit.empty() && !row.unit.empty() && std::isfinite(v)) text += " " + row.unit;
    return text;
}

std::vector<std::vector<std::string>> TableTexts(const MeasureTable& t, int decimals) {
    // The header starts with "Measure"; each later row starts with its label, then its values in
    // column order.
    std::vector<std::vector<std::string>> rows(1, {"Measure"});
    for (const MeasureColumn& c : t.columns)
        rows.front().push_back(c.name + (c.unit.empty() ? "" : " (" + c.unit + ")"));
    for (const MeasureRow& row : t.rows) {
        std::vector<std::string> cells = {row.label};
        for (size_t k = 0; k < row.values.size(); ++k)
            cells.push_back(CellText(t.columns[k], row, row.values[k], decimals));
        rows.push_back(std::move(cells));
    }
    return rows;
}

}  // namespace

bool HoldsTemplatePhases(const model::Recording& rec, ProtocolTemplate t) {
    // The phases template always applies.
    if (t == ProtocolTemplate::kPhases) return true;
    // Any wanted phase counts, whichever channel it applies to.
    for (const Event& e : protocol::PhasesOf(rec.Events)) {
        if (Wanted(t, e)) return true;
    }
    // Otherwise a channel the search could read counts: a temperature channel for heating, a
    // channel in a current unit for iontophoresis, and a cuff channel otherwise.
    for (const model::Channel& c : rec.Channels) {
        const bool holds = t == ProtocolTemplate::kHeating
                               ? c.Kind == model::ChannelKind::kTemperature
                           : t == ProtocolTemplate::kIontophoresis
                               ? protocol::MilliCoulombsPerUnitSecond(c.Unit).has_value()
                               : protocol::IsCuffChannel(c);
        if (holds) return true;
    }
    return false;
}

const char* TemplateName(ProtocolTemplate t) {
    switch (t) {
        case ProtocolTemplate::kHeating:
            return "heating";
        case ProtocolTemplate::kIontophoresis:
            return "iontophoresis";
        case ProtocolTemplate::kOcclusion:
            return "occlusion";
        default:
            return "phases";
    }
}

std::optional<ProtocolTemplate> ParseTemplate(const std::string& name) {
    for (const ProtocolTemplate t :
         {ProtocolTemplate::kPhases, ProtocolTemplate::kHeating, ProtocolTemplate::kIontophoresis,
          ProtocolTemplate::kOcclusion}) {
        // Matched with SameText against each template's TemplateName.
        if (model::SameText(name, TemplateName(t))) return t;
    }
    return std::nullopt;
}

ProtocolRun RunProtocolResponse(const model::Recording& rec, const config::ProtocolSettings& s,
                                const config::ResponseSettings& occlusionSettings,
                                const config::StatisticsSettings& decimals,
                                const ProtocolRunOptions& options) {
    ProtocolRun run;
    run.range = model::TakeRangeInfo(rec);
    run.settings = s;
    run.decimals = decimals;
    ProtocolResult& r = run.result;
    r.protocol = s.protocol;
    r.unit = model::DisplayUnit(rec.Unit);
    const double dt = rec.SamplePeriod;
    const std::span<const float> samples(rec.Samples);
    const std::vector<model::SampleSpan> included = model::IncludedSpans(
        rec.Events, dt, 0, int64_t(samples.size()) - 1, rec.AnalysedChannelName());
    const protocol::ProtocolSignal x(samples, dt, included, s.smooth);
    // to lies one period past the last range sample's time, so the half-open [from, to) takes that
    // sample in.
    const double from = rec.SampleTime(rec.RangeFirst), to = rec.SampleTime(rec.RangeLast) + dt;

    const std::vector<Event> all = TakePhases(rec, s.protocol, options.findPhases, run.notes);
    // Phases are clipped for measuring, but the baseline is sought in the unclipped list, so a
    // baseline phase or challenge outside the range still sets it.
    r.phases = ClipPhases(all, x, from, to);
    r.baseline = protocol::FindBaseline(x, all, s.baseline, from);
    // An empty baseline window is noted rather than thrown. Its NaN mean flows into every change,
    // area and percent.
    if (r.baseline.level.count == 0)
        run.notes.push_back("No baseline: " + r.baseline.source + " holds no sample.");
    const double baseline = r.baseline.level.mean;

    switch (s.protocol) {
        case ProtocolTemplate::kPhases:
            for (const Event& e : r.phases)
                r.phaseMeasures.push_back(
                    protocol::MeasurePhase(x, e.label, e.start, *e.end, baseline));
            // The whole range is measured last; MeasureTables keys that last row "range", and
            // StudyValues reads it with back().
            r.phaseMeasures.push_back(
                protocol::MeasurePhase(x, "analysed range", from, to, baseline));
            break;
        case ProtocolTemplate::kHeating:
            MeasureHeatingTemplate(rec, x, r.phases, included, run);
            break;
        case ProtocolTemplate::kIontophoresis: {
            std::optional<double> maximum;
            // Every maximal phase sets the maximum and adds a note, so with several phases the
            // last in start order wins.
            for (const Event& e : r.phases) {
                if (!protocol::IsMaximalPhase(e.label)) continue;
                // The mean of the phase's last s.maximum seconds, never before its start.
                maximum = x.LevelOf(std::max(e.start, *e.end - s.maximum), *e.end).mean;
                run.notes.push_back("The maximum is the mean of the last " +
                                    format::FormatGeneral(s.maximum) + " s of \"" + e.label +
                                    "\".");
            }
            r.pulses = protocol::MeasurePulses(x, r.phases, to, baseline, maximum, s);
            // Thrown after measuring, so a range without a pulse phase fails the whole run.
            if (r.pulses.empty()) {
                throw Error(
                    "no iontophoresis pulse in the range: mark phases \"pulse 1\", ... (with "
                    "their charge, \"0.1 mC\"), or load the current channel to find them.");
            }
            if (!maximum) run.notes.push_back("The maximum is the largest peak of the pulses.");
            break;
        }
        case ProtocolTemplate::kOcclusion:
            // Gets the unclipped phases and the occlusion response's own settings.
            MeasureOcclusionTemplate(rec, all, occlusionSettings, decimals, options.occlusion, run);
            break;
    }
    if (options.picture) KeepPicture(x, rec, r);
    return run;
}

std::vector<MeasureTable> MeasureTables(const ProtocolRun& run) {
    const ProtocolResult& r = run.result;
    const std::string u = r.unit;
    std::vector<MeasureTable> tables;
    if (!r.phaseMeasures.empty()) {
        MeasureTable t{"Phases",
                       {{"start", "Start", "s"},
                        {"end", "End", "s"},
                        {"mean", "Mean", u},
                        {"sd", "SD", u},
                        {"min", "Minimum", u},
                        {"max", "Maximum", u},
                        {"time_to_max", "Time to maximum", "s"},
                        {"area", "Area above baseline", u + "*s"},
                        {"change", "Change", u},
                        {"change_pct", "Change", "%"}},
                       {}};
        for (size_t i = 0; i < r.phaseMeasures.size(); ++i) {
            const protocol::PhaseMeasures& p = r.phaseMeasures[i];
            // The last row is the range's, since RunProtocolResponse appends it after the phases.
            const bool range = i + 1 == r.phaseMeasures.size();
            t.rows.push_back(
                {range ? "range" : "phase" + std::to_string(i + 1),
                 p.label,
                 u,
                 {p.start, p.end, p.level.mean, p.level.sd, p.minimum.value, p.maximum.value,
                  p.timeToMaximum, p.area, p.change, p.changePercent}});
        }
        tables.push_back(std::move(t));
    }
    const auto heatingTable = [](const protocol::HeatingMeasures& h, const std::string& title,
                                 const std::string& unit, const std::string& percentName) {
        MeasureTable t{title,
                       {{"value", "Value", unit},
                        {"time", "Time from heating", "s"},
                        {"pct_max", percentName, "%"}},
                       {}};
        // Each row's percent is taken against the heating's maximum: 100 for the max row, and NaN
        // for every row when there is none. Times run from the heating's start and are NaN for
        // rows without one.
        const auto add = [&](const char* key, const char* label, double value, double time) {
            t.rows.push_back({key, label, unit, {value, time, h.PercentOfMaximum(value)}});
        };
        add("baseline", "Baseline", h.baseline, kNaN);
        add("peak", "Initial peak", h.peak.value, h.peak.time - h.heatingStart);
        add("nadir", "Nadir", h.nadir.value, h.nadir.time - h.heatingStart);
        add("plateau", "Plateau", h.plateau, kNaN);
        add("max", "Maximum", h.maximum, kNaN);
        return t;
    };
    if (r.heating) tables.push_back(heatingTable(*r.heating, "Heating", u, "% of maximum"));
    if (r.heatingConductance) {
        // Shares the heating table's row and column keys; StudyValues tells the two apart by
        // title.
        tables.push_back(heatingTable(*r.heatingConductance, "Heating, conductance",
                                      r.conductanceUnit, "% of CVCmax"));
    }
    if (!r.pulses.empty()) {
        MeasureTable t{"Pulses",
                       {{"start", "Start", "s"},
                        {"end", "End", "s"},
                        {"charge", "Charge", "mC"},
                        {"cumulative", "Cumulative charge", "mC"},
                        {"peak", "Peak", u},
                        {"time_to_peak", "Time to peak", "s"},
                        {"plateau", "Plateau", u},
                        {"area", "Area above baseline", u + "*s"},
                        {"change_pct", "Peak change", "%"},
                        {"pct_max", "% of maximum", "%"}},
                       {}};
        for (size_t i = 0; i < r.pulses.size(); ++i) {
            const protocol::PulseMeasures& p = r.pulses[i];
            t.rows.push_back(
                {"pulse" + std::to_string(i + 1),
                 p.label,
                 u,
                 {p.start, p.end, p.charge, p.cumulative, p.peak.value, p.peak.time - p.start,
                  p.plateau, p.area, p.changePercent, p.percentOfMaximum}});
        }
        tables.push_back(std::move(t));
    }
    if (r.occlusion) {
        // One column with no unit, so each row's own unit is written into its cells.
        MeasureTable t{"Occlusion response", {{"value", "Value", ""}}, {}};
        for (const occlusion::Measure& m : occlusion::Measures(*r.occlusion))
            t.rows.push_back({m.key, m.name, m.unit, {m.value}});
        tables.push_back(std::move(t));
    }
    return tables;
}

std::vector<std::string> StudyColumns(ProtocolTemplate t) {
    // Each list must match StudyValues for the same template, entry for entry; heating has 7 + 4 +
    // 5 + 4 = 20.
    switch (t) {
        case ProtocolTemplate::kHeating: {
            std::vector<std::string> c = {"protocol_baseline",     "protocol_peak",
                                          "protocol_peak_time_s",  "protocol_nadir",
                                          "protocol_nadir_time_s", "protocol_plateau",
                                          "protocol_max"};
            for (const char* m : {"baseline", "peak", "nadir", "plateau"})
                c.push_back(std::string("protocol_") + m + "_pct_max");
            for (const char* m : {"baseline", "peak", "nadir", "plateau", "max"})
                c.push_back(std::string("protocol_") + m + "_cvc");
            for (const char* m : {"baseline", "peak", "nadir", "plateau"})
                c.push_back(std::string("protocol_") + m + "_pct_cvcmax");
            return c;
        }
        case ProtocolTemplate::kIontophoresis:
            return {"protocol_baseline",           "protocol_pulses",
                    "protocol_charge_mC",          "protocol_peak_max",
                    "protocol_peak_max_pct",       "protocol_peak_max_pct_max",
                    "protocol_peak_max_charge_mC", "protocol_area_total"};
        case ProtocolTemplate::kOcclusion: {
            std::vector<std::string> c = {"protocol_t1_s", "protocol_t2_s"};
            // The keys come from the measures of an empty run, so they are known before any run.
            for (const occlusion::Measure& m : occlusion::Measures(occlusion::OcclusionRun{}))
                c.push_back(std::string("protocol_") + m.key);
            return c;
        }
        default:
            // The whole range's measures, from the last phase row.
            return {"protocol_baseline", "protocol_mean",   "protocol_sd",
                    "protocol_min",      "protocol_max",    "protocol_time_to_max_s",
                    "protocol_area",     "protocol_change", "protocol_change_pct"};
    }
}

namespace {

// The value of table `title`, row `row`, column `column`; NaN where there is none.
double TableValue(const std::vector<MeasureTable>& tables, std::string_view title,
                  std::string_view row, std::string_view column) {
    // The first table with the title, the first column with the key and the first row with the key
    // decide; anything missing gives NaN.
    for (const MeasureTable& t : tables) {
        if (t.title != title) continue;
        for (size_t k = 0; k < t.columns.size(); ++k) {
            if (t.columns[k].key != column) continue;
            for (const MeasureRow& r : t.rows) {
                if (r.key == row) return r.values[k];
            }
        }
    }
    return kNaN;
}

}  // namespace

std::vector<double> StudyValues(const ProtocolRun& run) {
    const ProtocolResult& r = run.result;
    const double baseline = r.baseline.level.mean;
    switch (r.protocol) {
        case ProtocolTemplate::kHeating: {
            // The tables' cells: the conductance's are NaN when it has no table.
            const std::vector<MeasureTable> tables = MeasureTables(run);
            const auto cell = [&tables](const char* title, const char* row, const char* column) {
                return TableValue(tables, title, row, column);
            };
            std::vector<double> v = {baseline,
                                     cell("Heating", "peak", "value"),
                                     cell("Heating", "peak", "time"),
                                     cell("Heating", "nadir", "value"),
                                     cell("Heating", "nadir", "time"),
                                     cell("Heating", "plateau", "value"),
                                     cell("Heating", "max", "value")};
            for (const char* m : {"baseline", "peak", "nadir", "plateau"})
                v.push_back(cell("Heating", m, "pct_max"));
            for (const char* m : {"baseline", "peak", "nadir", "plateau", "max"})
                v.push_back(cell("Heating, conductance", m, "value"));
            for (const char* m : {"baseline", "peak", "nadir", "plateau"})
                v.push_back(cell("Heating, conductance", m, "pct_max"));
            return v;
        }
        case ProtocolTemplate::kIontophoresis: {
            // max_element keeps the first of equal peaks. The run throws when no pulse is found,
            // so top and back() always have a pulse to read.
            const auto top = std::max_element(
                r.pulses.begin(), r.pulses.end(),
                [](const auto& a, const auto& b) { return a.peak.value < b.peak.value; });
            double area = 0;
            for (const protocol::PulseMeasures& p : r.pulses) area += p.area;
            // The last pulse's cumulative charge is the total. The largest peak's cumulative
            // charge is the charge given by the time it was reached.
            return {baseline,
                    double(r.pulses.size()),
                    r.pulses.back().cumulative,
                    top->peak.value,
                    top->changePercent,
                    top->percentOfMaximum,
                    top->cumulative,
                    area};
        }
        case ProtocolTemplate::kOcclusion: {
            // Set by the occlusion template whenever the run returned.
            const occlusion::PorhResult& p = r.occlusion->result;
            std::vector<double> v = {p.t1, p.t2};
            for (const occlusion::Measure& m : occlusion::Measures(*r.occlusion))
                v.push_back(m.value);
            return v;
        }
        default: {
            const protocol::PhaseMeasures& p = r.phaseMeasures.back();
            return {baseline,        p.level.mean, p.level.sd, p.minimum.value, p.maximum.value,
                    p.timeToMaximum, p.area,       p.change,   p.changePercent};
        }
    }
}

std::string ProtocolFileText(const ProtocolRun& run) {
    // Lines end in CR LF.
    const char* eol = "\r\n";
    const ProtocolResult& r = run.result;
    const config::ProtocolSettings& s = run.settings;
    const int x = run.decimals.decimalsExtended;
    std::string text = std::string("PROTOCOL RESPONSE") + eol;
    text += "of " + model::WithFilter(run.range.name, run.range.filter) + " from " +
            format::FormatMicro(run.range.rangeTmin) + " to " +
            format::FormatMicro(run.range.rangeEnd) + " s" + eol;
    for (const std::string& line : model::RangeEventLines(run.range, false))
        text += "  " + line + eol;
    text += std::string("  ") + eol;
    text += std::string("  Template = ") + TemplateName(r.protocol) + eol;
    // Every length setting is written, whichever template ran.
    const std::pair<const char*, double> lengths[] = {{"Smoothing", s.smooth},
                                                      {"Baseline length", s.baseline},
                                                      {"Peak window", s.peakWindow},
                                                      {"Plateau length", s.plateau},
                                                      {"Maximum length", s.maximum}};
    for (const auto& [name, value] : lengths)
        text += std::string("  ") + name + " = " + format::FormatGeneral(value) + " s" + eol;
    text += "  Baseline = " + Value(r.baseline.level.mean, x) + " " + r.unit + " (" +
            r.baseline.source + ", " + format::FormatMicro(r.baseline.from) + " to " +
            format::FormatMicro(r.baseline.to) + " s)" + eol;
    for (const MeasureTable& t : MeasureTables(run)) {
        text += std::string("  ") + eol + "  " + t.title + eol;
        for (const std::vector<std::string>& row : TableTexts(t, x)) {
            std::string line;
            // A two-space indent, then tab-separated cells.
            for (const std::string& cell : row) line += (line.empty() ? "  " : "\t") + cell;
            text += line + eol;
        }
    }
    // Notes come last, after every table.
    for (const std::string& note : run.notes) text += "  Note: " + note + eol;
    return text;
}

std::vector<std::vector<std::string>> MeasureGridRows(const ProtocolRun& run) {
    const int x = run.decimals.decimalsExtended;
    std::vector<std::vector<std::string>> rows;
    for (const MeasureTable& t : MeasureTables(run)) {
        std::vector<std::vector<std::string>> texts = TableTexts(t, x);
        // Later tables put their title where the first has "Measure", so the stacked rows read as
        // sections under one header.
        if (!rows.empty()) texts.front().front() = t.title;  // the grid's one header is the first
        rows.insert(rows.end(), texts.begin(), texts.end());
    }
    return rows;
}

format::ValueSheet ProtocolSheet(const ProtocolRun& run) {
    const ProtocolResult& r = run.result;
    format::ValueSheet sheet;
    sheet.Add("template", "Template", "", TemplateName(r.protocol));
    sheet.Add("phases", "Phases", "", std::to_string(r.phases.size()));
    sheet.Add("smoothing", "Smoothing", "s", format::FormatGeneral(run.settings.smooth));
    sheet.Add("baseline", "Baseline", r.unit,
              Value(r.baseline.level.mean, run.decimals.decimalsExtended));
    // Baseline times are written with one decimal.
    sheet.Add("baseline_from", "Baseline from", "s", format::FormatFixed(r.baseline.from, 1));
    sheet.Add("baseline_to", "Baseline to", "s", format::FormatFixed(r.baseline.to, 1));
    return sheet;
}

}  // namespace mirel::response
