#pragma once
// The channels of a recording: every signal its file holds (laser-Doppler probes, pressure,
// temperature, ...), each with its own name, unit, kind and time grid. One of them is the
// analysed channel, whose samples are the recording's working signal.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirel::model {

enum class ChannelKind { kPerfusion, kPressure, kTemperature, kEcg, kRespiration, kOther };

inline constexpr int kChannelKindCount = 6;

// "perfusion", "pressure", "temperature", "ECG", "respiration", "other".
const char* ChannelKindName(ChannelKind kind);

// The kind a name as ChannelKindName writes it (any case) stands for; false when none.
bool ParseChannelKind(std::string_view text, ChannelKind& kind);

// True for the units taken as perfusion units ("PU", "pu", "p.u.", "AU", ...) and for a unit
// left empty.
bool IsPerfusionUnit(std::string_view unit);

// The unit result files and read-outs print: "PU" for every perfusion unit (and none), else
// the unit as the file writes it ("mmHg", "degC").
std::string DisplayUnit(std::string_view unit);

// The kind a channel's unit and name suggest: the unit first (mmHg, kPa: pressure; degC, °C:
// temperature; mV with an ECG-like name: ECG), then the name (flux, pressure, temp, ECG,
// resp...); a perfusion unit or none at all: perfusion; else other.
ChannelKind GuessChannelKind(std::string_view name, std::string_view unit);

// One channel. The analysed channel's samples are the recording's (Samples and RawSamples):
// its entry here holds none, so nothing is kept twice.
struct Channel {
    std::string Name;
    std::string Unit;  // as the file writes it; "PU" when it names none
    ChannelKind Kind = ChannelKind::kPerfusion;
    float SamplePeriod = 0.0f;  // seconds
    std::vector<float> Samples;
    int64_t SampleCount = 0;
};

// A channel's name with its unit ("Cuff (mmHg)"), unless the name already holds it.
std::string ChannelCaption(const std::string& name, const std::string& unit);
std::string ChannelCaption(const Channel& channel);

// `text` in lower case (ASCII letters).
std::string LowerCase(std::string_view text);

// Whether two texts are equal in any case (ASCII letters).
bool SameText(std::string_view a, std::string_view b);

// Whether one of `words` (lower case) is a whole word of `name` in any case: letters and
// digits between other characters.
bool NameHasWord(std::string_view name, std::initializer_list<const char*> words);

// Which of `names` `text` names: a name exactly, else in any case, else a name without the
// unit it ends with ("ABP" for "ABP (mmHg)"), else a number K from 1; none when none does.
std::optional<size_t> MatchChannelName(const std::vector<std::string>& names,
                                       std::string_view text);

// "\"Flux\", \"ABP (mmHg)\"": the names quoted, for messages.
std::string QuotedNames(const std::vector<std::string>& names);

// Names made unique in order: a repeated name gets " (2)", " (3)", ...; an empty one
// "Channel K" (K from 1).
std::vector<std::string> UniqueChannelNames(const std::vector<std::string>& names);

}  // namespace mirel::model
