/*
 * Implements the option set shared by the batch subcommands: registering the CLI11 options, and
 * the steps after parsing that turn them into a loaded, filtered, range-limited recording.
 * Commands call RefuseOutputOverInputs, then PrepareSettings to fill the session's config, then
 * LoadWithRange. LoadWithRange loads the file, restores derived channels, adds conductance,
 * filters, applies events, exclusions and a phase, and zooms. Output goes through WriteOutput.
 * Notes go to standard error with a "mirel5-batch" prefix, and failures are thrown as Error or
 * FileError.
 */
#include "batch/common_options.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>

#include "core/config/apply_settings.h"
#include "core/config/band_limits.h"
#include "core/config/config_files.h"
#include "core/config/setting_text.h"
#include "core/derived/conductance.h"
#include "core/derived/derived_sidecar.h"
#include "core/files/atomic_write.h"
#include "core/files/events_file.h"
#include "core/files/load_request.h"
#include "core/files/loader.h"
#include "core/files/moor_reader.h"
#include "core/files/text_fields.h"
#include "core/format/number_format.h"
#include "core/timediagram/butterworth.h"
#include "core/timediagram/markers.h"

namespace mirel::batch {

void AddSettingsOptions(CLI::App& command, CommonOptions& options) {
    command
        .add_option("--settings", options.settingsDir,
                    "Folder with the configuration files (default: factory settings)")
        ->check(CLI::ExistingDirectory);
    // Each repetition of --set is kept, and PrepareSettings applies them in the order given.
    command.add_option("--set", options.sets,
                       "Override a setting: NAME=VALUE in its own units, or SLOT=VALUE for a "
                       "common slot (repeatable; `settings` lists the names)");
}

void AddPdfOption(CLI::App& command, CommonOptions& options) {
    command.add_option("--pdf", options.pdf,
                       "Also write the window's printed report as a PDF file");
}

namespace {

// A number written out in decimals: no empty text (which would read as 0), no hexadecimal
// ("0x10" would read as 16), nothing after it.
const CLI::Validator kDecimalNumber(
    [](std::string& text) {
        // value is only a sink. ParseNumber alone decides, and an empty returned string tells
        // CLI11 the text passed.
        double value = 0.0;
        return files::ParseNumber(text, value) ? std::string()
                                               : "\"" + text + "\" is not a decimal number";
    },
    "NUMBER");

}  // namespace

void AddCommonOptions(CLI::App& command, CommonOptions& options) {
    // The range keeps --format within the import formats, 1 to files::kInputFormatCount.
    command
        .add_option("--format", options.format,
                    "Input format 1..11 (default: from the file's extension)")
        ->check(CLI::Range(1, files::kInputFormatCount));
    AddSettingsOptions(command, options);
    command.add_option("--from", options.from, "Start of the analysis range (s)")
        ->check(kDecimalNumber);
    command.add_option("--to", options.to, "End of the analysis range (s)")->check(kDecimalNumber);
    command.add_option("-o,--output", options.output,
                       "Output file (default or \"-\": standard output)");
    command.add_option("--moor-column", options.moorColumn, "Moor text files: column 1..8")
        ->check(CLI::Range(1, 8));
    command
        .add_option("--perisoft-channel", options.periSoftChannel,
                    "PeriSoft text files: channel 1..8")
        ->check(CLI::Range(1, 8));
    command.add_option("--channel", options.channel,
                       "Channel of an EDF/BDF/GDF, MATLAB, LabChart or CSV file: its name or its "
                       "number K from 1 (also the Moor column or PeriSoft channel K)");
    command.add_option("--conductance", options.conductance,
                       "Analyse the conductance FLUX/MAP of two channels of the file: the flux "
                       "over the mean arterial pressure (each beat's mean of a continuous "
                       "pressure, a channel of mean pressure, or PRESSURE = cuff:TABLE.csv of "
                       "time_s,systolic_mmHg,diastolic_mmHg readings) on the flux's grid");
    command.add_option("--time-column", options.timeColumn,
                       "MATLAB and CSV files: the time column (vector), by name or number K");
    // Both checks must pass: "0x10" fails as not decimal, and "0" or "-5" fail as not positive.
    command.add_option("--rate", options.rate, "MATLAB and CSV files: the sampling rate in Hz")
        ->check(kDecimalNumber & CLI::PositiveNumber);
    // PositiveNumber alone refuses 0 and negative blocks.
    command.add_option("--block", options.block, "LabChart files: the block K, from 1 (default 1)")
        ->check(CLI::PositiveNumber);
    command
        .add_option("--filter", options.filter,
                    "Filter the signal first: low, band or high (frequencies from the settings "
                    "filter.low_pass, filter.band_low, filter.band_high, filter.high_pass)")
        ->check(CLI::IsMember({"low", "band", "high"}));
    command.add_option("--events", options.events,
                       "An events file (start_s,end_s,kind,label) used instead of the "
                       "recording's own events");
    command.add_option("--exclude", options.excludes,
                       "Leave the stretch T1-T2 (s) out of the analyses (repeatable)");
    command.add_option("--phase", options.phase,
                       "Analyse the phase LABEL of the recording's events (any case)");
}

void PrepareSettings(const CommonOptions& options, session::Session& state) {
    // Each run starts from factory values, and LoadSettings then reads the folder into them.
    state.config = config::FactorySettings();
    if (!options.settingsDir.empty()) {
        // Fallbacks to factory values are worth knowing: the results depend on them.
        for (const auto& note : config::LoadSettings(state.config, options.settingsDir)) {
            std::cerr << "mirel5-batch: note: " << note << "\n";
        }
    }
    for (const auto& set : options.sets) config::ApplySettingText(set, state.config);
    // Band limits are checked only when --set was used; limits that come from the settings folder
    // alone pass unchecked here.
    if (!options.sets.empty()) {
        if (const auto problem = config::StoredBandLimitsProblem(state.config)) {
            throw Error("--set: the band limits are refused: " + *problem);
        }
    }
    // Common settings reach the recording last, so they include every --set override.
    config::ApplyCommonSettings(state.config, state.recording);
}

namespace {

// The load options of `file`: format, Moor column, PeriSoft channel and, for the
// multi-channel imports, the channel and time base named by the options.
files::LoadOptions LoadOptionsFor(const CommonOptions& options, const std::string& file,
                                  const std::string& channel) {
    files::LoadRequest request;
    request.format = options.format;
    // A channel passed by the caller takes the place of --channel.
    request.channel = channel.empty() ? options.channel : channel;
    request.timeColumn = options.timeColumn;
    request.rate = options.rate;
    request.block = options.block;
    request.moorColumn = options.moorColumn;
    request.periSoftChannel = options.periSoftChannel;
    return files::ResolveLoadOptions(file, request);
}

// --conductance FLUX,PRESSURE: the derived channel becomes the analysed one.
void AnalyseConductance(const std::string& pair, session::Session& state, const std::string& file) {
    const size_t comma = pair.find(',');
    // Refuses a pair with no comma, an empty first name (",B") or an empty second name ("A,",
    // where comma + 1 equals the size).
    if (comma == std::string::npos || comma == 0 || comma + 1 == pair.size()) {
        throw Error("--conductance " + pair +
                    ": give FLUX,PRESSURE (two channel names or numbers).");
    }
    // A FileError passes through unchanged, and any other Error is rethrown as a FileError naming
    // the file.
    try {
        const int32_t k = derived::AddConductance(state.recording, pair.substr(0, comma),
                                                  pair.substr(comma + 1), state.staging.notes);
        // The new conductance channel becomes the analysed one.
        state.recording.SelectChannel(k);
    } catch (const FileError&) {
        throw;
    } catch (const Error& e) {
        throw FileError(file, e.what());
    }
}

}  // namespace

std::vector<std::string> SplitNames(const std::string& text, const char* option) {
    std::vector<std::string> names;
    if (text.empty()) return names;
    std::stringstream list(text);
    // getline drops a trailing empty field, so "A," yields only "A" and the trailing comma is
    // checked after the loop. "A,,B" and ",A" throw here on their empty field.
    for (std::string name; std::getline(list, name, ',');) {
        if (name.empty())
            throw Error(std::string(option) + " " + text + ": a channel name is empty.");
        names.push_back(name);
    }
    if (text.back() == ',')
        throw Error(std::string(option) + " " + text + ": a channel name is empty.");
    return names;
}

int LoadWithRange(const CommonOptions& options, session::Session& state, const std::string& file,
                  const std::string& channel) {
    files::LoadOptions load = LoadOptionsFor(options, file, channel);
    // Conductance combines two channels of the file, so it forces reading every channel.
    load.allChannels = options.everyChannel || !options.conductance.empty();
    load.channelNames = options.loadChannels;
    int format = 0;
    try {
        format = files::LoadRecording(state.recording, state.staging, file, {}, load);
    } catch (const files::EmptyChannelError& e) {  // no dialog to choose again here
        throw FileError(file, e.what());
    }
    // Derived channels are restored only when every channel was read, and before conductance adds
    // its own.
    if (load.allChannels) derived::RestoreDerivedChannels(state.recording, state.staging.notes);
    if (!options.conductance.empty()) AnalyseConductance(options.conductance, state, file);
    // Printed after AddConductance, so its notes in staging.notes are included.
    for (const auto& note : state.staging.notes) {
        std::cerr << "mirel5-batch: note: " << file << ": " << note << "\n";
    }
    if (!options.filter.empty()) {
        model::Recording& rec = state.recording;
        rec.FilterOn = true;
        // Any text other than low or band becomes high-pass; the IsMember check in
        // AddCommonOptions allows only these three.
        rec.FilterType = options.filter == "low"    ? model::FilterKind::kLowPass
                         : options.filter == "band" ? model::FilterKind::kBandPass
                                                    : model::FilterKind::kHighPass;
        // The kind is set before FilterProblem checks the recording, and the working signal is
        // recomputed only after that check passes.
        if (const auto problem = timediagram::FilterProblem(rec)) {
            throw FileError(file, *problem);
        }
        timediagram::UpdateWorkingSignal(rec);
    }
    // Events come before the zoom so that --phase can set the range.
    ApplyEventOptions(options, state.recording, file);
    // With --phase, ApplyEventOptions has already zoomed and refuses --from/--to, so this line
    // zooms only for a plain range.
    if (options.from || options.to) ZoomToOptions(options, state.recording, file);
    return format;
}

namespace {

// "T1-T2" in seconds; throws Error naming the option's text.
model::Event ExcludedStretch(const std::string& text) {
    // The search starts at index 1 so a leading minus belongs to T1: "-2-5" splits into "-2" and
    // "5", and "2--1" gives T2 = -1, which is refused as below T1.
    const size_t dash = text.find('-', 1);
    double t1 = 0, t2 = 0;
    if (dash == std::string::npos || !files::ParseNumber(text.substr(0, dash), t1) ||
        !files::ParseNumber(text.substr(dash + 1), t2) || !std::isfinite(t1) ||
        !std::isfinite(t2) || t2 < t1) {
        throw Error("--exclude " + text + ": give the stretch as T1-T2 in seconds, T1 <= T2.");
    }
    return {t1, t2, model::EventKind::kExcluded, "--exclude"};
}

}  // namespace

void ApplyEventOptions(const CommonOptions& options, model::Recording& rec,
                       const std::string& file) {
    std::vector<std::string> notes;
    if (!options.events.empty()) {
        // --events replaces the recording's events entirely. Its notes are collected here and
        // printed together with the exclusion notes.
        rec.Events = files::ReadEventsFile(options.events, rec.RecordDuration, notes);
    }
    std::vector<model::Event> excluded;
    for (const std::string& text : options.excludes) excluded.push_back(ExcludedStretch(text));
    const auto clipped = model::ClipEventsToRecording(excluded, rec.RecordDuration);
    // Stretches that ClipEventsToRecording reports as clipped get one note that names --exclude.
    if (!clipped.empty())
        notes.push_back(model::ClippedEventsNote("--exclude", clipped, rec.RecordDuration));
    // The exclusions are appended first, and NormalizeEvents then runs over the whole list.
    rec.Events.insert(rec.Events.end(), excluded.begin(), excluded.end());
    model::NormalizeEvents(rec.Events);
    for (const auto& note : notes) std::cerr << "mirel5-batch: note: " << note << "\n";
    if (options.phase.empty()) return;
    if (options.from || options.to)
        throw Error("--phase: give the range by --phase or by --from/--to.");
    const model::Event* phase = model::FindPhase(rec.Events, options.phase);
    if (!phase) throw FileError(file, model::MissingPhase(rec, options.phase));
    // A copy of the options carries the phase's start and end as --from/--to, so the phase goes
    // through the same zoom and messages as a given range.
    CommonOptions range = options;
    range.from = phase->start;
    range.to = phase->end;
    ZoomToOptions(range, rec, file);
}

void ZoomToOptions(const CommonOptions& options, model::Recording& rec, const std::string& file) {
    std::vector<std::string> notes;
    const auto refusal =
        timediagram::ZoomToRequested(rec, {"--from", options.from, "--to", options.to}, notes);
    // Notes are printed before a refusal is thrown, so they still show when the range is refused.
    for (const auto& note : notes) std::cerr << "mirel5-batch: note: " << note << "\n";
    if (refusal) throw FileError(file, *refusal);
}

namespace {

// Whether two names reach the same file: by identity when both exist, else by their
// resolved paths (an output not yet written).
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    // If equivalent fails or says no, both names are compared as weakly canonical paths, which
    // also resolve a file that does not exist yet.
    if (std::filesystem::equivalent(a, b, ec)) return true;
    const auto left = std::filesystem::weakly_canonical(a, ec);
    if (ec) return false;
    const auto right = std::filesystem::weakly_canonical(b, ec);
    return !ec && left == right;
}

}  // namespace

std::vector<std::string> FilesReadBy(const CommonOptions& options,
                                     const std::vector<std::string>& inputs) {
    std::vector<std::string> read;
    for (const auto& input : inputs) {
        // Empty inputs are skipped together with their sidecar.
        if (input.empty()) continue;
        read.push_back(input);
        // The events sidecar path is listed whether or not it exists, so an output onto it is
        // refused too.
        read.push_back(files::EventsSidecarPath(input).string());
    }
    if (!options.events.empty()) read.push_back(options.events);
    if (!options.settingsDir.empty()) {
        // Both the working and the factory file of each of the five configuration files count as
        // read.
        for (const auto& file : {config::kStandardFile, config::kPresentationFile,
                                 config::kCustomFile, config::kCommonFile, config::kSystemFile}) {
            read.push_back((std::filesystem::path(options.settingsDir) / file.name).string());
            read.push_back((std::filesystem::path(options.settingsDir) / file.factory).string());
        }
    }
    return read;
}

void RefuseOutputOverInputs(const CommonOptions& options, const std::vector<std::string>& inputs) {
    const std::pair<std::string, std::string> outputs[] = {{"-o", options.output},
                                                           {"--pdf", options.pdf}};
    const std::vector<std::string> read = FilesReadBy(options, inputs);
    for (const auto& [flag, output] : outputs) {
        // No output file and standard output ("-") are never compared.
        if (output.empty() || output == "-") continue;
        for (const auto& input : read) {
            if (SameFile(output, input)) {
                throw Error(flag + " " + output + " is the input file " + input +
                            ": it would be replaced. Choose another output file.");
            }
        }
    }
    const std::string& text = options.output;
    // Compared as files, so two names for one path are also refused.
    if (!text.empty() && text != "-" && !options.pdf.empty() && SameFile(text, options.pdf)) {
        throw Error("-o and --pdf name the same file " + text +
                    ": one would overwrite the other. Choose two files.");
    }
}

void WriteOutput(const CommonOptions& options, const std::string& text, std::ostream& out) {
    if (options.output.empty() || options.output == "-") {
        out << text;
    } else {
        files::WriteFileAtomically(options.output, text);
    }
}

}  // namespace mirel::batch
