/*
 * Registers one subcommand per entry of analysis::Analyses(). Each subcommand has its own options
 * block, which the parser fills and its callback later reads. BindOption maps each row option's
 * shape to a counted flag, a single number or text, or a comma-separated pair, and adds a range or
 * numeric check. RunCommand then refuses outputs over inputs, prepares settings, loads the file
 * and applies only the options that were given. Finally it runs the analysis and writes the notes,
 * the result text and, with --pdf, a report.
 */
#include "batch/analysis_commands.h"

#include <cmath>
#include <iostream>
#include <memory>

#include <unistd.h>

#include "batch/common_options.h"
#include "batch/pdf_report.h"
#include "core/analysis/analyses.h"
#include "core/model/errors.h"

namespace mirel::batch {

namespace {

using analysis::AnalysisDescriptor;
using analysis::BatchOption;

// What the command line gave: the common options, the file and the texts of the row's own
// options (sized before the parser binds them, so their places stay put).
struct AnalysisOptions {
    CommonOptions common;
    std::string file;
    std::vector<std::vector<std::string>> values;  // per option of the row
    std::vector<int> flags;                        // per option: how often a flag was given
};

void BindOption(CLI::App& command, const BatchOption& option, std::vector<std::string>& values,
                int& flag) {
    using Shape = BatchOption::Shape;
    // With an alias, the option answers to both names, e.g. "--flag,alias" joined by a comma as
    // CLI11 expects.
    const std::string names =
        option.alias ? std::string(option.flag) + "," + option.alias : std::string(option.flag);
    if (option.shape == Shape::kFlag) {
        command.add_flag(names, flag, option.help);
        return;
    }
    CLI::Option* o = command.add_option(names, values, option.help);
    if (option.shape == Shape::kPair) {
        o->delimiter(',')->expected(2)->type_name("A,B");
    } else {
        // A single-value option given twice keeps its last value.
        o->expected(1)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        if (option.shape == Shape::kNumber) o->type_name("NUMBER");
    }
    // The help line names the shape; the checks need not repeat it.
    if (option.range) {
        const auto [low, high] = *option.range;
        // Whole bounds give an integer range. For example, 1..8 refuses "2.5", while 0.5..2 stays
        // a range of doubles.
        const bool whole = low == std::floor(low) && high == std::floor(high);
        o->check((whole ? CLI::Range(int(low), int(high)) : CLI::Range(low, high)).description(""));
    } else if (option.shape != Shape::kText) {
        o->check(CLI::Validator(CLI::Number).description(""));
    }
}

void RunCommand(const AnalysisDescriptor& row, const AnalysisOptions& o) {
    RefuseOutputOverInputs(o.common, {o.file});
    auto state = std::make_unique<session::Session>();
    PrepareSettings(o.common, *state);
    CommonOptions common = o.common;
    // The row can demand every channel even when the command line did not ask for it.
    common.everyChannel = common.everyChannel || row.everyChannel;
    LoadWithRange(common, *state, o.file);
    analysis::RunRequest request;
    request.settings = analysis::RunSettings::Read(state->config);
    request.source = o.file;
    // The request carries only numbers unless --pdf asks for a report.
    request.numbersOnly = o.common.pdf.empty();
    // A long run tells a person at a terminal how far it is.
    if (isatty(STDERR_FILENO)) {
        // shown starts at -1, so the first call prints even 0 %. Later calls print only when the
        // whole percent changes, and the line ends with a newline at 100 %. The callback always
        // returns true.
        request.progress = [&row, shown = -1](double share) mutable {
            const auto percent = int(100 * share);
            if (percent != shown) {
                shown = percent;
                std::cerr << "\rmirel5-batch " << row.command << ": " << percent << " %"
                          << (percent == 100 ? "\n" : "") << std::flush;
            }
            return true;
        };
    }
    for (size_t i = 0; i < row.options.size(); ++i) {
        // An option is applied only when its flag was counted or it got text, so absent options
        // leave the settings read from the config as they are.
        if (o.flags[i] > 0 || !o.values[i].empty()) row.options[i].apply(o.values[i], request);
    }
    std::vector<std::string> notes;
    const analysis::AnalysisRun run = analysis::RunAnalysis(row, state->recording, request, notes);
    const std::string text = row.resultText(run, request, notes);
    // Notes go to standard error before the result is written.
    for (const std::string& note : notes) std::cerr << "mirel5-batch: " << note << "\n";
    WriteOutput(o.common, text, std::cout);
    if (!o.common.pdf.empty()) WriteReportPdf(*state, run, o.common.pdf);
}

}  // namespace

void AddAnalysisCommands(CLI::App& app) {
    for (const AnalysisDescriptor& row : analysis::Analyses()) {
        // The block is held by shared_ptr so that the callback, which captures it, keeps it alive
        // after this loop.
        auto options = std::make_shared<AnalysisOptions>();
        options->values.resize(row.options.size());
        options->flags.resize(row.options.size());
        CLI::App* command = app.add_subcommand(row.command, row.description);
        command->add_option("file", options->file, "Recording file")->required();
        AddCommonOptions(*command, options->common);
        for (size_t i = 0; i < row.options.size(); ++i)
            BindOption(*command, row.options[i], options->values[i], options->flags[i]);
        AddPdfOption(*command, options->common);
        // The callback captures the row by reference and the options block by value.
        command->callback([&row, options] { RunCommand(row, *options); });
    }
}

}  // namespace mirel::batch
