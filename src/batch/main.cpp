// mirel5-batch: the analyses of Mirel5 on recording files, without a window.

#include <CLI/CLI.hpp>

#include <iostream>

#include "batch/analysis_commands.h"
#include "batch/convert_command.h"
#include "batch/events_command.h"
#include "batch/generate_command.h"
#include "batch/info_command.h"
#include "batch/settings_command.h"
#include "batch/summary_command.h"
#include "core/model/errors.h"
#include "core/model/process_memory.h"

int main(int argc, char** argv) {
    mirel::model::KeepFreedMemoryForReuse();
    CLI::App app{"Mirel5 batch tool: laser-Doppler perfusion recordings without a window"};
    app.require_subcommand(1);
    int exitCode = 0;
    mirel::batch::AddInfoCommand(app, exitCode);
    mirel::batch::AddEventsCommand(app);
    mirel::batch::AddConvertCommand(app);
    mirel::batch::AddGenerateCommand(app);
    mirel::batch::AddAnalysisCommands(app);
    mirel::batch::AddSummaryCommands(app, exitCode);
    mirel::batch::AddSettingsCommand(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    } catch (const mirel::Error& e) {
        // Apart from the statuses of a summary (recordings failed) and of a wrong command
        // line (CLI11's, from 100).
        std::cerr << "mirel5-batch: " << e.what() << "\n";
        return mirel::batch::kCommandFailed;
    }
    return exitCode;
}
