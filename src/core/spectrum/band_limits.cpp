/*
 * Checks the band limits entered in the dialog and returns the first message that applies, or
 * nullopt when they pass. Bands are checked in their fixed order from ULF to VHF.
 */
#include "core/spectrum/band_limits.h"

namespace mirel::spectrum {

std::optional<std::string> BandLimitsProblem(const config::BandSettings& entered,
                                             const config::BandSettings& before) {
    static constexpr const char* kNames[] = {"ULF", "VLF", "LF", "HF", "VHF"};
    // The order messages as the dialog words them.
    static constexpr const char* kOrder[] = {"", "(F3min > F2max)", "(F2min > F1max)",
                                             "(F3min > F2max)", "(F3min > F2max)"};
    const auto bands = entered.Bands();
    const auto old = before.Bands();
    bool any = false;
    for (const auto& b : bands) any = any || b.enabled;
    if (!any) return "Invalid ENABLED entry!";
    for (size_t k = 0; k < bands.size(); ++k) {
        const auto& b = bands[k];
        if (!b.enabled) continue;
        const std::string name = kNames[k];
        if (b.lowHz >= b.highHz) return "Invalid " + name + " SCALE entry!   (max<min)";
        if (k == 0) continue;
        // An enabled band is compared with its neighbour below. When that neighbour is disabled,
        // its upper limit comes from `before`: with VLF disabled and an old VLF upper limit of
        // 0.05, an LF lower limit of 0.04 is refused.
        const double previousHigh = bands[k - 1].enabled ? bands[k - 1].highHz : old[k - 1].highHz;
        if (b.lowHz < previousHigh) return "Invalid " + name + " SCALE entry!   " + kOrder[k];
    }
    return std::nullopt;
}

}  // namespace mirel::spectrum
