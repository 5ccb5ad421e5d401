#pragma once
// The measures of a protocol on one channel: every phase against the baseline, a local
// heating's peak, nadir, plateau and maximum, and the response to each iontophoresis pulse.
// Levels are means of the included raw samples; peaks and nadirs are extremes of the moving
// mean (ProtocolSignal). Values that cannot be measured are NaN.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/settings.h"
#include "core/model/events.h"
#include "core/protocol/protocol_signal.h"

namespace mirel::protocol {

// ---- Which phase is which, by its label ----

// "heating 42 °C", "Heating": a heating step.
bool IsHeatingPhase(std::string_view label);
// The maximal phase: a label holding the word "max", "maximum" or "SNP" (any case).
bool IsMaximalPhase(std::string_view label);
// The level a heating phase names ("heating 44 °C": 44).
std::optional<double> HeatingLevel(std::string_view label);
// An iontophoresis pulse: a label beginning with "pulse" or naming a charge in mC.
bool IsPulsePhase(std::string_view label);
// The first charge a label names ("pulse 2 (0.1 mC, 0.2 mC in all)": 0.1), and the total
// after "," ("0.2 mC in all").
std::optional<double> LabelCharge(std::string_view label);
std::optional<double> LabelCumulativeCharge(std::string_view label);
// The baseline phase: the label "baseline" (any case).
bool IsBaselinePhase(std::string_view label);

// The phases of `events` (kind phase), by start.
std::vector<model::Event> PhasesOf(const std::vector<model::Event>& events);

// ---- The baseline ----

struct Baseline {
    double from = 0, to = 0;  // s
    std::string source;       // "phase \"baseline\"" or "300 s before \"heating 42 °C\""
    Level level;
};

// The "baseline" phase, else the `seconds` before the first challenge (the first phase that
// is no baseline), cut at the recording's start. Without a challenge: the `seconds` before
// `rangeStart`, or the first `seconds` from it when the range starts with the recording.
Baseline FindBaseline(const ProtocolSignal& signal, const std::vector<model::Event>& phases,
                      double seconds, double rangeStart);

// ---- Every phase ----

struct PhaseMeasures {
    std::string label;
    double start = 0, end = 0;  // s
    Level level;
    Extreme minimum, maximum;  // of the moving mean
    double timeToMaximum = 0;  // s from the start
    double area = 0;           // above the baseline, unit·s
    double change = 0;         // mean - baseline
    double changePercent = 0;  // of the baseline
};

PhaseMeasures MeasurePhase(const ProtocolSignal& signal, const std::string& label, double start,
                           double end, double baseline);

// ---- Local heating ----

struct HeatingMeasures {
    std::string heating, maximal;  // the phases' labels; maximal empty when there is none
    double heatingStart = 0, heatingEnd = 0;
    double baseline = 0;
    Extreme peak;   // within the peak window from the heating's start
    Extreme nadir;  // after the peak, before the plateau
    double plateauFrom = 0, plateauTo = 0, plateau = 0;
    double maximumFrom = 0, maximumTo = 0, maximum = 0;

    // 100 v / maximum; NaN without a maximum.
    double PercentOfMaximum(double v) const;
};

// The first heating phase and the maximal phase of `phases`: a phase named max/SNP, else the
// heating step of the highest level after the first. Nothing without a heating phase.
struct HeatingPhases {
    model::Event heating;
    std::optional<model::Event> maximal;
};
std::optional<HeatingPhases> ChooseHeatingPhases(const std::vector<model::Event>& phases);

HeatingMeasures MeasureHeating(const ProtocolSignal& signal, const HeatingPhases& phases,
                               double baseline, const config::ProtocolSettings& settings);

// ---- Iontophoresis ----

struct PulseMeasures {
    std::string label;
    double start = 0, end = 0;          // the response: from the pulse's start to the next phase's
    double charge = 0, cumulative = 0;  // mC (NaN when the label names none)
    Extreme peak;
    double plateau = 0;        // mean of the response's last `smooth` seconds
    double area = 0;           // above the baseline, unit·s
    double changePercent = 0;  // peak against the baseline
    double percentOfMaximum = 0;
};

// Each pulse phase of `phases`, its response running to the next phase's start (or `end`).
// The maximum is `maximum` when given (a maximal phase), else the largest peak.
std::vector<PulseMeasures> MeasurePulses(const ProtocolSignal& signal,
                                         const std::vector<model::Event>& phases, double end,
                                         double baseline, std::optional<double> maximum,
                                         const config::ProtocolSettings& settings);

}  // namespace mirel::protocol
