/*
 * Holds the band routines that the FFT and autoregressive spectrum code share once IntegrateBand
 * has filled each BandPower. CompleteBandTable turns the scanned areas into absolute and
 * normalized pairs and sums them. ComputeRatios derives the LF/HF read-outs and CCVs from the LF
 * and HF areas. The grid, file and report formatters then read the completed table, so they must
 * run after CompleteBandTable. Each formatter skips disabled bands and divides by sumAbs for the
 * per cent column.
 */
#include "core/spectrum/bands.h"

#include <cmath>
#include <limits>

#include "core/format/number_format.h"

namespace mirel::spectrum {

namespace {

constexpr double kNotComputed = std::numeric_limits<double>::quiet_NaN();

// Every cell of the results grid is limited to 20 characters, so an overlong number loses its tail
// rather than widening the column.
std::string Cut(std::string text) {
    if (text.size() > 20) text.resize(20);
    return text;
}

}  // namespace

// The sums are reset first, so calling this again on the same table does not add to the old
// totals. A disabled band is skipped entirely and keeps its areaNu.
void CompleteBandTable(BandTable& table, double total, bool scannedNormalized) {
    table.sumAbs = table.sumNu = 0.0;
    for (BandPower& p : table.bands) {
        if (!p.band.enabled) continue;
        // An unmeasured band already holds NaN areas from IntegrateBand. Leaving it out of the
        // sums keeps one NaN from turning both totals into NaN.
        if (!p.measured) {
            p.areaNu = kNotComputed;
            continue;  // not in the sums
        }
        // The scans ran over values already divided by the total. An area of 40 scanned with a
        // total of 2 therefore becomes 40 n.u. and 80 absolute.
        if (scannedNormalized) {
            p.areaNu = p.area;
            p.area = p.areaNu * total;
        } else {
            p.areaNu = total != 0.0 ? p.area / total : kNotComputed;
        }
        table.sumAbs += p.area;
        table.sumNu += p.areaNu;
    }
}

// A NaN area from an unmeasured band compares unequal to 0, so it passes these tests and yields
// NaN ratios, which show as "n.c.".
SpectrumRatios ComputeRatios(double lf, double hf, double rangeMean, bool withCcv) {
    SpectrumRatios r;
    const auto ccv = [&](double area) {
        // With an area of 4 and a range mean of 50, the CCV is sqrt(4) * 100 / 50 = 4 per cent. A
        // NaN or negative area fails the >= 0 test and gives NaN.
        return rangeMean != 0.0 && area >= 0.0 ? std::sqrt(area) * 100.0 / rangeMean : kNotComputed;
    };
    // With LF = 0 and HF = 5, only `printed` is set, to {0, 0, 1}. The window's optional fields
    // stay empty.
    if (hf != 0.0) r.printed = SpectrumRatios::Printed{lf / hf, lf / (lf + hf), hf / (lf + hf)};
    if (lf != 0.0 && hf != 0.0) {
        r.lfHf = lf / hf;
        r.lfShare = lf / (lf + hf);
        r.hfShare = hf / (lf + hf);
        if (withCcv) r.ccvHf = ccv(hf);
    }
    if (lf != 0.0 && withCcv) r.ccvLf = ccv(lf);
    return r;
}

std::vector<std::array<std::string, 6>> BandGridRows(const BandTable& table) {
    using format::FormatFixed;
    std::vector<std::array<std::string, 6>> rows;
    rows.push_back({"", "  Range (Hz) ", " max Freq. (Hz)", " Power (PU*PU)", " Power (n.u.) ",
                    "      %       "});
    for (size_t k = 0; k < table.bands.size(); ++k) {
        const BandPower& p = table.bands[k];
        if (!p.band.enabled) continue;
        std::array<std::string, 6> row{kBandNames[k]};
        // When the enabled areas sum to 0, the per cent column would divide by zero, so the row
        // keeps only its name.
        if (table.sumAbs != 0.0) {
            row[1] = Cut(FormatFixed(p.band.lowHz, 3) + "-" + FormatFixed(p.band.highHz, 3));
            row[2] = Cut(FormatFixed(p.maxFreq, 3));
            row[3] = Cut(FormatFixed(p.area, 2));
            row[4] = Cut(FormatFixed(p.areaNu, 3));
            row[5] = Cut(FormatFixed(100.0 * p.area / table.sumAbs, 2));
        }
        rows.push_back(row);
    }
    rows.push_back({"Total", "", "", Cut(FormatFixed(table.sumAbs, 3)),
                    Cut(FormatFixed(table.sumNu, 3)), "100"});
    return rows;
}

std::string RatioLines(const SpectrumRatios& r, const char* eol) {
    using format::FormatFixed;
    std::string text;
    // lfShare and hfShare are set together with lfHf in ComputeRatios, so dereferencing them here
    // is covered by this one test.
    if (r.lfHf) {
        text += "LF/HF      = " + FormatFixed(*r.lfHf, 4) + eol;
        text += "LF/(LF+HF) = " + FormatFixed(*r.lfShare, 4) + eol;
        text += "HF/(LF+HF) = " + FormatFixed(*r.hfShare, 4) + eol;
        if (r.ccvHf) text += "CCVHF      = " + FormatFixed(*r.ccvHf, 4) + " %" + eol;
    }
    if (r.ccvLf) text += "CCVLF      = " + FormatFixed(*r.ccvLf, 4) + " %" + eol;
    return text;
}

std::string BandRows(const BandTable& table, const char* eol) {
    using format::FormatFixed;
    using format::FormatFixedWidth;
    std::string text;
    // Returning early when the areas sum to 0 avoids dividing by zero in the per cent column.
    if (table.sumAbs == 0.0) return text;
    for (const BandPower& p : table.bands) {
        if (!p.band.enabled) continue;
        text += FormatFixedWidth(p.band.lowHz, 5, 3) + "  " + FormatFixed(p.band.highHz, 3) +
                FormatFixedWidth(p.maxFreq, 15, 3) + FormatFixedWidth(p.area, 15, 2) +
                FormatFixedWidth(p.areaNu, 15, 3) +
                FormatFixedWidth(100.0 * p.area / table.sumAbs, 15, 2) + eol;
    }
    return text;
}

std::vector<std::string> ReportBandLines(const BandTable& table) {
    using format::FormatFixed;
    using format::FormatFixedWidth;
    const auto pad = [](std::string text, size_t width) {
        if (text.size() < width) text.append(width - text.size(), ' ');
        return text;
    };
    std::vector<std::string> lines;
    for (size_t k = 0; k < table.bands.size(); ++k) {
        const BandPower& p = table.bands[k];
        if (!p.band.enabled) continue;
        lines.push_back(
            pad(kBandNames[k], 7) + FormatFixed(p.band.lowHz, 3) + " - " +
            FormatFixed(p.band.highHz, 3) + FormatFixedWidth(p.maxFreq, 13, 3) +
            FormatFixedWidth(p.area, 13, 3) + FormatFixedWidth(p.areaNu, 13, 3) +
            FormatFixedWidth(table.sumAbs != 0.0 ? 100.0 * p.area / table.sumAbs : std::nan(""), 13,
                             2));
    }
    // A width of 7 + 13 + 13 lines the totals up under the area columns when the range text is 13
    // characters wide, as "0.040 - 0.150" is.
    lines.push_back(pad("Total", 7 + 13 + 13) + FormatFixedWidth(table.sumAbs, 13, 3) +
                    FormatFixedWidth(table.sumNu, 13, 3) + pad("", 10) + "100");
    return lines;
}

}  // namespace mirel::spectrum
