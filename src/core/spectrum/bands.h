#pragma once
// The five frequency bands of the spectrum windows: integrating a spectrum over a band, the
// normalized areas, the LF/HF ratios and coefficients of component variance, and the band
// table texts the results grid, the result files and the reports share. The FFT and the
// autoregressive spectrum both go through these routines.
//
// A value that cannot be computed (a normalized area when the total power is 0, a CCV when
// the range mean is 0) is NaN and shows as "n.c.".

#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/config/settings.h"

namespace mirel::spectrum {

// Names as the windows list them (" LF" and " HF" with a leading blank).
inline constexpr std::array<const char*, config::kBandCount> kBandNames = {"ULF", "VLF", " LF",
                                                                           " HF", "VHF"};

// The band's name without the windows' leading blank ("LF"), for messages and tables.
inline std::string BandName(size_t band) {
    std::string name = kBandNames[band];
    return name.substr(name.find_first_not_of(' '));
}

struct BandPower {
    config::FrequencyBand band;
    double area = 0.0;    // absolute units
    double areaNu = 0.0;  // normalized units: per cent of the total
    double maxValue = 0.0, maxFreq = 0.0;
    double minValue = 1e8, minFreq = 0.0;
    // The points the band's area series draws: indices first..last of the spectrum; empty
    // when first > last.
    std::ptrdiff_t first = 0, last = -1;
    // False when no line of the spectrum lies within the limits (a range too short for the
    // band's frequencies, or a band above the highest one): its values are NaN, "n.c.".
    bool measured = true;
};

struct BandTable {
    std::array<BandPower, config::kBandCount> bands;
    double sumAbs = 0.0, sumNu = 0.0;  // over the enabled bands

    const BandPower& LF() const { return bands[2]; }
    const BandPower& HF() const { return bands[3]; }
};

// Walks points i = first, first + 1, ... up to `last` (inclusive) of a spectrum whose point
// i lies at frequency(i) with value(i). A point at or above the band's lower limit is
// used; the walk stops after the first point above the upper limit, which is still used.
// Used points update the maximum and minimum (strictly) and, from the second on, add the
// trapezoid (previous + value) / 2 * step to the area. A band with no point within its limits
// is not measured: the one point past it would stand for a band it does not belong to.
template <class Frequency, class Value>
BandPower IntegrateBand(const config::FrequencyBand& band, std::ptrdiff_t first,
                        std::ptrdiff_t last, double step, Frequency frequency, Value value) {
    BandPower p;
    p.band = band;
    if (!band.enabled) return p;
    bool any = false, inside = false;
    double previous = 0.0;
    for (std::ptrdiff_t i = first; i <= last; ++i) {
        const double f = frequency(i);
        if (f < band.lowHz) continue;
        const double v = value(i);
        if (!any) p.first = i;
        p.last = i;
        if (v > p.maxValue) {
            p.maxValue = v;
            p.maxFreq = f;
        }
        if (v < p.minValue) {
            p.minValue = v;
            p.minFreq = f;
        }
        if (any) p.area += (previous + v) / 2.0 * step;
        previous = v;
        any = true;
        if (f > band.highHz) break;
        inside = true;
    }
    if (!inside) {
        const double nc = std::numeric_limits<double>::quiet_NaN();
        p.measured = false;
        p.area = p.maxValue = p.maxFreq = p.minValue = p.minFreq = nc;
        p.first = 0;
        p.last = -1;
    }
    return p;
}

// Completes a table after the scans: with `scannedNormalized` the scans ran over values
// already divided by the total, so their areas are the normalized ones and the absolute
// areas are those times `total`; otherwise the normalized areas are the absolute ones
// divided by `total`. A total of 0 leaves the normalized areas not computed. Sums over the
// enabled bands.
void CompleteBandTable(BandTable& table, double total, bool scannedNormalized);

// The LF/HF read-outs. A field without a value is not shown (a blank panel, no file line);
// a value of NaN is shown as "n.c.".
struct SpectrumRatios {
    std::optional<double> lfHf, lfShare, hfShare;  // when LF and HF are both non-zero
    // The three ratios a report prints: whenever HF is non-zero, so LF = 0 prints as
    // 0, 0 and 1 where the window leaves its fields blank.
    struct Printed {
        double lfHf, lfShare, hfShare;
    };
    std::optional<Printed> printed;
    std::optional<double> ccvLf;  // when LF is non-zero (linear scale)
    std::optional<double> ccvHf;  // when LF and HF are non-zero (linear)
};

// CCV = sqrt(area) * 100 / rangeMean, not computed for a range mean of 0. On a
// logarithmic scale (`withCcv` false) there are no CCV values.
SpectrumRatios ComputeRatios(double lf, double hf, double rangeMean, bool withCcv);

// The results grid: a header row, one row per enabled band and a "Total" row, six
// columns each. Band rows are empty past their name when the enabled areas sum to 0.
std::vector<std::array<std::string, 6>> BandGridRows(const BandTable& table);

// The ratio lines of a band-table file ("LF/HF      = ..."), each ended by `eol`.
std::string RatioLines(const SpectrumRatios& ratios, const char* eol);
// The band rows of a band-table file, one per enabled band, none when the enabled areas
// sum to 0.
std::string BandRows(const BandTable& table, const char* eol);

// The band table of the printed reports: per enabled band its name padded to 7, the range
// ("0.040 - 0.150"), the maximum's frequency, the area and the normalized area (3 decimals
// in 13) and the per cent of the total (2 decimals in 13); then the total line.
std::vector<std::string> ReportBandLines(const BandTable& table);

}  // namespace mirel::spectrum
