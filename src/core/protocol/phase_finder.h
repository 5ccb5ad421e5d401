#pragma once
// Protocol phases found from a channel, to be proposed to the user: the heating steps of a
// temperature channel, the occlusions of a cuff-pressure channel and the pulses of an
// iontophoresis current channel. Sample i of a channel stands at (i + 1) dt.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/events.h"
#include "core/model/recording.h"

namespace mirel::protocol {

struct HeatingFinder {
    double leave = 1.0;   // °C: a step leaves its level by more than this
    double settle = 0.5;  // °C: it has reached its new level when it stays within this ...
    double hold = 30.0;   // s: ... for this long
    double smooth = 5.0;  // s: the moving mean the levels are read from
};

// The heating steps of a temperature channel, one phase each: from where the step leaves the
// level before it (where the line through its middle half meets that level) to where the
// next step leaves (or the end), named after the level it settles at ("heating 42 °C"; a step
// down is "cooling 33 °C"). A step that never settles is named after the last level reached.
std::vector<model::Event> FindHeatingSteps(std::span<const float> temperature, double dt,
                                           const HeatingFinder& finder = {});

struct OcclusionFinder {
    std::optional<double> threshold;  // mmHg; default: half the channel's maximum, >= 50
    double shortest = 30.0;           // s
};

// The occlusions of a cuff-pressure channel, phases "occlusion": where the pressure rises above
// the threshold to where it falls below it again (both crossings interpolated), for at least
// `shortest` seconds.
std::vector<model::Event> FindCuffOcclusions(std::span<const float> pressure, double dt,
                                             const OcclusionFinder& finder = {});

struct PulseFinder {
    std::optional<double> threshold;  // in the channel's unit; default: 10 % of the largest |I|
    double shortest = 1.0;            // s
};

struct Pulse {
    double start = 0, end = 0;  // s
    double charge = 0;          // mC: the current's integral over the pulse
    double cumulative = 0;      // mC: this pulse's charge and all before it
};

// Whether a channel is a cuff's pressure: a pressure channel named "cuff".
bool IsCuffChannel(const model::Channel& channel);

// The charge in mC of a current of 1 `unit` for 1 s (A, mA, µA/uA, nA); none for a unit
// that is no current.
std::optional<double> MilliCoulombsPerUnitSecond(std::string_view unit);

// The pulses of an iontophoresis current channel in `unit` (A, mA, µA/uA or nA): where |I|
// exceeds the threshold for at least `shortest` seconds. Throws Error for another unit.
std::vector<Pulse> FindCurrentPulses(std::span<const float> current, double dt,
                                     std::string_view unit, const PulseFinder& finder = {});

// A pulse as a phase: "pulse 3 (0.2 mC, 0.6 mC in all)".
model::Event PulsePhase(const Pulse& pulse, int number);

// The phases found in every channel that holds a protocol: heating steps of each temperature
// channel, occlusions of each pressure channel named "cuff", pulses of each channel in a unit
// of current. `sources` says what was searched and found, a line per channel.
struct PhaseProposal {
    std::vector<model::Event> phases;
    std::vector<std::string> sources;
};
PhaseProposal ProposePhases(const model::Recording& rec);

}  // namespace mirel::protocol
