#include "batch/info_command.h"

#include <iostream>
#include <memory>
#include <sstream>

#include "batch/common_options.h"
#include "core/files/loader.h"
#include "core/format/number_format.h"

namespace mirel::batch {

namespace {

struct InfoOptions {
    CommonOptions common;
    std::vector<std::string> files;
};

// "1 Perfusion (PU, 10 Hz, 100 samples, perfusion); 2 Pressure (mmHg, 20 Hz, 200 samples,
// pressure)"
std::string ChannelList(const files::ImportCatalogue& catalogue) {
    std::string list;
    for (size_t i = 0; i < catalogue.channels.size(); ++i) {
        const auto& c = catalogue.channels[i];
        const bool unitInName =
            !c.unit.empty() && (c.name.find("(" + c.unit + ")") != std::string::npos ||
                                c.name.find("[" + c.unit + "]") != std::string::npos);
        std::string details = unitInName ? std::string() : c.unit;
        if (c.rate > 0.0) {
            details += (details.empty() ? "" : ", ") + format::FormatGeneral(c.rate) + " Hz";
        }
        if (c.samples > 0) {
            details += (details.empty() ? "" : ", ") + std::to_string(c.samples) + " samples";
        }
        details += (details.empty() ? "" : ", ") +
                   std::string(model::ChannelKindName(model::GuessChannelKind(c.name, c.unit)));
        list += (i ? "; " : "") + std::to_string(i + 1) + " " + c.name +
                (details.empty() ? "" : " (" + details + ")");
    }
    return list;
}

std::string Describe(const session::Session& state, int fmt, const CommonOptions& options) {
    using format::FormatGeneral;
    const model::Recording& rec = state.recording;
    std::ostringstream out;
    out << "File: " << (rec.MoorLoaded ? rec.DisplayName : rec.FileName) << "\n";
    out << "Format: " << fmt << " " << files::InputFormatCaption(fmt) << "\n";
    if (files::IsChannelImport(fmt)) {
        const files::ImportCatalogue catalogue = files::ReadImportCatalogue(rec.FileName, fmt);
        out << "Channels: " << ChannelList(catalogue) << "\n";
        if (!catalogue.blocks.empty()) {
            out << "Blocks:";
            for (size_t b = 0; b < catalogue.blocks.size(); ++b) {
                out << (b ? "; " : " ") << b + 1 << " (" << catalogue.blocks[b]
                    << (catalogue.blocks[b] == 1 ? " sample)" : " samples)");
            }
            out << "\n";
        }
        out << "Channel: " << state.staging.channelName << "\n";
    }
    out << "Samples: " << rec.SampleCount << "\n";
    out << "Sample period (s): " << FormatGeneral(rec.SamplePeriod) << "\n";
    out << "Duration (s): " << FormatGeneral(rec.RecordDuration) << "\n";
    out << "Mean (PU): " << format::FormatFixed(rec.MeanValue, 4) << "\n";
    if (options.from || options.to) {
        out << "Range (s): " << format::FormatFixed(rec.RangeTmin, 3) << " to "
            << format::FormatFixed(rec.RangeEnd, 3) << ", samples " << rec.RangeFirst + 1 << " to "
            << rec.RangeLast + 1 << " (" << rec.RangeCount << ")\n";
    }
    return out.str();
}

}  // namespace

void AddInfoCommand(CLI::App& app, int& exitCode) {
    auto options = std::make_shared<InfoOptions>();
    CLI::App* command = app.add_subcommand("info", "Describe recording files");
    command->add_option("files", options->files, "Recording files")->required();
    AddCommonOptions(*command, options->common);
    command->callback([options, &exitCode] {
        RefuseOutputOverInputs(options->common, options->files);
        auto state = std::make_unique<session::Session>();
        PrepareSettings(options->common, *state);
        std::string text;
        for (const auto& file : options->files) {
            try {
                const int format = LoadWithRange(options->common, *state, file);
                text += Describe(*state, format, options->common) + "\n";
            } catch (const Error& e) {
                text += std::string("Error: ") + e.what() + "\n\n";
                std::cerr << "mirel5-batch: " << e.what() << "\n";
                exitCode = 1;
            }
        }
        WriteOutput(options->common, text, std::cout);
    });
}

}  // namespace mirel::batch
