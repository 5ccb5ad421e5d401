#include "batch/settings_command.h"

#include <iostream>
#include <memory>

#include "batch/common_options.h"
#include "core/config/setting_text.h"

namespace mirel::batch {

namespace {

struct SettingsOptions {
    CommonOptions common;
    bool all = false;
};

}  // namespace

void AddSettingsCommand(CLI::App& app) {
    auto options = std::make_shared<SettingsOptions>();
    CLI::App* command = app.add_subcommand(
        "settings", "List every setting: name, slot, value, range, factory value and meaning");
    AddSettingsOptions(*command, options->common);
    command->add_option("-o,--output", options->common.output,
                        "Output file (default: standard output)");
    command->add_flag("--all", options->all, "Also list the slots without a meaning");
    command->callback([options] {
        auto state = std::make_unique<session::Session>();
        PrepareSettings(options->common, *state);
        WriteOutput(options->common, config::CatalogueListing(state->config, options->all),
                    std::cout);
    });
}

}  // namespace mirel::batch
