/*
 * Computes an autoregressive power spectrum over a recording's analysis range. RunArSpectrum takes
 * the largest power-of-two block of the bridged range series and removes its mean. It fits order-m
 * coefficients with memcof and evaluates the model density on a fixed frequency grid up to Nyquist
 * through EvaluateAtAngle. Band areas and ratios are then integrated from that density, and the
 * text functions format a finished ArRun.
 */
#include "core/spectrum/ar_spectrum.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/format/number_format.h"
#include "core/model/errors.h"

namespace mirel::spectrum {

// Burg recursion: for each order k the reflection coefficient 2·num/denom comes from the forward
// errors in wk1 and the backward errors in wk2. The earlier coefficients are updated from the
// previous order's copy in wkm, and the mean-square residual shrinks by 1 - d[k]². Returns that
// residual with m coefficients in d; a zero denominator gives a zero coefficient.
double memcof(std::span<const double> x, int m, std::vector<double>& d) {
    // One-based work arrays, as the recursion is written.
    const auto n = std::ptrdiff_t(x.size());
    d.assign(size_t(m) + 1, 0.0);
    std::vector<double> wk1(size_t(n) + 1), wk2(size_t(n) + 1), wkm(size_t(m) + 1);
    double p = 0.0;
    for (std::ptrdiff_t j = 1; j <= n; ++j) p += x[size_t(j - 1)] * x[size_t(j - 1)];
    double xms = p / double(n);
    // wk1[j] holds x[j - 1] and wk2[j] holds x[j] for j = 1..n-1, so each index pairs a sample
    // with its successor.
    wk1[1] = x[0];
    wk2[size_t(n - 1)] = x[size_t(n - 1)];
    for (std::ptrdiff_t j = 2; j <= n - 1; ++j) {
        wk1[size_t(j)] = x[size_t(j - 1)];
        wk2[size_t(j - 1)] = x[size_t(j - 1)];
    }
    for (int k = 1; k <= m; ++k) {
        double num = 0.0, denom = 0.0;
        for (std::ptrdiff_t j = 1; j <= n - k; ++j) {
            num += wk1[size_t(j)] * wk2[size_t(j)];
            denom += wk1[size_t(j)] * wk1[size_t(j)] + wk2[size_t(j)] * wk2[size_t(j)];
        }
        d[size_t(k)] = denom != 0.0 ? 2.0 * num / denom : 0.0;
        xms *= 1.0 - d[size_t(k)] * d[size_t(k)];
        for (int i = 1; i <= k - 1; ++i)
            d[size_t(i)] = wkm[size_t(i)] - d[size_t(k)] * wkm[size_t(k - i)];
        // After the last order the error arrays are no longer needed, so the update is skipped.
        if (k == m) break;
        for (int i = 1; i <= k; ++i) wkm[size_t(i)] = d[size_t(i)];
        for (std::ptrdiff_t j = 1; j <= n - k - 1; ++j) {
            // Each pass removes the new coefficient's prediction from both error series and
            // shortens them by one.
            wk1[size_t(j)] -= wkm[size_t(k)] * wk2[size_t(j)];
            wk2[size_t(j)] = wk2[size_t(j + 1)] - wkm[size_t(k)] * wk1[size_t(j + 1)];
        }
    }
    d.erase(d.begin());  // to zero-based: d[k - 1] is lag k
    return xms;
}

// phi is frequency times sample interval, in cycles per sample; the constant is 2π.
double evlmem(double phi, std::span<const double> d, double xms) {
    const double theta = 6.28318530717959 * phi;
    return EvaluateAtAngle(std::cos(theta), std::sin(theta), d, xms);
}

// Returns xms / |1 - Σ d[k]·z^k|² with z = wpr + i·wpi, building each power of z from the previous
// one by complex multiplication.
double EvaluateAtAngle(double wpr, double wpi, std::span<const double> d, double xms) {
    double wr = 1.0, wi = 0.0, sumr = 1.0, sumi = 0.0;
    for (const double c : d) {
        const double t = wr;
        wr = wr * wpr - wi * wpi;
        wi = wi * wpr + t * wpi;
        sumr -= c * wr;
        sumi -= c * wi;
    }
    return xms / (sumr * sumr + sumi * sumi);
}

// Counts grid points from one step up to the Nyquist frequency 0.5/samplePeriod, capped at
// kArMaxGridPoints; a non-positive or NaN period gives 0.
int32_t ArGridCount(double samplePeriod) {
    if (!(samplePeriod > 0.0)) return 0;
    // The interval is a float: 0.1 s is 0.100000001 s and must still give 25,000 points.
    const double points = std::floor(0.5 / samplePeriod / kArGridStep + 1e-3);
    return int32_t(std::min<double>(points, kArMaxGridPoints));
}

// The largest power of two not above rangeCount: 1000 gives 512, 1024 gives 1024 and 1 gives 1.
int32_t ArBlockLength(int32_t rangeCount) {
    if (rangeCount < 1) return 0;
    int32_t n = 1;
    while (n <= rangeCount / 2) n *= 2;
    return n;
}

std::optional<std::string> ArRefusal(const model::Recording& rec, bool fromAnalysisWindow) {
    // A view spanning at least 64 samples passes; otherwise the message depends on where the
    // request came from.
    if (rec.ViewLast - rec.ViewFirst >= 64) return std::nullopt;
    return fromAnalysisWindow ? "Selected file is too short for AR Analysis!"
                              : "Selected file is too short for Spectrum Analysis!\r\n\r\n"
                                "Record Duration must be more than 32 seconds!";
}

ArRun RunArSpectrum(const model::Recording& rec, const config::ArSettings& settings,
                    const config::BandSettings& bandSettings) {
    ArRun run;
    run.range = model::TakeRangeInfo(rec);
    run.settings = settings;
    // The order is clamped to 1..kArMaxOrder, and the clamped value is what the run reports.
    const int m = std::clamp(settings.order, 1, kArMaxOrder);
    run.settings.order = m;

    const int32_t first = std::max(rec.RangeFirst, 0);
    // The range is clipped to the stored samples, and count is what remains.
    const int32_t last = std::min(rec.RangeLast, int32_t(rec.Samples.size()) - 1);
    const int32_t count = last - first + 1;
    const int32_t n = ArBlockLength(count);
    // memcof needs more samples than the order, so order 20 with a 16-sample block throws.
    if (m >= n) {
        throw Error("The model order " + std::to_string(m) + " needs more than " +
                    std::to_string(m) + " samples; the analysis range gives " + std::to_string(n) +
                    ".");
    }
    run.gridCount = ArGridCount(rec.SamplePeriod);
    if (run.gridCount == 0) {
        throw Error("The sampling interval " + format::FormatGeneral(rec.SamplePeriod) +
                    " s leaves no frequency of the autoregressive spectrum below the Nyquist "
                    "frequency.");
    }

    // Excluded stretches are bridged: the model needs an even series.
    const model::EvenSeries series = model::RangeSeries(rec);
    double sum = 0.0;
    for (const float v : series.samples) sum += v;
    // The range mean sums the bridged series but divides by the clipped range count; it feeds the
    // ratios below.
    run.rangeMean = sum / count;

    // The first N samples of the range, less their mean.
    std::vector<double> x(static_cast<size_t>(n));
    double blockSum = 0.0;
    for (int32_t k = 0; k < n; ++k) {
        x[size_t(k)] = series.samples[size_t(k)];
        blockSum += x[size_t(k)];
    }
    const double blockMean = blockSum / n;
    // The block's own mean is removed so the model sees a zero-mean series.
    for (double& v : x) v -= blockMean;
    run.modelledCount = n;
    run.residual = memcof(x, m, run.coefficients);

    // The grid.
    const double dt = rec.SamplePeriod;
    const int32_t k = run.gridCount;
    // Index 0 is never written, so the density keeps 0 there and its values run from 1 to
    // gridCount.
    run.density.assign(size_t(k) + 1, 0.0);
    double above = 0.0;
    // The angles 2 pi f dt of the grid by rotation from one point to the next, taken
    // exactly every 64 points so the rounding of the rotations never adds up.
    const double step = 6.28318530717959 * kArGridStep * dt;
    const double stepCos = std::cos(step), stepSin = std::sin(step);
    double c = 1.0, sn = 0.0;
    for (int32_t i = 1; i <= k; ++i) {
        // Points 1, 65, 129 and so on are set exactly from their frequency, and each other point
        // rotates from the one before.
        if (i % 64 == 1) {
            const double theta = 6.28318530717959 * (ArRun::Frequency(i) * dt);
            c = std::cos(theta);
            sn = std::sin(theta);
        } else {
            const double t = c;
            c = c * stepCos - sn * stepSin;
            sn = sn * stepCos + t * stepSin;
        }
        const double s = EvaluateAtAngle(c, sn, run.coefficients, run.residual);
        run.density[size_t(i)] = s;
        if (s > run.smax) run.smax = s;
        if (s < run.smin) run.smin = s;
        // Only points at or above nuLowLimit count toward the total.
        if (ArRun::Frequency(i) >= bandSettings.nuLowLimit) above += s;
    }
    run.total = above * kArGridStep / 100.0;
    if (settings.normalized) {
        // Without a total the divisor is NaN, and the axis limits computed from it become NaN as
        // well.
        run.divisor = run.total != 0.0 ? run.total : std::numeric_limits<double>::quiet_NaN();
        // Whole tens, never inside the values.
        run.smax = 10.0 * std::ceil(run.smax / (10.0 * run.divisor));
        run.smin = 10.0 * std::floor(run.smin / (10.0 * run.divisor));
    }

    // Bands: grid point 0 has no value, so a band from 0 Hz starts at point 1. Without a
    // total the scans run over absolute values, and only the normalized areas are not
    // computed.
    const bool scanNormalized = settings.normalized && run.total != 0.0;
    const double scanDivisor = scanNormalized ? run.total : 1.0;
    const auto bands = bandSettings.Bands();
    for (size_t b = 0; b < bands.size(); ++b) {
        // Each band is integrated over grid points 1..k at the grid step, reading the density
        // divided by the total when the scan is normalized.
        run.bands.bands[b] = IntegrateBand(
            bands[b], 1, k, kArGridStep, [](std::ptrdiff_t i) { return ArRun::Frequency(i); },
            [&](std::ptrdiff_t i) { return run.density[size_t(i)] / scanDivisor; });
    }
    CompleteBandTable(run.bands, run.total, scanNormalized);
    run.ratios = ComputeRatios(run.LF(), run.HF(), run.rangeMean, true);

    // The texts describe the modelled block of n samples, not the whole range.
    const double duration = double(n) * dt;
    run.startText = format::FormatFixed(run.range.rangeTmin, 1) + " s";
    run.endText = format::FormatFixed(run.range.rangeTmin + duration, 1) + " s";
    run.durationText = format::FormatFixed(duration, 1) + " s";
    return run;
}

std::string ArChartFoot(const ArRun& run) {
    return "( " + format::FormatGeneral(run.modelledCount) +
           " data points,   order = " + std::to_string(run.settings.order) +
           "   res.=" + format::FormatFixed(kArGridStep, 4) + " Hz)";
}

std::string ArChartTitle(const ArRun& run) {
    // The duration is the modelled block length times the range's own sample period.
    const double duration = double(run.modelledCount) * double(run.range.samplePeriod);
    return "Analysis from  " + model::WithFilter(run.range.name, run.range.filter) + " from " +
           format::FormatFixed(run.range.rangeTmin, 2) + " to " +
           format::FormatFixed(run.range.rangeTmin + duration, 2) + " s";
}

std::string ArLeftAxisTitle(const ArRun& run) {
    return run.settings.normalized ? "Normalized Power Spectral Density"
                                   : "Power Spectral Density (PU*PU/Hz)";
}

}  // namespace mirel::spectrum
