#include "core/config/band_limits.h"

#include <algorithm>

#include "core/config/config_files.h"
#include "core/format/number_format.h"

namespace mirel::config {

std::optional<std::string> BandLimitsProblem(const BandSettings& entered,
                                             const BandSettings& before) {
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
        if (!(b.lowHz >= 0.0 && b.highHz <= kHighestBandLimit)) {
            return "Invalid " + name + " SCALE entry!   (0 to 5 Hz)";
        }
        if (b.lowHz >= b.highHz) return "Invalid " + name + " SCALE entry!   (max<min)";
        if (k == 0) continue;
        const double previousHigh = bands[k - 1].enabled ? bands[k - 1].highHz : old[k - 1].highHz;
        if (b.lowHz < previousHigh) return "Invalid " + name + " SCALE entry!   " + kOrder[k];
    }
    if (!(entered.nuLowLimit >= 0.0 && entered.nuLowLimit <= kHighestNuLowLimit)) {
        return "Invalid NU Low Limit entry!   (0 to 1 Hz)";
    }
    return std::nullopt;
}

std::optional<std::string> StoredBandLimitsProblem(const ConfigStore& store) {
    return BandLimitsProblem(ReadSettings<BandSettings>(store),
                             ReadSettings<BandSettings>(FactorySettings()));
}

std::array<double, 6> FlowmotionLimits(const FlowmotionSettings& s) {
    return {s.limit0, s.limit1, s.limit2, s.limit3, s.limit4, s.limit5};
}

void SetFlowmotionLimits(FlowmotionSettings& s, const std::array<double, 6>& limits) {
    s.limit0 = limits[0], s.limit1 = limits[1], s.limit2 = limits[2];
    s.limit3 = limits[3], s.limit4 = limits[4], s.limit5 = limits[5];
}

std::string FlowmotionLimitName(size_t k) {
    static constexpr const char* kNames[6] = {
        "The endothelial band's lower limit", "The neurogenic band's lower limit",
        "The myogenic band's lower limit",    "The respiratory band's lower limit",
        "The cardiac band's lower limit",     "The cardiac band's upper limit"};
    return kNames[std::min<size_t>(k, 5)];
}

std::optional<std::string> FlowmotionLimitsProblem(const std::array<double, 6>& limits) {
    const auto hz = [&limits](size_t k) {
        return " (" + format::FormatForMessage(limits[k]) + " Hz)";
    };
    for (size_t k = 0; k < limits.size(); ++k) {
        if (!(limits[k] >= 0.0 && limits[k] <= kHighestBandLimit)) {
            return FlowmotionLimitName(k) + hz(k) + " is outside 0 to 5 Hz.";
        }
        if (k > 0 && !(limits[k] > limits[k - 1])) {
            std::string below = FlowmotionLimitName(k - 1);
            below[0] = 't';
            return FlowmotionLimitName(k) + hz(k) + " is not above " + below + hz(k - 1) +
                   ": the limits rise from the endothelial band to the cardiac.";
        }
    }
    return std::nullopt;
}

}  // namespace mirel::config
