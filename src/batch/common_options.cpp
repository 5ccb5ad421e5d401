#include "batch/common_options.h"

#include <charconv>

#include "config/apply_settings.h"
#include "config/config_files.h"
#include "files/atomic_write.h"
#include "files/loader.h"
#include "timediagram/butterworth.h"
#include "timediagram/markers.h"

namespace mirel::batch {

namespace {

// "SLOT=VALUE" into a common slot.
void ApplySet(const std::string& text, config::ConfigStore& store) {
    const auto eq = text.find('=');
    int slot = 0;
    int32_t value = 0;
    const bool ok = eq != std::string::npos &&
                    std::from_chars(text.data(), text.data() + eq, slot).ptr == text.data() + eq &&
                    std::from_chars(text.data() + eq + 1, text.data() + text.size(), value).ptr ==
                        text.data() + text.size() &&
                    eq + 1 < text.size();
    if (!ok || !config::IsSlot(slot)) {
        throw Error("--set " + text +
                    ": expected SLOT=VALUE with a slot from 1 to 250 and an "
                    "integer value.");
    }
    store.Common(slot) = value;
}

}  // namespace

void AddCommonOptions(CLI::App& command, CommonOptions& options) {
    command
        .add_option("--format", options.format,
                    "Input format 1..7 (default: from the file's extension)")
        ->check(CLI::Range(1, 7));
    command
        .add_option("--settings", options.settingsDir,
                    "Folder with the configuration files (default: factory settings)")
        ->check(CLI::ExistingDirectory);
    command.add_option("--set", options.sets, "Override a common slot: SLOT=VALUE (repeatable)");
    command.add_option("--from", options.from, "Start of the analysis range (s)");
    command.add_option("--to", options.to, "End of the analysis range (s)");
    command.add_option("-o,--output", options.output, "Output file (default: standard output)");
    command.add_option("--moor-column", options.moorColumn, "Moor text files: column 1..8")
        ->check(CLI::Range(1, 8));
    command
        .add_option("--perisoft-channel", options.periSoftChannel,
                    "PeriSoft text files: channel 1..8")
        ->check(CLI::Range(1, 8));
    command
        .add_option("--filter", options.filter,
                    "Filter the signal first: low, band or high (frequencies from common slots "
                    "107 to 110)")
        ->check(CLI::IsMember({"low", "band", "high"}));
}

void PrepareSettings(const CommonOptions& options, model::AppState& state) {
    state.config = config::FactorySettings();
    if (!options.settingsDir.empty()) config::LoadSettings(state.config, options.settingsDir);
    for (const auto& set : options.sets) ApplySet(set, state.config);
    config::ApplyCommonSettings(state.config, state.recording);
}

void LoadWithRange(const CommonOptions& options, model::AppState& state, const std::string& file) {
    files::LoadOptions load;
    load.format = options.format;
    load.moorColumn = options.moorColumn - 1;
    load.periSoftChannel = options.periSoftChannel - 1;
    files::LoadRecording(state.recording, state.staging, file, {}, load);
    if (!options.filter.empty()) {
        model::Recording& rec = state.recording;
        rec.FilterOn = true;
        rec.FilterType = options.filter == "low" ? 0 : options.filter == "band" ? 1 : 2;
        if (const auto problem = timediagram::NyquistProblem(rec)) {
            throw FileError(file, *problem);
        }
        timediagram::UpdateWorkingSignal(rec);
    }
    if (options.from || options.to) {
        const double t1 = options.from.value_or(0.0);
        const double t2 = options.to.value_or(state.recording.RecordDuration);
        timediagram::ZoomToTimes(state.recording, t1, t2);
    }
}

void WriteOutput(const CommonOptions& options, const std::string& text, std::ostream& out) {
    if (options.output.empty()) {
        out << text;
    } else {
        files::WriteFileAtomically(options.output, text);
    }
}

}  // namespace mirel::batch
