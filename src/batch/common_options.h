#pragma once
// Options shared by the batch subcommands: input format, settings, slot overrides, range
// and output; and the steps every subcommand takes with them.

#include <CLI/CLI.hpp>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/session/session.h"

namespace mirel::batch {

struct CommonOptions {
    std::optional<int> format;          // --format N (1..11)
    std::string settingsDir;            // --settings DIR
    std::vector<std::string> sets;      // --set NAME=VALUE or SLOT=VALUE
    std::optional<double> from;         // --from T1
    std::optional<double> to;           // --to T2
    std::string output;                 // -o FILE ("" = standard output)
    int moorColumn = 1;                 // --moor-column K (1..8)
    int periSoftChannel = 1;            // --perisoft-channel K (1..8)
    std::string channel;                // --channel NAME|K: the channel of a multi-channel file
    std::string conductance;            // --conductance FLUX,PRESSURE: analyse FLUX/MAP
    std::string timeColumn;             // --time-column NAME|K: its time base ...
    std::optional<double> rate;         // --rate HZ: ... or its sampling rate
    int block = 1;                      // --block K: the block of a LabChart file
    std::string filter;                 // --filter low|band|high ("" = no filter)
    std::string pdf;                    // --pdf FILE: the window's printed report as PDF
    std::string events;                 // --events FILE.csv: events instead of the recording's
    std::vector<std::string> excludes;  // --exclude T1-T2: stretches left out, this run only
    std::string phase;                  // --phase LABEL: the range is that phase
    // Set by a command rather than an option: every channel of the file is read (only those
    // of `loadChannels` besides the analysed one, when it names any).
    bool everyChannel = false;
    std::vector<std::string> loadChannels;
};

// "A,B" as its names; throws Error naming `option` for an empty name. Empty text: none.
std::vector<std::string> SplitNames(const std::string& text, const char* option);

// Adds --settings and --set.
void AddSettingsOptions(CLI::App& command, CommonOptions& options);

// Adds the common options to a subcommand.
void AddCommonOptions(CLI::App& command, CommonOptions& options);
// Adds --pdf to an analysis subcommand.
void AddPdfOption(CLI::App& command, CommonOptions& options);

// Settings from --settings (or the factory values) with the --set overrides applied, and
// their effect on the recording. Throws mirel::Error on a malformed --set.
void PrepareSettings(const CommonOptions& options, session::Session& state);

// Loads `file` with the options' format and channel choice, applies --filter, then
// --from/--to. Notes of the import go to standard error. Throws FileError, or Error for a
// filter frequency the recording cannot carry. Returns the input format the file was read
// with. `channel`, when given, names the channel to analyse instead of --channel.
int LoadWithRange(const CommonOptions& options, session::Session& state, const std::string& file,
                  const std::string& channel = {});

// --events, --exclude and --phase on the loaded recording (notes on standard error).
// Throws Error for a malformed stretch or a phase the recording does not have.
void ApplyEventOptions(const CommonOptions& options, model::Recording& rec,
                       const std::string& file);

// --from/--to: finite times, clipped to the recording (with a note on standard error); a
// range of fewer than two samples is refused.
void ZoomToOptions(const CommonOptions& options, model::Recording& rec, const std::string& file);

// Every file a command reads besides its settings store: each input, the events sidecar
// beside it, --events and the configuration files of --settings.
std::vector<std::string> FilesReadBy(const CommonOptions& options,
                                     const std::vector<std::string>& inputs);

// Refuses an -o or --pdf that is one of the files the command reads (FilesReadBy), and an -o
// and --pdf that are one file (compared as files, not as names).
void RefuseOutputOverInputs(const CommonOptions& options, const std::vector<std::string>& inputs);

// Writes `text` to the -o file (through a temporary file) or, for none or "-", to `out`.
void WriteOutput(const CommonOptions& options, const std::string& text, std::ostream& out);

}  // namespace mirel::batch
