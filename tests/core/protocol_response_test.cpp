// The protocol response on hand-made recordings: which phase a label names, the baseline's
// three sources, every phase's measures with an excluded spike left out, the heating's and the
// pulses' refusals, the study cells of every template and the result file's lines.

#include "core/response/protocol_run.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/model/errors.h"
#include "tests/test_recording.h"

namespace mirel::response {
namespace {

using config::ProtocolTemplate;
using model::Event;
using model::EventKind;

Event Phase(double start, double end, const std::string& label) {
    return {start, end, EventKind::kPhase, label};
}

TEST(ProtocolLabels, NameHeatingMaximaAndPulses) {
    using namespace protocol;
    const struct {
        const char* label;
        bool heating, maximal, pulse;
        double level, charge, cumulative;  // NaN: none
    } cases[] = {
        {"heating 42 \u00b0C", true, false, false, 42, NAN, NAN},
        {"Heating 44", true, false, false, 44, NAN, NAN},
        {"heating", true, false, false, NAN, NAN, NAN},
        {"SNP", false, true, false, NAN, NAN, NAN},
        {"heating max", true, true, false, NAN, NAN, NAN},
        {"maximal", false, false, false, NAN, NAN, NAN},
        {"pulse 2 (0.1 mC, 0.3 mC in all)", false, false, true, NAN, 0.1, 0.3},
        {"ACh 0.25mC", false, false, true, NAN, 0.25, NAN},
        {"baseline", false, false, false, NAN, NAN, NAN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(IsHeatingPhase(c.label), c.heating);
        EXPECT_EQ(IsMaximalPhase(c.label), c.maximal);
        EXPECT_EQ(IsPulsePhase(c.label), c.pulse);
        const auto same = [](std::optional<double> got, double want) {
            return std::isnan(want) ? !got.has_value() : got && *got == want;
        };
        EXPECT_TRUE(same(HeatingLevel(c.label), c.level));
        EXPECT_TRUE(same(LabelCharge(c.label), c.charge));
        EXPECT_TRUE(same(LabelCumulativeCharge(c.label), c.cumulative));
    }
}

// 1000 s at 0.1 s: 10 PU until 300 s, 30 PU until 600 s, then 20 PU; a spike of 1000 PU at
// 450-452 s, excluded from 449 to 453 s, and the phases `phases`.
std::unique_ptr<model::Recording> Steps(std::vector<Event> phases) {
    auto rec = test::MakeRecording(10000, 0.1f, [](int i) {
        const double t = (i + 1) * 0.1;
        if (t >= 450 && t < 452) return 1000.0;
        return t < 300 ? 10.0 : t < 600 ? 30.0 : 20.0;
    });
    rec->Events = std::move(phases);
    rec->Events.push_back({449, 453, EventKind::kExcluded, "spike"});
    return rec;
}

ProtocolRun Measure(const model::Recording& rec, ProtocolTemplate t) {
    config::ProtocolSettings s;
    s.protocol = t;
    return RunProtocolResponse(rec, s, {}, {});
}

TEST(ProtocolResponse, EveryPhaseAgainstTheBaselineWithExclusionsLeftOut) {
    auto rec = Steps({Phase(0, 300, "Baseline"), Phase(300, 600, "ACh")});
    ProtocolRun run = Measure(*rec, ProtocolTemplate::kPhases);
    const ProtocolResult& r = run.result;
    EXPECT_EQ(r.baseline.source, "phase \"Baseline\"");
    EXPECT_NEAR(r.baseline.level.mean, 10, 1e-6);
    ASSERT_EQ(r.phaseMeasures.size(), 3u);  // the two phases and the range
    const protocol::PhaseMeasures& ach = r.phaseMeasures[1];
    EXPECT_NEAR(ach.level.mean, 30, 1e-6);
    EXPECT_NEAR(ach.maximum.value, 30, 1e-6);  // the spike is excluded
    EXPECT_NEAR(ach.area, 20 * 295.9, 1e-3);   // 300 s less the 41 samples excluded
    EXPECT_NEAR(ach.change, 20, 1e-6);
    EXPECT_NEAR(ach.changePercent, 200, 1e-6);
    EXPECT_NEAR(r.phaseMeasures[0].timeToMaximum, 0, 1e-9);  // a level: its first sample
    EXPECT_EQ(r.phaseMeasures.back().label, "analysed range");
    EXPECT_EQ(StudyValues(run).size(), StudyColumns(ProtocolTemplate::kPhases).size());

    // Without a baseline phase: the 300 s before the first challenge; without a challenge:
    // the first 300 s of a range starting with the recording.
    rec = Steps({Phase(400, 600, "ACh")});
    run = Measure(*rec, ProtocolTemplate::kPhases);
    EXPECT_EQ(run.result.baseline.source, "300 s before \"ACh\"");
    EXPECT_DOUBLE_EQ(run.result.baseline.from, 100);
    rec = Steps({});
    run = Measure(*rec, ProtocolTemplate::kPhases);
    EXPECT_EQ(run.result.baseline.source, "the first 300 s");
    EXPECT_EQ(run.result.baseline.level.count, 3000);
}

TEST(ProtocolResponse, TemplatesRefuseWhatTheyCannotMeasure) {
    const auto rec = Steps({});
    for (const auto& [t, message] :
         {std::pair{ProtocolTemplate::kHeating, "no heating phase"},
          std::pair{ProtocolTemplate::kIontophoresis, "no iontophoresis pulse"},
          std::pair{ProtocolTemplate::kOcclusion, "no occlusion"}}) {
        try {
            Measure(*rec, t);
            ADD_FAILURE() << TemplateName(t);
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

TEST(ProtocolResponse, HeatingAndPulsesFillTheirStudyColumns) {
    auto rec =
        Steps({Phase(300, 600, "heating 42 \u00b0C"), Phase(600, 1000, "heating 44 \u00b0C")});
    ProtocolRun run = Measure(*rec, ProtocolTemplate::kHeating);
    const protocol::HeatingMeasures& h = *run.result.heating;
    EXPECT_EQ(h.maximal, "heating 44 \u00b0C");
    EXPECT_NEAR(h.plateau, 30, 1e-6);
    EXPECT_NEAR(h.maximum, 20, 1e-6);
    EXPECT_NEAR(h.PercentOfMaximum(h.plateau), 150, 1e-6);
    EXPECT_EQ(StudyValues(run).size(), StudyColumns(ProtocolTemplate::kHeating).size());

    rec = Steps({Phase(300, 320, "pulse 1 (0.5 mC, 0.5 mC in all)"),
                 Phase(600, 620, "pulse 2 (0.5 mC, 1 mC in all)")});
    run = Measure(*rec, ProtocolTemplate::kIontophoresis);
    ASSERT_EQ(run.result.pulses.size(), 2u);
    EXPECT_DOUBLE_EQ(run.result.pulses[1].cumulative, 1.0);
    EXPECT_DOUBLE_EQ(run.result.pulses[0].end, 600);  // the response runs to the next pulse
    EXPECT_EQ(StudyValues(run).size(), StudyColumns(ProtocolTemplate::kIontophoresis).size());
}

TEST(ProtocolResponse, FoundPulsesReplaceThePulsesOfTheEvents) {
    // A current of 100 uA for 20 s at 300 and 600 s: two pulses of 2 mC; the events hold one
    // pulse labelled by its dose and a baseline.
    auto rec = Steps({Phase(0, 300, "baseline"), Phase(300, 320, "ACh 0.5 mC")});
    model::Channel current;
    current.Name = "Current";
    current.Unit = "uA";
    current.Kind = model::ChannelKind::kOther;
    current.SamplePeriod = 0.1f;
    for (int i = 0; i < 10000; ++i) {
        const double t = (i + 1) * 0.1;
        current.Samples.push_back((t >= 300 && t < 320) || (t >= 600 && t < 620) ? 100.f : 0.f);
    }
    current.SampleCount = 10000;
    rec->Channels.push_back(std::move(current));
    config::ProtocolSettings s;
    s.protocol = ProtocolTemplate::kIontophoresis;
    ProtocolRunOptions find;
    find.findPhases = true;
    const ProtocolRun run = RunProtocolResponse(*rec, s, {}, {}, find);
    ASSERT_EQ(run.result.pulses.size(), 2u);
    EXPECT_EQ(run.result.pulses[0].label, "pulse 1 (2 mC, 2 mC in all)");
    EXPECT_EQ(run.result.baseline.source, "phase \"baseline\"");
}

TEST(ProtocolResponse, ResultFileLines) {
    const auto rec = Steps({Phase(0, 300, "baseline"), Phase(300, 600, "ACh")});
    const std::string text = ProtocolFileText(Measure(*rec, ProtocolTemplate::kPhases));
    for (const char* line :
         {"PROTOCOL RESPONSE\r\n", "  Template = phases\r\n", "  Smoothing = 30 s\r\n",
          "  Baseline = 10.0000 PU (phase \"baseline\", 0 to 300 s)\r\n",
          "  Measure\tStart (s)\tEnd (s)\tMean (PU)\tSD (PU)\tMinimum (PU)\tMaximum (PU)\t"
          "Time to maximum (s)\tArea above baseline (PU*s)\tChange (PU)\tChange (%)\r\n",
          "  ACh\t300.000\t600.000\t30.0000\t0.0000\t30.0000\t30.0000\t0.000\t5918.0"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

}  // namespace
}  // namespace mirel::response
