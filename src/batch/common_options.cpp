#include "batch/common_options.h"

#include "core/config/apply_settings.h"
#include "core/config/config_files.h"
#include "core/config/setting_text.h"
#include "core/files/atomic_write.h"
#include "core/files/loader.h"
#include "core/timediagram/butterworth.h"
#include "core/timediagram/markers.h"

namespace mirel::batch {

void AddSettingsOptions(CLI::App& command, CommonOptions& options) {
    command
        .add_option("--settings", options.settingsDir,
                    "Folder with the configuration files (default: factory settings)")
        ->check(CLI::ExistingDirectory);
    command.add_option("--set", options.sets,
                       "Override a setting: NAME=VALUE in its own units, or SLOT=VALUE for a "
                       "common slot (repeatable; `settings` lists the names)");
}

void AddCommonOptions(CLI::App& command, CommonOptions& options) {
    command
        .add_option("--format", options.format,
                    "Input format 1..7 (default: from the file's extension)")
        ->check(CLI::Range(1, 7));
    AddSettingsOptions(command, options);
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
                    "Filter the signal first: low, band or high (frequencies from the settings "
                    "filter.low_pass, filter.band_low, filter.band_high, filter.high_pass)")
        ->check(CLI::IsMember({"low", "band", "high"}));
}

void PrepareSettings(const CommonOptions& options, session::Session& state) {
    state.config = config::FactorySettings();
    if (!options.settingsDir.empty()) config::LoadSettings(state.config, options.settingsDir);
    for (const auto& set : options.sets) config::ApplySettingText(set, state.config);
    config::ApplyCommonSettings(state.config, state.recording);
}

void LoadWithRange(const CommonOptions& options, session::Session& state, const std::string& file) {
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
