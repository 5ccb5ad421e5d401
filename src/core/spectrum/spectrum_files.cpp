/*
 * Builds the CR LF text of the FFT and autoregressive result files from their runs. Both writers
 * share one header: the "P ... Spectrum" title, the range line, a line describing the block and
 * the range's event lines. Kind 3 returns the band rows alone, kind 2 ends after the header with
 * the ratio lines and the band table, and any other kind writes the density listing: a column
 * heading and one frequency/value line per listed line or grid point. Only the range line's times
 * pass through the caller's decimal separator.
 */
#include "core/spectrum/spectrum_files.h"

#include <algorithm>
#include <cctype>

#include "core/format/number_format.h"

namespace mirel::spectrum {

namespace {

constexpr const char* kEol = "\r\n";
constexpr const char* kTableTitle =
    "  Range (Hz)    max Freq. (Hz)   Power (ms*ms)  Power (n.u.)       %       ";

// Every dot is replaced, not only the first; with a ',' separator "256.0 s" becomes "256,0 s". A
// '.' separator returns the text unchanged.
std::string Localised(std::string text, char separator) {
    if (separator != '.') std::replace(text.begin(), text.end(), '.', separator);
    return text;
}

// "of NAME from 0.0 s to 256.0 s", with the duration when zoomed (the name then keeps its
// case).
std::string RangeLine(const model::RangeInfo& range, const std::string& start,
                      const std::string& end, const std::string& duration, char separator) {
    std::string name = range.fileName;
    if (!range.zoomed) {
        // The cast to unsigned char keeps std::toupper defined for characters with negative char
        // values.
        for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    }
    std::string line =
        "of " + name + " from " + Localised(start, separator) + " to " + Localised(end, separator);
    if (range.zoomed) line += " (duration= " + Localised(duration, separator) + ")";
    return line;
}

// Ratio lines, the table title and the band rows after a header.
std::string TableBody(const BandTable& bands, const SpectrumRatios& ratios) {
    // Layout: the ratio lines, a one-space line, the table title, another one-space line, then the
    // band rows.
    return RatioLines(ratios, kEol) + " " + kEol + kTableTitle + kEol + " " + kEol +
           BandRows(bands, kEol);
}

// The exclusions bridged and the events of the range, a line each (nothing without events).
std::string EventLines(const model::RangeInfo& range) {
    std::string text;
    for (const std::string& line : model::RangeEventLines(range, true)) text += line + kEol;
    return text;
}

// Frequency with 5 decimals and value with 7, separated by two spaces.
std::string DensityLine(double frequency, double value) {
    return format::FormatFixed(frequency, 5) + "  " + format::FormatFixed(value, 7) + kEol;
}

}  // namespace

std::optional<std::string> FftFileText(const FftRun& run, const config::FftAxes& axes, int kind,
                                       char separator) {
    // On the logarithmic scale only kind 1 yields text; the band table kinds give nullopt.
    if (run.logarithmic && kind != 1) return std::nullopt;
    // Kind 3 is the band rows with no header at all.
    if (kind == 3) return BandRows(run.bands, kEol);
    std::string text =
        std::string("P ") + SpectrumKindName(run.settings.spectrumKind) + " Spectrum" + kEol;
    text += RangeLine(run.range, run.startText, run.endText, run.durationText, separator) + kEol;
    text += "(" + std::to_string(run.analysedCount) + " data points, " + run.Window().titleName +
            " Window, res.=" + format::FormatFixed(run.resolution, 4) + " Hz/line)" + kEol;
    text += EventLines(run.range);
    // Kind 2 stops here; every kind other than 2 and 3 falls through to the density listing.
    if (kind == 2) return text + " " + kEol + TableBody(run.bands, run.ratios);

    text += std::string("  ") + kEol;
    // The logarithmic heading takes precedence over the normalized one.
    if (run.logarithmic) {
        text += "Freq.(Hz)     SPD (dB)";
    } else if (run.settings.normalized) {
        text += "Freq.(Hz)  Normalized units(n.u.)";
    } else {
        text += std::string("Freq.(Hz)  Absolute units(") +
                SpectrumKindUnit(run.settings.spectrumKind, run.range.unit) + ")";
    }
    text += std::string(kEol) + "  " + kEol + "  " + kEol;
    // Automatic X axis: the listing spans 0 to maxFrequency. Manual: the user's limits. Both
    // bounds are inclusive.
    const double x0 = axes.xAuto ? 0.0 : axes.xMin;
    const double x1 = axes.xAuto ? run.maxFrequency : axes.xMax;
    for (int32_t i = 0; i < run.lineCount; ++i) {
        const double f = run.Frequency(i);
        if (f >= x0 && f <= x1) text += DensityLine(f, run.Value(i));
    }
    return text;
}

std::string ArFileText(const ArRun& run, int kind, char separator) {
    if (kind == 3) return BandRows(run.bands, kEol);
    std::string text = std::string("P Autoregressive Spectrum") + kEol;
    text += RangeLine(run.range, run.startText, run.endText, run.durationText, separator) + kEol;
    // The point count goes through FormatGeneral, and the resolution is the fixed grid step with 4
    // decimals.
    text += "(" + format::FormatGeneral(run.modelledCount) +
            " data points,   order = " + std::to_string(run.settings.order) +
            "   res.=" + format::FormatFixed(kArGridStep, 4) + " Hz)" + kEol;
    text += EventLines(run.range);
    if (kind == 2) return text + " " + kEol + TableBody(run.bands, run.ratios);

    text += std::string("  ") + kEol;
    text += run.settings.normalized ? "Freq.(Hz)  Normalized units(n.u.)"
                                    : "Freq.(Hz)  Absolute units(PU*PU/Hz)";
    text += std::string(kEol) + "  " + kEol + "  " + kEol;
    // Grid points 1..gridCount are all written, whatever the X axis is set to. Point 0 is never
    // listed.
    for (int32_t i = 1; i <= run.gridCount; ++i)
        text += DensityLine(ArRun::Frequency(i), run.Value(i));
    return text;
}

}  // namespace mirel::spectrum
