/*
 * Adds the convert subcommand, which loads a recording with the common options and saves its
 * analysis range in a format chosen by the -o file's extension. The options block is shared
 * between the parser and the callback. The callback refuses outputs over inputs, checks the
 * extension, prepares settings and sets channel loading for EDF+. It then loads and saves,
 * printing the save notes on standard error.
 */
#include "batch/convert_command.h"

#include <iostream>
#include <memory>

#include "batch/common_options.h"
#include "core/files/recording_writer.h"

namespace mirel::batch {

namespace {

struct ConvertOptions {
    CommonOptions common;
    std::string file;
    std::string channels;  // "A,B": the channels an EDF+ file holds besides the analysed one
};

}  // namespace

void AddConvertCommand(CLI::App& app) {
    auto options = std::make_shared<ConvertOptions>();
    CLI::App* command = app.add_subcommand(
        "convert",
        "Save the analysis range as a laser Doppler file (.ldf), a text table (.prn) or, with "
        "every channel and the events, an EDF+ file (.edf)");
    command->add_option("file", options->file, "Recording file")->required();
    AddCommonOptions(*command, options->common);
    // -o is required because the extension picks the format; "-" has no extension and is refused
    // below.
    command->get_option("--output")->required();
    command->add_option("--channels", options->channels,
                        "EDF+: the channels A,B,... (by name or number) written besides the "
                        "analysed one; default: every channel");
    command->callback([options] {
        RefuseOutputOverInputs(options->common, {options->file});
        const std::filesystem::path out = options->common.output;
        std::string ext = out.extension().string();
        // Lowercasing accepts, for example, "OUT.EDF" as .edf.
        for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext != ".ldf" && ext != ".prn" && ext != ".edf") {
            throw Error("convert: the output file must end in .ldf, .prn or .edf.");
        }
        const files::SaveFormat format = ext == ".ldf"   ? files::SaveFormat::kLaserDoppler
                                         : ext == ".prn" ? files::SaveFormat::kTextTable
                                                         : files::SaveFormat::kEdfPlus;
        auto state = std::make_unique<session::Session>();
        PrepareSettings(options->common, *state);
        // Only EDF+ reads every channel, with --channels limiting which others are kept.
        options->common.everyChannel = format == files::SaveFormat::kEdfPlus;
        // SplitNames runs for every format, so an empty name in --channels throws even when the
        // output is not EDF+.
        options->common.loadChannels = SplitNames(options->channels, "--channels");
        LoadWithRange(options->common, *state, options->file);
        for (const std::string& note : files::SaveRecording(state->recording, out, format))
            std::cerr << "mirel5-batch: note: " << out.string() << ": " << note << "\n";
    });
}

}  // namespace mirel::batch
