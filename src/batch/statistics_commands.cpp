#include "batch/statistics_commands.h"

#include <iostream>
#include <memory>

#include "batch/common_options.h"
#include "config/slots.h"
#include "statistics/result_files.h"

namespace mirel::batch {

namespace {

struct StatisticsOptions {
    CommonOptions common;
    std::string file;
    std::vector<int> decimals;  // --decimals B,X
    std::vector<int> ttest;     // --ttest G1,G2 (from 1)
    double classInterval = 0;   // --class-interval W (0: common slot 59)
};

using Writer = std::string (*)(const StatisticsOptions&, model::AppState&,
                               const statistics::ResultFormat&);

statistics::ResultFormat FormatOf(const StatisticsOptions& o, const config::ConfigStore& store) {
    statistics::ResultFormat f;
    f.decimalsBasic =
        o.decimals.size() == 2 ? o.decimals[0] : store.Common(config::slot::kDecimalsBasic);
    f.decimalsExtended =
        o.decimals.size() == 2 ? o.decimals[1] : store.Common(config::slot::kDecimalsExtended);
    return f;
}

std::string Stats(const StatisticsOptions&, model::AppState& state,
                  const statistics::ResultFormat& f) {
    statistics::StatisticsKernel kernel;
    statistics::StatResults r;
    kernel.CalcStatistics(state.recording, r);
    return statistics::StatisticsFileText(state.recording, r, f);
}

std::string SegStats(const StatisticsOptions& o, model::AppState& state,
                     const statistics::ResultFormat& f) {
    statistics::StatisticsKernel kernel;
    statistics::StatResults r;
    kernel.CalcStatistics(state.recording, r);
    statistics::TTestState t;
    if (o.ttest.size() == 2) {
        const int m = int(r.segMean.size());
        for (int g : o.ttest) {
            if (g < 1 || g > m) {
                throw Error("--ttest: segment " + std::to_string(g) +
                            " does not exist (the range has " + std::to_string(m) + " segments).");
            }
        }
        t.shown = true;
        t.group1 = o.ttest[0] - 1;
        t.group2 = o.ttest[1] - 1;
        t.t = statistics::SegmentTTest(r, t.group1, t.group2);
    }
    return statistics::SegmentedStatisticsFileText(state.recording, r, t, f);
}

std::string Trend(const StatisticsOptions&, model::AppState& state,
                  const statistics::ResultFormat& f) {
    return statistics::TrendFileText(state.recording, statistics::DefinirajSerije(state.recording),
                                     f);
}

std::string Histogram(const StatisticsOptions& o, model::AppState& state,
                      const statistics::ResultFormat& f) {
    const double w = o.classInterval > 0 ? o.classInterval : state.config.CommonReal(59, 10000.0);
    statistics::StatisticsKernel kernel;
    const double median = kernel.CalcMedian(state.recording);
    return statistics::HistogramFileText(state.recording,
                                         statistics::IzracunajHist(state.recording, w, median), f);
}

CLI::App* AddCommand(CLI::App& app, const char* name, const char* description, Writer writer,
                     std::shared_ptr<StatisticsOptions> options) {
    CLI::App* command = app.add_subcommand(name, description);
    command->add_option("file", options->file, "Recording file")->required();
    AddCommonOptions(*command, options->common);
    command
        ->add_option("--decimals", options->decimals,
                     "Decimal places of basic and extended values: B,X")
        ->delimiter(',')
        ->expected(2)
        ->check(CLI::Range(0, 10));
    command->callback([options, writer] {
        auto state = std::make_unique<model::AppState>();
        PrepareSettings(options->common, *state);
        LoadWithRange(options->common, *state, options->file);
        WriteOutput(options->common, writer(*options, *state, FormatOf(*options, state->config)),
                    std::cout);
    });
    return command;
}

}  // namespace

void AddStatisticsCommands(CLI::App& app) {
    AddCommand(app, "stats", "Summary statistics of the analysis range", Stats,
               std::make_shared<StatisticsOptions>());
    auto seg = std::make_shared<StatisticsOptions>();
    AddCommand(app, "segstats", "Statistics of the time segments", SegStats, seg)
        ->add_option("--ttest", seg->ttest, "t-test between segments G1,G2 (from 1)")
        ->delimiter(',')
        ->expected(2);
    AddCommand(app, "trend", "Least-squares trends of the recording, range and segments", Trend,
               std::make_shared<StatisticsOptions>());
    auto hist = std::make_shared<StatisticsOptions>();
    AddCommand(app, "histogram", "Class counts and distribution statistics", Histogram, hist)
        ->add_option("--class-interval", hist->classInterval, "Class interval in PU")
        ->check(CLI::Range(1.0, 10000.0));
}

}  // namespace mirel::batch
