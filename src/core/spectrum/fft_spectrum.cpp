/*
 * Computes the FFT spectrum of the analysis range and its derived read-outs, then formats the
 * chart texts. RunFftSpectrum clips the range and picks the block length. It bridges excluded
 * stretches into an even series and hands the first n samples to spectral::BlockSpectrum. It then
 * scans the lines for extremes and the total above the n.u. limit, smooths them with a triangular
 * kernel, and integrates the five bands from the raw or smoothed lines. The band table and ratios
 * follow from that integration. The title, foot and axis functions read only the returned FftRun.
 * Settings are clamped into range before the run is built, so the kind and window lookups in the
 * formatters stay inside their tables.
 */
#include "core/spectrum/fft_spectrum.h"
#include "core/model/channels.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/format/number_format.h"
#include "core/model/errors.h"
#include "core/spectral/block_spectrum.h"

namespace mirel::spectrum {

using spectral::TTimeWindow;

// Each entry's second field is the window kind passed to the block spectrum, and its third is the
// name the chart foot prints. The entries are indexed by the clamped settings.window.
const std::array<WindowChoice, kWindowCount> kWindowChoices = {{
    {"Rectangular", spectral::wtRectangular, "Rectangular"},
    {"Hanning", spectral::wtHanning, "Hanning"},
    {"Hamming", spectral::wtHamming, "Hamming"},
    {"FlatTop", spectral::wtFlatTop, "FlatTop"},
    {"Bartlet", spectral::wtBartlet, "Bartlet"},
    {"Blackman", spectral::wtBlackman, "Blackman"},
    {"Exponent", spectral::wtExponent, "Exponent"},
    {"Bl. Exact", spectral::wtBlackmanExact, "Blackman Exact"},
    {"Bl. Harris", spectral::wtBlackmanHarris, "Blackman Harris"},
    {"Chebyshev", spectral::wtChebyshev, "Chebyshev"},
    {"Cosine T.", spectral::wtCosineTappered, "Cosine Tappered"},
    {"Kaiser", spectral::wtKaiser, "Kaiser"},
}};

namespace {

constexpr double kSampleScale = 10.0;  // the block holds ten times the samples

// The kind's place 0..2 in the tables of kinds.
size_t KindIndex(config::SpectrumKind kind) {
    // The enum value is clamped to 1..3, so a kind below or above that range is treated as
    // Amplitude or Power: 0 maps to index 0 and 5 maps to index 2.
    return size_t(std::clamp(static_cast<int>(kind), 1, 3) - 1);
}

std::string Upper(std::string text) {
    // The cast to unsigned char keeps std::toupper away from negative char values, which it does
    // not accept.
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The triangular weighted mean of lines i - S .. i + S (weights S - |i - j|, summing to
// S * S), for i = first..last. Direct sums for the dialog's indices; prefix sums of prefix
// sums in extended precision for wider ones, so the cost stays linear.
void Smooth(const std::vector<double>& y, int s, int32_t first, int32_t last,
            std::vector<double>& out) {
    // The weights s - |d| for |d| <= s sum to s + 2 * s(s - 1) / 2 = s * s. With s = 2 they are 0,
    // 1, 2, 1, 0, summing to 4.
    const double weight = double(s) * double(s);
    // The direct sum reads y[i - s] .. y[i + s], so the caller must keep first >= s and last <=
    // y.size() - 1 - s. Its cost is 2s + 1 products per line.
    if (s <= 100) {
        for (int32_t i = first; i <= last; ++i) {
            double sum = 0.0;
            for (int32_t j = i - s; j <= i + s; ++j) sum += y[size_t(j)] * (s - std::abs(i - j));
            out[size_t(i)] = sum / weight;
        }
        return;
    }
    // Box sums of length S, B[m] = y[m] + ... + y[m + S - 1]; the triangle of offsets
    // -(S - 1)..S - 1 around i is the sum of B[i - S + 1] .. B[i].
    const size_t n = y.size();
    // p[j] holds y[0] + ... + y[j - 1]. Extended precision limits the cancellation when
    // differences of large running sums are taken.
    std::vector<long double> p(n + 1, 0.0L);
    for (size_t j = 0; j < n; ++j) p[j + 1] = p[j] + y[j];
    const size_t boxes = n - size_t(s) + 1;
    std::vector<long double> q(boxes + 1, 0.0L);
    // A value y[j] falls in box B[m] for m from j - s + 1 to j. Summing B[i - s + 1] .. B[i]
    // therefore counts y[j] exactly s - |i - j| times, which is the triangle weight.
    for (size_t m = 0; m < boxes; ++m) q[m + 1] = q[m] + (p[m + size_t(s)] - p[m]);
    for (int32_t i = first; i <= last; ++i) {
        const long double sum = q[size_t(i) + 1] - q[size_t(i - s + 1)];
        out[size_t(i)] = double(sum / weight);
    }
}

}  // namespace

const char* SpectrumKindName(config::SpectrumKind kind) {
    static constexpr const char* kNames[] = {"Amplitude", "RMS", "Power"};
    return kNames[KindIndex(kind)];
}

std::string SpectrumKindUnit(config::SpectrumKind kind, const std::string& unit) {
    const std::string u = model::DisplayUnit(unit);
    // For a display unit u, Power gives "u*u/Hz" and the other two kinds give "u/sqrt(Hz)".
    return KindIndex(kind) == 2 ? u + "*" + u + "/Hz" : u + "/sqrt(Hz)";
}

int32_t FftBlockLength(int32_t rangeCount) {
    // The block length comes from half the range count. A count below 2 gives 0, which
    // RunFftSpectrum refuses.
    const int32_t t = rangeCount / 2;
    return t >= 1 ? spectral::PowerOfTwoAtLeast(t) : 0;
}

std::optional<std::string> FftRefusal(const model::Recording& rec, bool fromAnalysisWindow) {
    const int32_t needed = fromAnalysisWindow ? 64 : 32;
    // From the time diagram, a view of 40 sample steps passes the 32-step check; from another
    // analysis window it is refused.
    if (rec.ViewLast - rec.ViewFirst >= needed) return std::nullopt;
    return "Selected file is too short for FFT Analysis!";
}

const WindowChoice& FftRun::Window() const {
    return kWindowChoices[size_t(std::clamp(settings.window, 0, kWindowCount - 1))];
}

FftRun RunFftSpectrum(const model::Recording& rec, const config::FftSettings& settings,
                      const config::BandSettings& bandSettings) {
    FftRun run;
    run.range = model::TakeRangeInfo(rec);
    run.settings = settings;
    // Storing the clamped kind lets every later KindIndex lookup and chart text agree on one kind.
    run.settings.spectrumKind = config::SpectrumKind(KindIndex(settings.spectrumKind) + 1);
    run.settings.window = std::clamp(settings.window, 0, kWindowCount - 1);
    run.logarithmic = settings.scaleKind == config::ScaleKind::kLogarithmic;
    // Normalised units divide by the total power: they belong to the linear spectrum, not
    // to decibels.
    run.settings.normalized = settings.normalized && !run.logarithmic;

    // Clipping the range to the stored samples keeps the count from reaching outside the
    // recording.
    const int32_t first = std::max(rec.RangeFirst, 0);
    const int32_t last = std::min(rec.RangeLast, int32_t(rec.Samples.size()) - 1);
    const int32_t count = last - first + 1;
    const int32_t n = FftBlockLength(count);
    if (n < 2) throw Error("The analysis range is too short for an FFT spectrum.");

    // Excluded stretches are bridged: the spectrum needs an even series.
    const model::EvenSeries series = model::RangeSeries(rec);
    double sum = 0.0;
    for (const float v : series.samples) sum += v;
    // The mean feeds only the CCV values.
    run.rangeMean = sum / count;

    // The block's spectrum.
    static constexpr spectral::TSpectrumType kTypes[] = {spectral::stAmplt, spectral::stRMS,
                                                         spectral::stPower};
    static constexpr spectral::TLogSpan kSpans[] = {spectral::ls60, spectral::ls90, spectral::ls120,
                                                    spectral::ls150};
    spectral::BlockSpectrumOptions options;
    options.window = run.Window().kind;
    options.type = kTypes[KindIndex(run.settings.spectrumKind)];
    options.scale = kSampleScale;
    options.logarithmic = run.logarithmic;
    options.logType = settings.logReference == config::LogReference::kAbsolute
                          ? spectral::ltAbsolute
                          : spectral::ltRelative;
    options.logSpan = kSpans[std::clamp(settings.logSpan, 0, 3)];
    spectral::TSpectrum r;
    spectral::BlockSpectrum({series.samples.data(), size_t(n)},
                            double(n) * double(rec.SamplePeriod), options, r);
    run.analysedCount = n;
    run.lineCount = r.Length;
    run.maxFrequency = r.MaxFrequency;
    run.startFrequency = r.StartFrequency;
    // With a maximum frequency of 2 Hz over 1024 lines, the resolution is about 0.00195 Hz per
    // line.
    run.resolution = r.Length > 0 ? r.MaxFrequency / r.Length : 0.0;
    run.spectrum = std::move(r.Data1);
    // The resize leaves exactly lineCount entries, so the scans and smoothing index within the
    // spectrum.
    run.spectrum.resize(size_t(r.Length));

    // Scan: extremes and the total above the n.u. limit.
    const int32_t lines = run.lineCount;
    double above = 0.0;
    for (int32_t i = 0; i < lines; ++i) {
        const double y = run.spectrum[size_t(i)];
        run.specMax = std::max(run.specMax, y);
        run.specMin = std::min(run.specMin, y);
        // Only lines strictly above nuLowLimit count towards the total. Dividing the sum by 100
        // makes a value divided by the total read as a per cent.
        if (run.Frequency(i) > bandSettings.nuLowLimit) above += y;
    }
    run.totalPower = above * run.resolution / 100.0;
    if (run.settings.normalized) {
        // Without a total there are no normalized values.
        run.nuDivisor =
            run.totalPower != 0.0 ? run.totalPower : std::numeric_limits<double>::quiet_NaN();
        // Whole tens, never inside the values: a peak of 74 gets an axis up to 80, not 70.
        run.specMax = 10.0 * std::ceil(run.specMax / (10.0 * run.nuDivisor));
        run.specMin = 10.0 * std::floor(run.specMin / (10.0 * run.nuDivisor));
    }

    // The smoothed curve, lines S..L - 1 - S.
    const int s = std::max(settings.smoothIndex, 1);
    run.smoothIndex = s;
    run.smoothed.assign(size_t(lines), 0.0);
    run.smoothFirst = s;
    run.smoothLast = lines - 1 - s;
    if (run.smoothFirst <= run.smoothLast) {
        Smooth(run.spectrum, s, run.smoothFirst, run.smoothLast, run.smoothed);
    }

    // Bands. Without a total the scans run over absolute values, and only the normalized
    // areas are not computed.
    const bool scanNormalized = run.settings.normalized && run.totalPower != 0.0;
    const double scanDivisor = scanNormalized ? run.totalPower : 1.0;
    const bool smoothedSource = settings.areaSource == config::AreaSource::kSmoothed;
    const auto bands = bandSettings.Bands();
    const auto frequency = [&](std::ptrdiff_t i) { return run.Frequency(i); };
    for (size_t k = 0; k < bands.size(); ++k) {
        // The smoothed source is scanned only over the span the smoothing filled, so the zeros
        // outside it never enter an area.
        run.bands.bands[k] =
            smoothedSource
                ? IntegrateBand(
                      bands[k], run.smoothFirst, run.smoothLast, run.resolution, frequency,
                      [&](std::ptrdiff_t i) { return run.smoothed[size_t(i)] / scanDivisor; })
                : IntegrateBand(
                      bands[k], 0, lines - 1, run.resolution, frequency,
                      [&](std::ptrdiff_t i) { return run.spectrum[size_t(i)] / scanDivisor; });
    }
    CompleteBandTable(run.bands, run.totalPower, scanNormalized);
    // The CCV values are left out on a logarithmic scale because withCcv is false there.
    run.ratios = ComputeRatios(run.LF(), run.HF(), run.rangeMean, !run.logarithmic);

    const double duration = double(n) * double(rec.SamplePeriod);
    run.startText = format::FormatFixed(run.range.rangeTmin, 1) + " s";
    // The end time is the start plus the analysed block's duration, which can be shorter than the
    // selected range.
    run.endText = format::FormatFixed(run.range.rangeTmin + duration, 1) + " s";
    run.durationText = format::FormatFixed(duration, 1) + " s";
    return run;
}

std::string FftChartTitle(const FftRun& run) {
    // A recording marked moor is titled by its name; otherwise its file name is shown in capitals.
    // Either way, WithFilter adds the filter.
    const std::string file = model::WithFilter(
        run.range.moor ? run.range.name : Upper(run.range.fileName), run.range.filter);
    const double duration = double(run.analysedCount) * double(run.range.samplePeriod);
    return model::DisplayUnit(run.range.unit) + " " + SpectrumKindName(run.settings.spectrumKind) +
           " Spectrum of " + file + " from " + format::FormatFixed(run.range.rangeTmin, 2) +
           " to " + format::FormatFixed(run.range.rangeTmin + duration, 2) + " s";
}

std::string FftChartFoot(const FftRun& run) {
    return "( " + std::to_string(run.analysedCount) + " data points, " + run.Window().titleName +
           " Window, res.=" + format::FormatFixed(run.resolution, 3) + " Hz/line)";
}

std::string FftLeftAxisTitle(const FftRun& run) {
    const std::string name = SpectrumKindName(run.settings.spectrumKind);
    // The logarithmic and normalized titles carry no unit, because neither value is in the
    // recording's unit.
    if (run.logarithmic) return name + " Spectral Density";
    if (run.settings.normalized) return "Normalized " + name + " Spectral Density";
    return name + " Spectral Density (" +
           SpectrumKindUnit(run.settings.spectrumKind, run.range.unit) + ")";
}

}  // namespace mirel::spectrum
