#include "batch/generate_command.h"

#include <memory>

#include "core/files/ldf_writer.h"
#include "core/model/demo_signal.h"

namespace mirel::batch {

namespace {

struct GenerateOptions {
    model::DemoSignalParams params;
    std::string output;
};

}  // namespace

void AddGenerateCommand(CLI::App& app) {
    auto options = std::make_shared<GenerateOptions>();
    CLI::App* command =
        app.add_subcommand("generate", "Write the synthetic demo perfusion recording (.ldf)");
    command->add_option("-o,--output", options->output, "Output .ldf file")->required();
    command->add_option("--duration", options->params.durationSeconds, "Duration (s)")
        ->check(CLI::Range(1.0, 100000.0));
    command->add_option("--interval", options->params.samplePeriod, "Sampling interval (s)")
        ->check(CLI::Range(0.001, 10.0));
    command->add_option("--seed", options->params.seed, "Seed of the noise");
    command->callback([options] {
        const auto samples = model::MakeDemoPerfusion(options->params);
        files::WriteLdf(options->output, 1.0f, options->params.samplePeriod, samples);
    });
}

}  // namespace mirel::batch
