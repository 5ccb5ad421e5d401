#include "batch/convert_command.h"

#include <memory>

#include "batch/common_options.h"
#include "core/files/recording_writer.h"

namespace mirel::batch {

namespace {

struct ConvertOptions {
    CommonOptions common;
    std::string file;
};

}  // namespace

void AddConvertCommand(CLI::App& app) {
    auto options = std::make_shared<ConvertOptions>();
    CLI::App* command = app.add_subcommand(
        "convert", "Save the analysis range as a laser Doppler file (.ldf) or text table (.prn)");
    command->add_option("file", options->file, "Recording file")->required();
    AddCommonOptions(*command, options->common);
    command->get_option("--output")->required();
    command->callback([options] {
        RefuseOutputOverInputs(options->common, {options->file});
        const std::filesystem::path out = options->common.output;
        std::string ext = out.extension().string();
        for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext != ".ldf" && ext != ".prn") {
            throw Error("convert: the output file must end in .ldf or .prn.");
        }
        auto state = std::make_unique<session::Session>();
        PrepareSettings(options->common, *state);
        LoadWithRange(options->common, *state, options->file);
        files::SaveRecording(
            state->recording, out,
            ext == ".ldf" ? files::SaveFormat::kLaserDoppler : files::SaveFormat::kTextTable);
    });
}

}  // namespace mirel::batch
