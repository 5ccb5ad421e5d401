#include "batch/statistics_commands.h"

#include <cmath>
#include <iostream>
#include <memory>

#include "batch/common_options.h"
#include "batch/pdf_report.h"
#include "core/format/number_format.h"
#include "core/statistics/result_files.h"
#include "core/statistics/runs.h"

namespace mirel::batch {

namespace {

struct StatisticsOptions {
    CommonOptions common;
    std::string file;
    std::vector<int> decimals;            // --decimals B,X
    std::vector<int> ttest;               // --ttest G1,G2 (from 1)
    std::optional<double> classInterval;  // --class-interval W (else hist.class_interval)
};

using Writer = std::string (*)(const StatisticsOptions&, const session::Session&,
                               const config::StatisticsSettings&);

config::StatisticsSettings SettingsOf(const StatisticsOptions& o,
                                      const config::ConfigStore& store) {
    auto s = config::ReadSettings<config::StatisticsSettings>(store);
    if (o.decimals.size() == 2) {
        s.decimalsBasic = o.decimals[0];
        s.decimalsExtended = o.decimals[1];
    }
    return s;
}

std::string Stats(const StatisticsOptions&, const session::Session& state,
                  const config::StatisticsSettings& s) {
    return statistics::StatisticsFileText(statistics::RunStatistics(state.recording, s));
}

std::string SegStats(const StatisticsOptions& o, const session::Session& state,
                     const config::StatisticsSettings& s) {
    std::optional<std::pair<int, int>> groups;
    if (o.ttest.size() == 2) groups = std::pair{o.ttest[0] - 1, o.ttest[1] - 1};
    try {
        return statistics::SegmentedStatisticsFileText(
            statistics::RunSegmentedStatistics(state.recording, s, groups));
    } catch (const Error& e) {
        throw Error(std::string("--ttest: ") + e.what());
    }
}

std::string Trend(const StatisticsOptions&, const session::Session& state,
                  const config::StatisticsSettings& s) {
    return statistics::TrendFileText(statistics::RunTrend(state.recording, s));
}

std::string Histogram(const StatisticsOptions& o, const session::Session& state,
                      const config::StatisticsSettings& s) {
    auto h = config::ReadSettings<config::HistogramSettings>(state.config);
    if (o.classInterval) {
        if (!(*o.classInterval > 0) || !std::isfinite(*o.classInterval)) {
            throw Error("--class-interval " + format::FormatForMessage(*o.classInterval) +
                        ": the class interval must be a positive number of PU.");
        }
        h.classInterval = *o.classInterval;
    }
    return statistics::HistogramFileText(statistics::RunHistogram(state.recording, h, s));
}

CLI::App* AddCommand(CLI::App& app, const char* name, const char* description, Writer writer,
                     std::shared_ptr<StatisticsOptions> options, app::AnalysisKind kind) {
    CLI::App* command = app.add_subcommand(name, description);
    command->add_option("file", options->file, "Recording file")->required();
    AddCommonOptions(*command, options->common);
    command
        ->add_option("--decimals", options->decimals,
                     "Decimal places of basic and extended values: B,X")
        ->delimiter(',')
        ->expected(2)
        ->check(CLI::Range(0, 10));
    AddPdfOption(*command, options->common);
    command->callback([options, writer, kind] {
        RefuseOutputOverInputs(options->common, {options->file});
        auto state = std::make_unique<session::Session>();
        PrepareSettings(options->common, *state);
        LoadWithRange(options->common, *state, options->file);
        const auto settings = SettingsOf(*options, state->config);
        WriteOutput(options->common, writer(*options, *state, settings), std::cout);
        if (options->common.pdf.empty()) return;
        // The window reads the settings the options chose.
        config::WriteSettings(state->config, settings);
        if (options->classInterval) {
            config::UpdateSettings<config::HistogramSettings>(
                state->config, [&](auto& h) { h.classInterval = *options->classInterval; });
        }
        std::optional<statistics::TTestState> ttest;
        if (options->ttest.size() == 2) {
            ttest = statistics::RunSegmentedStatistics(
                        state->recording, settings,
                        std::pair{options->ttest[0] - 1, options->ttest[1] - 1})
                        .ttest;
        }
        WriteReportPdf(*state, kind, options->common.pdf, ttest);
    });
    return command;
}

}  // namespace

void AddStatisticsCommands(CLI::App& app) {
    AddCommand(app, "stats", "Summary statistics of the analysis range", Stats,
               std::make_shared<StatisticsOptions>(), app::AnalysisKind::kStatistics);
    auto seg = std::make_shared<StatisticsOptions>();
    AddCommand(app, "segstats", "Statistics of the time segments", SegStats, seg,
               app::AnalysisKind::kSegmented)
        ->add_option("--ttest", seg->ttest, "t-test between segments G1,G2 (from 1)")
        ->delimiter(',')
        ->expected(2);
    AddCommand(app, "trend", "Least-squares trends of the recording, range and segments", Trend,
               std::make_shared<StatisticsOptions>(), app::AnalysisKind::kTrend);
    auto hist = std::make_shared<StatisticsOptions>();
    AddCommand(app, "histogram", "Class counts and distribution statistics", Histogram, hist,
               app::AnalysisKind::kHistogram)
        ->add_option("--class-interval", hist->classInterval, "Class interval in PU");
}

}  // namespace mirel::batch
