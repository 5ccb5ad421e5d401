// Recordings of several channels: every channel of a file loads on its own time grid, equal
// to that channel loaded alone, with its name, unit and kind; a channel that cannot be read
// is a note naming the file and the channel, and the others still load.

#include <gtest/gtest.h>
#include <matio.h>

#include <string>
#include <vector>

#include "core/files/loader.h"
#include "core/model/channel_grid.h"
#include "core/model/channels.h"
#include "core/model/range_info.h"
#include "core/statistics/result_files.h"
#include "core/statistics/runs.h"
#include "core/timediagram/markers.h"
#include "tests/core/temp_dir.h"

namespace mirel::files {
namespace {

std::string Fixture(const std::string& name) {
    return std::string(MIREL5_FIXTURES) + "/import/" + name;
}

std::string Joined(const std::vector<std::string>& notes) {
    std::string all;
    for (const auto& n : notes) all += n + "\n";
    return all;
}

LoadOptions EveryChannel(std::optional<int> timeColumn = {}) {
    LoadOptions options;
    options.allChannels = true;
    options.channels.timeColumn = timeColumn;
    return options;
}

TEST(Channels, EveryChannelOfAFileLoadsAsItWouldAlone) {
    const struct {
        const char* file;
        std::optional<int> timeColumn;
        std::vector<std::string> names, units, kinds;
        std::vector<float> periods;
    } cases[] = {
        {"two_signals.edf",
         {},
         {"Perfusion", "Pressure"},
         {"PU", "mmHg"},
         {"perfusion", "pressure"},
         {0.1f, 0.05f}},
        {"two_signals.bdf",
         {},
         {"Perfusion", "Pressure"},
         {"PU", "mmHg"},
         {"perfusion", "pressure"},
         {0.1f, 0.05f}},
        {"two_channels_labchart.txt",
         {},
         {"Flux", "Pressure"},
         {"pu", "mmHg"},
         {"perfusion", "pressure"},
         {0.1f, 0.1f}},
        {"decimal_comma.csv",
         0,
         {"Flux (PU)", "Temperature (degC)"},
         {"PU", "degC"},
         {"perfusion", "temperature"},
         {0.5f, 0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        model::Recording rec;
        StagedRecording staging;
        LoadRecording(rec, staging, Fixture(c.file), {}, EveryChannel(c.timeColumn));
        ASSERT_EQ(rec.Channels.size(), c.names.size()) << Joined(staging.notes);
        EXPECT_EQ(rec.AnalysedChannel, 0);
        const ImportCatalogue catalogue =
            ReadImportCatalogue(Fixture(c.file), EffectiveFormat(Fixture(c.file), {}));
        for (size_t k = 0; k < c.names.size(); ++k) {
            const model::Channel& channel = rec.Channels[k];
            EXPECT_EQ(channel.Name, c.names[k]);
            EXPECT_EQ(channel.Unit, c.units[k]);
            EXPECT_EQ(model::ChannelKindName(channel.Kind), c.kinds[k]);
            EXPECT_FLOAT_EQ(channel.SamplePeriod, c.periods[k]);
            // The channel alone: the same samples on the same grid.
            model::Recording alone;
            StagedRecording staged;
            LoadOptions options;
            options.channels.channel = ResolveChannel(catalogue, channel.Name, "channel");
            options.channels.timeColumn = c.timeColumn;
            LoadRecording(alone, staged, Fixture(c.file), {}, options);
            EXPECT_EQ(alone.SamplePeriod, channel.SamplePeriod);
            EXPECT_EQ(channel.SampleCount, alone.SampleCount);
            const std::vector<float> own =
                int32_t(k) == rec.AnalysedChannel ? rec.Samples : channel.Samples;
            EXPECT_EQ(own, alone.Samples);
            if (int32_t(k) == rec.AnalysedChannel) {
                EXPECT_TRUE(channel.Samples.empty());
            }
        }
    }
}

TEST(Channels, AnotherChannelBecomesTheAnalysedOneAndBack) {
    model::Recording rec, pressure;
    StagedRecording staging;
    LoadRecording(rec, staging, Fixture("two_signals.edf"), {}, EveryChannel());
    const std::vector<float> flux = rec.Samples;
    LoadOptions alone;
    alone.channels.channel = 1;
    LoadRecording(pressure, staging, Fixture("two_signals.edf"), {}, alone);
    rec.FilterOn = rec.RawKept = true;  // a filter's working copy is given up
    rec.RawSamples = flux;
    rec.Samples.assign(flux.size(), 0.0f);
    rec.SelectChannel(1);
    EXPECT_EQ(rec.AnalysedChannel, 1);
    EXPECT_EQ(rec.Samples, pressure.Samples);
    EXPECT_EQ(rec.SampleCount, 200);
    EXPECT_FLOAT_EQ(rec.SamplePeriod, 0.05f);
    EXPECT_EQ(rec.Unit, "mmHg");
    EXPECT_FALSE(rec.FilterOn);
    EXPECT_DOUBLE_EQ(rec.MeanValue, pressure.MeanValue);
    EXPECT_EQ(rec.DisplayName, "two_signals.edf (ch.=Pressure)");
    EXPECT_EQ(rec.Channels[0].Samples, flux);
    EXPECT_TRUE(rec.Channels[1].Samples.empty());
    rec.SelectChannel(0);
    EXPECT_EQ(rec.Samples, flux);
    EXPECT_EQ(rec.Channels[1].Samples, pressure.Samples);
    EXPECT_EQ(rec.Unit, "PU");
}

TEST(Channels, AnotherChannelKeepsTheZoomedStretchOfTime) {
    model::Recording rec;
    StagedRecording staging;
    LoadRecording(rec, staging, Fixture("two_signals.edf"), {}, EveryChannel());
    timediagram::ZoomToTimes(rec, 2.0, 6.0);  // samples 20 to 60 at 0.1 s
    timediagram::SelectChannelKeepingView(rec, 1);
    EXPECT_TRUE(rec.Zoomed);
    EXPECT_NEAR(rec.RangeTmin, 2.0, 1e-6);
    EXPECT_NEAR(rec.RangeTmax, 6.0, 1e-6);
    EXPECT_EQ(rec.RangeFirst, 39);  // at 0.05 s
    EXPECT_EQ(rec.RangeLast, 119);
    // A stretch beyond the end of a shorter channel shows the whole channel.
    timediagram::SelectChannelKeepingView(rec, 0);
    rec.Channels[1].Samples.resize(60);  // 3 s
    timediagram::ZoomToTimes(rec, 4.5, 4.9);
    timediagram::SelectChannelKeepingView(rec, 1);
    EXPECT_FALSE(rec.Zoomed);
    EXPECT_EQ(rec.RangeFirst, 0);
    EXPECT_EQ(rec.RangeLast, 59);
}

TEST(Channels, ResultsOfOneOfSeveralChannelsNameIt) {
    model::Recording rec;
    StagedRecording staging;
    // Read alone or with the others, the channel is one of the file's two.
    for (const LoadOptions& options : {LoadOptions{}, EveryChannel()}) {
        LoadRecording(rec, staging, Fixture("two_signals.edf"), {}, options);
        const std::string text = statistics::StatisticsFileText(statistics::RunStatistics(rec, {}));
        EXPECT_NE(text.find("\r\nChannel = Perfusion (PU)\r\n"), std::string::npos) << text;
    }
    rec.SelectChannel(1);
    EXPECT_EQ(model::ChannelLine(model::TakeRangeInfo(rec)), "Channel = Pressure (mmHg)");
    LoadRecording(rec, staging, std::string(MIREL5_FIXTURES) + "/flowmotion_full_0.1s.ldf");
    EXPECT_EQ(model::ChannelLine(model::TakeRangeInfo(rec)), "");
    EXPECT_TRUE(model::RangeEventLines(model::TakeRangeInfo(rec), false).empty());
}

TEST(Channels, OneChannelLoadsAndPerfusionFormatsHoldOneChannel) {
    model::Recording rec;
    StagedRecording staging;
    LoadRecording(rec, staging, Fixture("two_signals.edf"));
    ASSERT_EQ(rec.Channels.size(), 1u);
    EXPECT_EQ(rec.Channels[0].Name, "Perfusion");
    EXPECT_EQ(rec.Channels[0].SampleCount, rec.SampleCount);
    LoadRecording(rec, staging, std::string(MIREL5_FIXTURES) + "/flowmotion_full_0.1s.ldf", {},
                  EveryChannel());
    ASSERT_EQ(rec.Channels.size(), 1u);
    EXPECT_EQ(rec.Channels[0].Name, "Perfusion");
    EXPECT_EQ(rec.Channels[0].Unit, "PU");
    EXPECT_FLOAT_EQ(rec.Channels[0].SamplePeriod, 0.1f);
}

TEST(Channels, BadChannelsAreNotesAndTheOthersLoad) {
    test::TempDir dir;
    const std::string file = (dir / "study.csv").string();
    std::string text = "time,Flux,Flux,Note,Cuff (mmHg)\n";
    for (int i = 0; i < 40; ++i) {
        text += std::to_string(i) + "," + std::to_string(10 + i) + "," + std::to_string(20 + i) +
                ",text," + std::to_string(100 - i) + "\n";
    }
    test::WriteBytes(file, text);
    model::Recording rec;
    StagedRecording staging;
    LoadRecording(rec, staging, file, {}, EveryChannel(0));
    std::vector<std::string> names;
    for (const model::Channel& c : rec.Channels) names.push_back(c.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Flux", "Flux (2)", "Cuff (mmHg)"}));
    EXPECT_EQ(rec.Channels[2].Kind, model::ChannelKind::kPressure);
    EXPECT_EQ(rec.Channels[1].Samples[0], 20.0f);
    const std::string notes = Joined(staging.notes);
    EXPECT_NE(notes.find("study.csv: the channel \"Note\" is left out"), std::string::npos)
        << notes;
    EXPECT_NE(notes.find("study.csv: the channel \"Flux\" appears more than once: this one is "
                         "called \"Flux (2)\"."),
              std::string::npos)
        << notes;

    // A MATLAB vector far shorter than the analysed one, on the same rate.
    const std::string mat = (dir / "short.mat").string();
    mat_t* writer = Mat_CreateVer(mat.c_str(), nullptr, MAT_FT_MAT5);
    ASSERT_NE(writer, nullptr);
    double values[20] = {};
    size_t twenty[2] = {20, 1}, four[2] = {4, 1};
    for (auto [name, dims] : {std::pair{"flux", twenty}, std::pair{"cuff", four}}) {
        matvar_t* var = Mat_VarCreate(name, MAT_C_DOUBLE, MAT_T_DOUBLE, 2, dims, values, 0);
        Mat_VarWrite(writer, var, MAT_COMPRESSION_NONE);
        Mat_VarFree(var);
    }
    Mat_Close(writer);
    LoadOptions options = EveryChannel();
    options.channels.rate = 2.0;
    LoadRecording(rec, staging, mat, {}, options);
    ASSERT_EQ(rec.Channels.size(), 2u);
    EXPECT_EQ(rec.Channels[1].SampleCount, 4);
    EXPECT_NE(Joined(staging.notes)
                  .find("short.mat: the channel \"cuff\" lasts 2 s of the 10 s of the analysed "
                        "channel."),
              std::string::npos)
        << Joined(staging.notes);
}

TEST(Channels, KindsComeFromUnitsThenNames) {
    using model::ChannelKind;
    const struct {
        const char* name;
        const char* unit;
        ChannelKind kind;
    } cases[] = {
        {"Channel 3", "mmHg", ChannelKind::kPressure},
        {"Skin",
         "\xc2\xb0"
         "C",
         ChannelKind::kTemperature},
        {"T", "degC", ChannelKind::kTemperature},
        {"ECG lead II", "mV", ChannelKind::kEcg},
        {"Forearm flux", "", ChannelKind::kPerfusion},
        {"BP", "", ChannelKind::kPressure},
        {"Resp belt", "V", ChannelKind::kRespiration},
        {"Probe 2", "AU", ChannelKind::kPerfusion},
        {"Sound", "V", ChannelKind::kOther},
        {"", "", ChannelKind::kPerfusion},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(model::GuessChannelKind(c.name, c.unit), c.kind) << c.name << " " << c.unit;
    }
    EXPECT_EQ(model::UniqueChannelNames({"A", "", "A", "A"}),
              (std::vector<std::string>{"A", "Channel 2", "A (2)", "A (3)"}));
}

TEST(ChannelGrid, SlowerChannelsAreInterpolatedFasterOnesAveraged) {
    // A ramp v = 10 t sampled at 5 Hz and at 20 Hz, onto a 10 Hz grid: both give the ramp
    // (the mean of a ramp over a centred interval is its middle), its ends held.
    const auto ramp = [](double dt, int n) {
        std::vector<float> v(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) v[size_t(i)] = float(10.0 * (i + 1) * dt);
        return v;
    };
    const std::vector<float> slow = model::OnGrid(ramp(0.2, 50), 0.2, 0.1, 100);
    const std::vector<float> fast = model::OnGrid(ramp(0.05, 200), 0.05, 0.1, 100);
    ASSERT_EQ(slow.size(), 100u);
    ASSERT_EQ(fast.size(), 100u);
    for (int j = 1; j < 99; ++j) {
        EXPECT_NEAR(slow[size_t(j)], 10.0 * (j + 1) * 0.1, 1e-4) << j;
        EXPECT_NEAR(fast[size_t(j)], 10.0 * (j + 1) * 0.1, 1e-4) << j;
    }
    EXPECT_FLOAT_EQ(slow[0], 2.0f);  // before the first sample at 0.2 s: held
    EXPECT_FLOAT_EQ(model::OnGrid(ramp(0.2, 50), 0.2, 0.1, 120)[119], 100.0f);
    // The mean, not a sample: an alternating channel averages out.
    const std::vector<float> alternating = {1, 3, 1, 3, 1, 3, 1, 3};
    EXPECT_FLOAT_EQ(model::OnGrid(alternating, 0.05, 0.1, 3)[1], 2.0f);
    EXPECT_TRUE(model::OnGrid({}, 0.1, 0.1, 10).empty());
}

}  // namespace
}  // namespace mirel::files
