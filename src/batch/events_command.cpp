#include "batch/events_command.h"

#include <iostream>
#include <memory>

#include "batch/common_options.h"
#include "core/files/events_file.h"

namespace mirel::batch {

namespace {

struct EventsOptions {
    CommonOptions common;
    std::string file;
};

}  // namespace

void AddEventsCommand(CLI::App& app) {
    auto options = std::make_shared<EventsOptions>();
    CLI::App* command = app.add_subcommand(
        "events", "List a recording's events (sidecar or imported) as start_s,end_s,kind,label");
    command->add_option("file", options->file, "Recording file")->required();
    AddCommonOptions(*command, options->common);
    command->callback([options] {
        RefuseOutputOverInputs(options->common, {options->file});
        auto state = std::make_unique<session::Session>();
        PrepareSettings(options->common, *state);
        LoadWithRange(options->common, *state, options->file);
        model::RequireReadableEvents(state->recording);
        WriteOutput(options->common, files::EventsCsv(state->recording.Events), std::cout);
    });
}

}  // namespace mirel::batch
