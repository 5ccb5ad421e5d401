/*
 * Reads a protocol's phases from their labels and measures a ProtocolSignal over them. The label
 * tests decide which part a phase plays: baseline, heating step, maximal phase or pulse. Levels
 * and charges are parsed from the label text. FindBaseline picks the reference window and
 * MeasurePhase compares any stretch against it. ChooseHeatingPhases and MeasureHeating read a
 * local heating's shape, and MeasurePulses reads each pulse's response. These functions
 * dereference phase ends and take the first match in list order, so they expect phases as PhasesOf
 * returns them: each with an end, ordered by start.
 */
#include "core/protocol/protocol_measures.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/format/number_format.h"
#include "core/model/channels.h"

namespace mirel::protocol {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool StartsWith(std::string_view label, std::string_view word) {
    // Compares only the label's leading word.size() characters; a label shorter than the word
    // passes its whole text.
    return model::SameText(label.substr(0, word.size()), word);
}

// The number just before "mC" at or after `from`, as "0.1 mC" or "0.1mC".
std::optional<double> ChargeAt(std::string_view label, size_t from) {
    // Searching from `from` lets LabelCumulativeCharge skip the first charge. In "pulse 2 (0.1 mC,
    // 0.2 mC in all)" from 0, the first "mC" follows "0.1 ". The space is stepped over, then the
    // digits and dots, which leaves "0.1".
    const size_t unit = label.find("mC", from);
    if (unit == std::string_view::npos) return std::nullopt;
    size_t end = unit;
    while (end > 0 && label[end - 1] == ' ') --end;
    size_t begin = end;
    while (begin > 0 &&
           (std::isdigit(static_cast<unsigned char>(label[begin - 1])) || label[begin - 1] == '.'))
        --begin;
    // No digit or dot just before the unit, as in a bare "mC", names no charge.
    if (begin == end) return std::nullopt;
    return std::strtod(std::string(label.substr(begin, end - begin)).c_str(), nullptr);
}

}  // namespace

bool IsHeatingPhase(std::string_view label) {
    return StartsWith(label, "heating");
}

bool IsMaximalPhase(std::string_view label) {
    return model::NameHasWord(label, {"max", "maximum", "snp"});
}

std::optional<double> HeatingLevel(std::string_view label) {
    if (!IsHeatingPhase(label)) return std::nullopt;
    // Skips the seven letters of "heating" and the spaces after them, and strtod reads the number
    // that leads the rest. "heating 42 °C" gives 42, while "heating" alone gives none.
    const std::string rest(label.substr(7));
    const char* begin = rest.c_str();
    while (*begin == ' ') ++begin;
    char* end = nullptr;
    const double level = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(level)) return std::nullopt;
    return level;
}

bool IsPulsePhase(std::string_view label) {
    // A label naming a charge counts as a pulse whatever its first word, so "0.1 mC" alone is one.
    return StartsWith(label, "pulse") || LabelCharge(label).has_value();
}

std::optional<double> LabelCharge(std::string_view label) {
    return ChargeAt(label, 0);
}

std::optional<double> LabelCumulativeCharge(std::string_view label) {
    // The words "in all" must follow the first "mC", and the total is the number before the next
    // "mC". "pulse 2 (0.1 mC, 0.2 mC in all)" gives 0.2, while "pulse 2 (0.1 mC)" gives none.
    const size_t first = label.find("mC");
    if (first == std::string_view::npos || label.find("in all", first) == std::string_view::npos)
        return std::nullopt;
    return ChargeAt(label, first + 2);
}

bool IsBaselinePhase(std::string_view label) {
    return model::SameText(label, "baseline");
}

std::vector<model::Event> PhasesOf(const std::vector<model::Event>& events) {
    std::vector<model::Event> phases;
    for (const model::Event& e : events) {
        // Only phases with an end are kept, so callers may dereference end. The stable sort keeps
        // the events' own order among phases that start together.
        if (e.kind == model::EventKind::kPhase && e.end) phases.push_back(e);
    }
    std::stable_sort(
        phases.begin(), phases.end(),
        [](const model::Event& a, const model::Event& b) { return a.start < b.start; });
    return phases;
}

Baseline FindBaseline(const ProtocolSignal& signal, const std::vector<model::Event>& phases,
                      double seconds, double rangeStart) {
    Baseline b;
    const auto named = std::find_if(phases.begin(), phases.end(),
                                    [](const model::Event& e) { return IsBaselinePhase(e.label); });
    // A phase labelled "baseline" wins outright: the first such in the list, wherever it lies.
    if (named != phases.end()) {
        b.from = named->start;
        b.to = *named->end;
        b.source = "phase \"" + named->label + "\"";
    } else {
        const auto challenge =
            std::find_if(phases.begin(), phases.end(),
                         [](const model::Event& e) { return !IsBaselinePhase(e.label); });
        // The window is the `seconds` before the first other phase, cut at 0. With 300 s and a
        // challenge at 400 s it runs from 100 to 400 s; with the challenge at 120 s it runs from 0
        // to 120 s.
        if (challenge != phases.end()) {
            b.to = challenge->start;
            b.from = std::max(0.0, b.to - seconds);
            b.source = format::FormatGeneral(seconds) + " s before \"" + challenge->label + "\"";
        } else if (signal.Samples(0.0, rangeStart).Count() > 0) {
            b.to = rangeStart;
            b.from = std::max(0.0, b.to - seconds);
            b.source = format::FormatGeneral(seconds) + " s before the range";
        } else {  // no challenge, and the range starts with the recording: its first seconds
            b.from = rangeStart;
            b.to = rangeStart + seconds;
            b.source = "the first " + format::FormatGeneral(seconds) + " s";
        }
    }
    // A window with no included sample gives count 0 and a NaN mean, which every later change and
    // percent inherits.
    b.level = signal.LevelOf(b.from, b.to);
    return b;
}

PhaseMeasures MeasurePhase(const ProtocolSignal& signal, const std::string& label, double start,
                           double end, double baseline) {
    PhaseMeasures m;
    m.label = label;
    m.start = start;
    m.end = end;
    // Level and area read raw included samples, while the extremes come from the moving mean cut
    // at [start, end). A stretch without samples gives NaN extremes and a NaN time to maximum.
    m.level = signal.LevelOf(start, end);
    m.minimum = signal.Minimum(start, end);
    m.maximum = signal.Maximum(start, end);
    m.timeToMaximum = m.maximum.time - start;
    m.area = signal.AreaAbove(baseline, start, end);
    m.change = m.level.mean - baseline;
    m.changePercent = 100.0 * m.change / baseline;
    return m;
}

double HeatingMeasures::PercentOfMaximum(double v) const {
    // MeasureHeating leaves maximum NaN without a maximal phase, which makes every percent NaN.
    return 100.0 * v / maximum;
}

std::optional<HeatingPhases> ChooseHeatingPhases(const std::vector<model::Event>& phases) {
    const auto first = std::find_if(phases.begin(), phases.end(), [](const model::Event& e) {
        // The first heating label that is not itself maximal, so "heating max" cannot serve as
        // both.
        return IsHeatingPhase(e.label) && !IsMaximalPhase(e.label);
    });
    if (first == phases.end()) return std::nullopt;
    HeatingPhases chosen{*first, std::nullopt};
    for (const model::Event& e : phases) {
        // A phase named max, maximum or SNP is taken from anywhere in the list, before or after
        // the heating, and need not be a heating step.
        if (IsMaximalPhase(e.label)) {
            chosen.maximal = e;
            return chosen;
        }
    }
    // Without a phase named so, the hottest step after the first, above the first's level.
    const std::optional<double> firstLevel = HeatingLevel(first->label);
    // Only a strictly hotter later step is taken. After "heating 39 °C", steps of 42 and 44 °C
    // give 44, while a second 39 °C step gives none. A first step with no level lets any later
    // levelled step count. Cooling labels have no HeatingLevel and are never chosen.
    std::optional<double> hottest = firstLevel;
    for (auto e = first + 1; e != phases.end(); ++e) {
        const std::optional<double> level = HeatingLevel(e->label);
        if (level && (!hottest || *level > *hottest)) {
            hottest = level;
            chosen.maximal = *e;
        }
    }
    return chosen;
}

HeatingMeasures MeasureHeating(const ProtocolSignal& signal, const HeatingPhases& phases,
                               double baseline, const config::ProtocolSettings& s) {
    HeatingMeasures h;
    h.heating = phases.heating.label;
    h.heatingStart = phases.heating.start;
    h.heatingEnd = *phases.heating.end;
    h.baseline = baseline;
    // With the heating from 600 to 2400 s and a 300 s peak window, the peak is sought in [600,
    // 900). A 300 s plateau is then the mean of [2100, 2400).
    h.peak = signal.Maximum(h.heatingStart, std::min(h.heatingEnd, h.heatingStart + s.peakWindow));
    h.plateauTo = h.heatingEnd;
    h.plateauFrom = std::max(h.heatingStart, h.heatingEnd - s.plateau);
    h.plateau = signal.LevelOf(h.plateauFrom, h.plateauTo).mean;
    // Starting half a sample after the peak's time moves the search to the next sample, since
    // Samples maps (k + 1.5) dt to sample k + 1. A NaN peak, or a peak already inside the plateau
    // window, leaves both parts of the nadir NaN.
    h.nadir = std::isnan(h.peak.time) || h.peak.time >= h.plateauFrom
                  ? Extreme{kNaN, kNaN}
                  : signal.Minimum(h.peak.time + signal.Dt() / 2, h.plateauFrom);
    h.maximum = kNaN;
    if (phases.maximal) {
        h.maximal = phases.maximal->label;
        h.maximumTo = *phases.maximal->end;
        // The mean of the maximal phase's last s.maximum seconds, never before its start.
        h.maximumFrom = std::max(phases.maximal->start, h.maximumTo - s.maximum);
        h.maximum = signal.LevelOf(h.maximumFrom, h.maximumTo).mean;
    }
    return h;
}

std::vector<PulseMeasures> MeasurePulses(const ProtocolSignal& signal,
                                         const std::vector<model::Event>& phases, double end,
                                         double baseline, std::optional<double> maximum,
                                         const config::ProtocolSettings& s) {
    std::vector<PulseMeasures> pulses;
    double cumulative = 0;
    for (size_t i = 0; i < phases.size(); ++i) {
        const model::Event& e = phases[i];
        if (!IsPulsePhase(e.label)) continue;
        PulseMeasures p;
        p.label = e.label;
        p.start = e.start;
        p.end = end;
        // The response ends where the first phase starting strictly later begins, so phases
        // sharing its start are passed over. The last pulse runs to `end`, and no response runs
        // past it.
        for (size_t j = i + 1; j < phases.size(); ++j) {
            if (phases[j].start > e.start) {
                p.end = std::min(end, phases[j].start);
                break;
            }
        }
        // A label without a charge gives NaN and makes every later running sum NaN, though a
        // label's own "in all" total still wins. Charges of 0.1, 0.1 and 0.2 mC give sums of 0.1,
        // 0.2 and 0.4.
        p.charge = LabelCharge(e.label).value_or(kNaN);
        cumulative += p.charge;
        p.cumulative = LabelCumulativeCharge(e.label).value_or(cumulative);
        p.peak = signal.Maximum(p.start, p.end);
        p.plateau = signal.LevelOf(std::max(p.start, p.end - s.smooth), p.end).mean;
        p.area = signal.AreaAbove(baseline, p.start, p.end);
        p.changePercent = 100.0 * (p.peak.value - baseline) / baseline;
        pulses.push_back(p);
    }
    double largest = kNaN;
    for (const PulseMeasures& p : pulses) {
        // A NaN peak never displaces a found one, since the comparison with it fails. largest
        // stays NaN only when every peak is NaN or there is no pulse.
        if (std::isnan(largest) || p.peak.value > largest) largest = p.peak.value;
    }
    // A given maximum wins; otherwise the largest pulse reaches 100 %.
    const double top = maximum.value_or(largest);
    for (PulseMeasures& p : pulses) p.percentOfMaximum = 100.0 * p.peak.value / top;
    return pulses;
}

}  // namespace mirel::protocol
