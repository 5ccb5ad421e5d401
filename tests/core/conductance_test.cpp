// Conductance: the mean arterial pressure of each beat of a continuous pressure, found from
// its upstrokes, and the flux over it on the flux's grid.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <random>
#include <vector>

#include "core/derived/conductance.h"
#include "core/derived/cuff_readings.h"
#include "core/derived/derived_sidecar.h"
#include "core/derived/mean_pressure.h"
#include "core/model/errors.h"
#include "tests/core/temp_dir.h"

namespace mirel::derived {
namespace {

// A pressure waveform at 200 Hz: beats of known onsets whose rate drifts from 50 to 120 a
// minute, each a fast rise and an exponential fall on a diastolic level that drifts too,
// one ectopic beat (early and weaker), and noise of 1 mmHg.
struct Waveform {
    double dt = 0.005;
    std::vector<float> pressure;
    std::vector<int64_t> onsets;  // the true feet
    std::vector<double> means;    // the true mean of each beat (without the noise)
};

Waveform Synthetic() {
    Waveform w;
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::vector<double> clean;
    double t = 0;
    for (int beat = 0; t < 120.0; ++beat) {
        const double rate = 50.0 + 70.0 * t / 120.0;  // a minute
        double period = 60.0 / rate;
        double amplitude = 45.0;
        if (beat == 40) {  // ectopic: early and weak
            period *= 0.6;
            amplitude = 28.0;
        }
        const double diastolic = 70.0 + 8.0 * std::sin(2 * std::numbers::pi * t / 40.0);
        const auto n = int64_t(std::llround(period / w.dt));
        w.onsets.push_back(int64_t(clean.size()));
        double sum = 0;
        for (int64_t i = 0; i < n; ++i) {
            const double s = double(i) / double(n);
            const double shape =
                s < 0.12 ? std::sin(std::numbers::pi / 2 * s / 0.12) : std::exp(-(s - 0.12) / 0.35);
            const double v = diastolic + amplitude * shape;
            clean.push_back(v);
            sum += v;
        }
        w.means.push_back(sum / double(n));
        t += double(n) * w.dt;
    }
    for (const double v : clean) w.pressure.push_back(float(v + noise(random)));
    return w;
}

TEST(MeanPressure, EachBeatsMeanWithinHalfAMillimetre) {
    const Waveform w = Synthetic();
    const BeatMeans beats = MeanPressureOfBeats(w.pressure, w.dt);
    // Every beat but the last (its end is not seen) is found, the ectopic one too.
    ASSERT_EQ(beats.means.size(), w.means.size() - 1);
    for (size_t k = 0; k < beats.means.size(); ++k) {
        EXPECT_NEAR(double(beats.onsets[k]), double(w.onsets[k]), 0.06 / w.dt) << k;
        EXPECT_NEAR(beats.means[k], w.means[k], 0.5) << k;
    }
    // Between the centres a straight line, beyond them the end values.
    const std::vector<float> grid = MeanPressureOnGrid(beats, 0.1, 1200);
    EXPECT_FLOAT_EQ(grid[0], float(beats.means.front()));
    EXPECT_FLOAT_EQ(grid[1199], float(beats.means.back()));
    const size_t k = 10;
    const double middle = (beats.centres[k] + beats.centres[k + 1]) / 2;
    const std::vector<float> at = MeanPressureOnGrid(beats, middle, 1);
    EXPECT_NEAR(at[0], (beats.means[k] + beats.means[k + 1]) / 2, 1e-4);
    EXPECT_THROW(MeanPressureOfBeats(std::vector<float>(1000, 80.0f), 0.005), Error);
}

TEST(Conductance, FluxOverTheMeanPressureOfEachBeatOnTheFluxGrid) {
    const Waveform w = Synthetic();
    model::Recording rec;
    // The flux, analysed, at 10 Hz: 30 PU and a slow swing.
    rec.Samples.resize(1200);
    for (size_t i = 0; i < rec.Samples.size(); ++i)
        rec.Samples[i] = float(30.0 + 5.0 * std::sin(0.05 * double(i)));
    rec.SampleCount = 1200;
    rec.SamplePeriod = 0.1f;
    rec.Channels.push_back({"Flux", "PU", model::ChannelKind::kPerfusion, 0.1f, {}, 1200});
    rec.Channels.push_back({"ABP", "mmHg", model::ChannelKind::kPressure, float(w.dt), w.pressure,
                            int64_t(w.pressure.size())});
    rec.CompleteLoad();
    std::vector<std::string> notes;
    const int32_t k = AddConductance(rec, "flux", "ABP", notes);
    const model::Channel& c = rec.Channels[size_t(k)];
    EXPECT_EQ(c.Name, "Flux/MAP");
    EXPECT_EQ(c.Unit, "PU/mmHg");
    ASSERT_EQ(c.Samples.size(), 1200u);
    // At each beat's centre the flux over that beat's true mean, within 0.5 %.
    const BeatMeans beats = MeanPressureOfBeats(w.pressure, w.dt);
    for (size_t b = 0; b + 1 < beats.centres.size(); b += 7) {
        const auto j = int64_t(std::llround(beats.centres[b] / 0.1)) - 1;
        if (std::abs(double(j + 1) * 0.1 - beats.centres[b]) > 0.02) continue;
        EXPECT_NEAR(c.Samples[size_t(j)], rec.Samples[size_t(j)] / w.means[b],
                    0.005 * rec.Samples[size_t(j)] / w.means[b])
            << b;
    }
    EXPECT_NE(notes.back().find("beats of \"ABP\""), std::string::npos);
    EXPECT_THROW(AddConductance(rec, "Flux", "Cuff", notes), Error);
    // A channel of mean pressure is used as it is.
    rec.Channels.push_back(
        {"MAP", "mmHg", model::ChannelKind::kPressure, 1.0f, std::vector<float>(120, 90.0f), 120});
    const int32_t m = AddConductance(rec, "Flux", "MAP", notes);
    EXPECT_NEAR(rec.Channels[size_t(m)].Samples[500], rec.Samples[500] / 90.0f, 1e-6);
    EXPECT_EQ(rec.Channels[size_t(m)].Name, "Flux/MAP (2)");
}

// A flux of 30 PU at 10 Hz for 120 s, with a channel of mean pressure, in `file`.
void FluxAndMeanPressure(model::Recording& rec, const std::filesystem::path& file) {
    rec.FileName = file.string();
    rec.Samples.assign(1200, 30.0f);
    rec.SampleCount = 1200;
    rec.SamplePeriod = 0.1f;
    rec.Channels = {
        {"Flux", "PU", model::ChannelKind::kPerfusion, 0.1f, {}, 1200},
        {"MAP", "mmHg", model::ChannelKind::kPressure, 1.0f, std::vector<float>(120, 90.0f), 120}};
    rec.CompleteLoad();
}

void Write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

TEST(Conductance, CuffReadingsHoldTheirMeanUntilTheNext) {
    test::TempDir dir;
    model::Recording rec;
    FluxAndMeanPressure(rec, dir / "rec.csv");
    Write(dir / "cuff.csv", "time_s,systolic_mmHg,diastolic_mmHg\r\n5,120,80\r\n60;150;90\n");
    std::vector<std::string> notes;
    const model::Channel& c =
        rec.Channels[size_t(AddConductance(rec, "Flux", "cuff:cuff.csv", notes))];
    // Before the first reading its mean too; from 60 s on (sample 599) the second one's.
    for (const auto& [j, map] :
         {std::pair{0, 80.0 + 40.0 / 3}, {598, 80.0 + 40.0 / 3}, {599, 110.0}, {1199, 110.0}})
        EXPECT_NEAR(c.Samples[size_t(j)], 30.0 / map, 1e-6) << j;
    EXPECT_NE(notes.back().find("2 cuff readings of cuff.csv"), std::string::npos) << notes.back();

    const struct {
        const char* text;
        const char* why;
    } refused[] = {
        {"time,sys,dia\n1,120,80\n", "line 1: the header is not"},
        {"time_s,systolic_mmHg,diastolic_mmHg\n1,120\n", "line 2: 2 fields, not 3"},
        {"time_s,systolic_mmHg,diastolic_mmHg\n1,x,80\n", "line 2: \"x\" is not a number"},
        {"time_s,systolic_mmHg,diastolic_mmHg\n1,80,120\n", "line 2: the diastolic pressure"},
        {"time_s,systolic_mmHg,diastolic_mmHg\n5,120,80\n5,120,80\n",
         "line 3: the times must rise"},
        {"time_s,systolic_mmHg,diastolic_mmHg\n", "it holds no reading"},
    };
    for (const auto& r : refused) {
        try {
            ParseCuffReadings(r.text, "cuff.csv");
            ADD_FAILURE() << r.text;
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(r.why), std::string::npos) << e.what();
        }
    }
}

TEST(DerivedSidecar, KeptChannelsAreMadeAgainAndADamagedSidecarStays) {
    test::TempDir dir;
    model::Recording rec;
    FluxAndMeanPressure(rec, dir / "rec.csv");
    KeepDerivedChannel(rec.FileName, {"Flux", "MAP"});
    KeepDerivedChannel(rec.FileName, {"Flux", "MAP"});  // kept once
    KeepDerivedChannel(rec.FileName, {"Flux", "cuff:no such table.csv"});
    EXPECT_EQ(ReadDerivedSidecar(rec.FileName).size(), 2u);
    std::vector<std::string> notes;
    RestoreDerivedChannels(rec, notes);
    ASSERT_EQ(rec.Channels.size(), 3u);  // the cuff table is missing: a note
    EXPECT_EQ(rec.Channels[2].Name, "Flux/MAP");
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_NE(notes[1].find("no such table.csv"), std::string::npos) << notes[1];

    const std::string damaged = "derived,flux\r\nconductance,Flux\r\n";
    Write(DerivedSidecarPath(rec.FileName), damaged);
    FluxAndMeanPressure(rec, rec.FileName);
    notes.clear();
    RestoreDerivedChannels(rec, notes);
    EXPECT_EQ(rec.Channels.size(), 2u);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("line 1: the header is not"), std::string::npos) << notes[0];
    EXPECT_THROW(KeepDerivedChannel(rec.FileName, {"Flux", "MAP"}), FileError);
    std::ifstream in(DerivedSidecarPath(rec.FileName), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);
}

}  // namespace
}  // namespace mirel::derived
