#pragma once
// The protocol response of a recording: its phases (from the events, or found in its
// channels) measured by a template, every phase, a local heating, iontophoresis pulses or a
// cuff occlusion; the run the window, the result file, the batch tool and the study table
// share.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/config/settings.h"
#include "core/format/value_sheet.h"
#include "core/model/range_info.h"
#include "core/model/recording.h"
#include "core/occlusion/porh.h"
#include "core/protocol/protocol_measures.h"

namespace mirel::response {

// How the run takes its phases and what it keeps besides the numbers.
struct ProtocolRunOptions {
    // The phases found in the channels (heating steps, occlusions, pulses) replace the
    // recording's phases of their kind. Without it they are taken only when the template's
    // phases are missing from the events.
    bool findPhases = false;
    bool picture = true;  // keep the thinned moving mean the chart draws
    // The occlusion template's inflation and release (s), before any phase or cuff channel.
    std::optional<std::pair<double, double>> occlusion;
};

// Whether the recording holds what the template measures: its phases in the events, or a
// channel to find them in (a temperature, a current, a cuff pressure).
bool HoldsTemplatePhases(const model::Recording& rec, config::ProtocolTemplate t);

// A table of measures: named columns (a unit each, or empty for the row's own), a row per
// phase or measure.
struct MeasureColumn {
    std::string key, name, unit;
};
struct MeasureRow {
    std::string key, label, unit;
    std::vector<double> values;
};
struct MeasureTable {
    std::string title;
    std::vector<MeasureColumn> columns;
    std::vector<MeasureRow> rows;
};

struct ProtocolResult {
    config::ProtocolTemplate protocol = config::ProtocolTemplate::kPhases;
    std::string unit;                  // the analysed channel's
    std::vector<model::Event> phases;  // as measured: clipped to the range, by start
    protocol::Baseline baseline;
    std::vector<protocol::PhaseMeasures> phaseMeasures;  // each phase, then the whole range
    std::optional<protocol::HeatingMeasures> heating;
    // The heating measured on the conductance (flux ÷ mean arterial pressure) when the
    // recording has an arterial pressure.
    std::optional<protocol::HeatingMeasures> heatingConductance;
    std::string conductanceUnit;
    std::vector<protocol::PulseMeasures> pulses;
    std::optional<occlusion::OcclusionRun> occlusion;
    // The moving mean over the range, thinned to a few thousand points, and the extremes of
    // the included samples around each, for the chart.
    std::vector<double> smoothTimes, smoothValues, lowValues, highValues;
};

struct ProtocolRun {
    model::RangeInfo range;
    config::ProtocolSettings settings;
    config::StatisticsSettings decimals;
    ProtocolResult result;
    std::vector<std::string> notes;  // where the phases and the baseline came from, ...
};

// Throws mirel::Error naming the problem: no phase the template needs (a heating step, a
// pulse, an occlusion) in the events or the channels.
ProtocolRun RunProtocolResponse(const model::Recording& rec, const config::ProtocolSettings& s,
                                const config::ResponseSettings& occlusionSettings,
                                const config::StatisticsSettings& decimals,
                                const ProtocolRunOptions& options = {});

// "phases", "heating", "iontophoresis", "occlusion"; and back (any case), none for another.
const char* TemplateName(config::ProtocolTemplate t);
std::optional<config::ProtocolTemplate> ParseTemplate(const std::string& name);

// The run's measures as tables: the phases, the heating (and its conductance), the pulses
// or the occlusion response.
std::vector<MeasureTable> MeasureTables(const ProtocolRun& run);

// The study table's columns of a template (`protocol_...`) and a run's cells for them.
std::vector<std::string> StudyColumns(config::ProtocolTemplate t);
std::vector<double> StudyValues(const ProtocolRun& run);

// The result file: title and range, the settings, where the phases and the baseline came
// from, then each table as tab-separated columns, and the notes.
std::string ProtocolFileText(const ProtocolRun& run);

// The tables as the window's grid shows them: each table's header row (the first names
// "Measure", the next their title), then its rows of texts.
std::vector<std::vector<std::string>> MeasureGridRows(const ProtocolRun& run);

// The window's panel: the template, the phases measured, the smoothing and the baseline.
format::ValueSheet ProtocolSheet(const ProtocolRun& run);

}  // namespace mirel::response
