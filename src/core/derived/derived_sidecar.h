#pragma once
// The derived channels of a recording, kept beside it in NAME.EXT.derived.csv so that every
// load makes them again: the header "derived,flux,pressure" and a line per channel
// ("conductance,Flux,ABP"; a pressure "cuff:FILE" names a table of cuff readings). The file
// is replaced atomically and never overwritten when it cannot be read.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/recording.h"

namespace mirel::derived {

inline constexpr std::string_view kDerivedHeader = "derived,flux,pressure";

// A conductance channel: the flux and the pressure (a channel, or "cuff:FILE") it is made of.
struct DerivedDefinition {
    std::string flux;
    std::string pressure;
    bool operator==(const DerivedDefinition&) const = default;
};

std::filesystem::path DerivedSidecarPath(const std::filesystem::path& recording);

// The definitions beside `recording`, none when it has no sidecar. Throws FileError naming
// the sidecar and the line when it is damaged.
std::vector<DerivedDefinition> ReadDerivedSidecar(const std::filesystem::path& recording);

// Adds `definition` to the sidecar of `recording` (once). Throws FileError when the sidecar
// cannot be read (it is then left as it is) or written.
void KeepDerivedChannel(const std::filesystem::path& recording,
                        const DerivedDefinition& definition);

// Makes the sidecar's channels again after a load: each is added to the recording; one that
// cannot be made, and a sidecar that cannot be read, is a note naming it.
void RestoreDerivedChannels(model::Recording& rec, std::vector<std::string>& notes);

}  // namespace mirel::derived
