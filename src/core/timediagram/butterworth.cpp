/*
 * Designs eighth-order Butterworth low-, high- and band-pass filters as four cascaded sections by
 * the bilinear transform with prewarped cut-offs, runs them over a recording and checks the chosen
 * frequencies. Each Design function fills a FilterDesign with per-section coefficients and its
 * kind, and RunFilter picks the second- or fourth-order runner from that kind. Each runner feeds
 * every sample through sections 1 to n in turn, with all history starting at zero.
 * UpdateWorkingSignal ties this to a Recording: it keeps the unfiltered samples in RawSamples on
 * the first filtering, writes the filtered signal into Samples, swaps the two back when filtering
 * is turned off, and refreshes the data range. FilterProblem reports the frequencies for which the
 * designs would give no usable filter.
 */
#include "core/timediagram/butterworth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/format/number_format.h"
#include "core/model/errors.h"

namespace mirel::timediagram {

namespace {

// Section count; every coefficient and history array has n + 1 entries, so sections can be indexed
// 1..n.
constexpr int n = kFilterSections;

// w_k = cos((2(n + k) - 1) pi / (4n)) = -sin((2k - 1) pi / (4n)).
double W(int k) {
    // For n = 4 and k = 1 this is cos(9π/16) ≈ -0.195, and for k = 4 it is cos(15π/16) ≈ -0.981;
    // it is negative for each k in 1..n.
    return std::cos((2.0 * (n + k) - 1.0) * std::numbers::pi / (4.0 * n));
}

// Second-order sections: y = A (u0 + sign 2 u1 + u2) - B y1 - D y2, section after section.
void RunBiquads(const FilterDesign& d, double sign, std::span<const float> in, double mean,
                std::span<float> out) {
    // History per section: the previous two inputs and outputs.
    std::array<double, n + 1> x1{}, x2{}, y1{}, y2{};
    for (size_t i = 0; i < in.size(); ++i) {
        // Each section's output becomes the next section's input through u.
        double u = double(in[i]) - mean;
        for (int k = 1; k <= n; ++k) {
            // With sign +1 the numerator is 1, 2, 1, which gives zeros at the Nyquist frequency
            // (low pass); with -1 it is 1, -2, 1, which gives zeros at DC (high pass).
            const double y =
                d.A[k] * (u + sign * 2.0 * x1[k] + x2[k]) - d.B[k] * y1[k] - d.D[k] * y2[k];
            // The history shifts only after y is computed, because y reads the previous values.
            x2[k] = x1[k];
            x1[k] = u;
            y2[k] = y1[k];
            y1[k] = y;
            u = y;
        }
        // Only the last section's output is stored, narrowed back to float.
        out[i] = static_cast<float>(u);
    }
}

// Fourth-order band-pass sections: y = A (u0 - 2 u2 + u4) - B y1 - D y2 - E y3 - F y4.
void RunBandPass(const FilterDesign& d, std::span<const float> in, double mean,
                 std::span<float> out) {
    std::array<std::array<double, 4>, n + 1> x{}, y{};  // [k][0] the latest
    for (size_t i = 0; i < in.size(); ++i) {
        double u = double(in[i]) - mean;
        for (int k = 1; k <= n; ++k) {
            auto& xs = x[k];
            auto& ys = y[k];
            // xs[1] and xs[3] are the inputs two and four samples back. The numerator (1 - z^-2)^2
            // has double zeros at DC and at Nyquist.
            const double out_k = d.A[k] * (u - 2.0 * xs[1] + xs[3]) - d.B[k] * ys[0] -
                                 d.D[k] * ys[1] - d.E[k] * ys[2] - d.F[k] * ys[3];
            // The shift comes after out_k, which reads the old history.
            xs = {u, xs[0], xs[1], xs[2]};
            ys = {out_k, ys[0], ys[1], ys[2]};
            u = out_k;
        }
        out[i] = static_cast<float>(u);
    }
}

}  // namespace

FilterDesign DesignLowPass(double cornerHz, double samplePeriod) {
    FilterDesign d;
    d.kind = FilterKind::kLowPass;
    // Prewarped cut-off: for 10 Hz at T = 0.001 s, a = tan(0.01π) ≈ 0.0314.
    const double a = std::tan(std::numbers::pi * cornerHz * samplePeriod);
    for (int k = 1; k <= n; ++k) {
        // s scales every coefficient so that the denominator's leading term is 1. The DC gain is
        // then 4A / (1 + B + D) = 4a²s / 4a²s = 1.
        const double s = 1.0 / (a * a + 1.0 - 2.0 * a * W(k));
        d.A[k] = a * a * s;
        d.B[k] = 2.0 * (a * a - 1.0) * s;
        d.D[k] = (a * a + 1.0 + 2.0 * a * W(k)) * s;
    }
    return d;
}

FilterDesign DesignHighPass(double cornerHz, double samplePeriod) {
    FilterDesign d;
    d.kind = FilterKind::kHighPass;
    const double a = std::tan(std::numbers::pi * cornerHz * samplePeriod);
    for (int k = 1; k <= n; ++k) {
        // Here A is that same scale, which makes the gain at Nyquist 4A / (1 - B + D) = 1.
        d.A[k] = 1.0 / (a * a + 1.0 - 2.0 * a * W(k));
        d.B[k] = 2.0 * (a * a - 1.0) * d.A[k];
        d.D[k] = (a * a + 1.0 + 2.0 * a * W(k)) * d.A[k];
    }
    return d;
}

FilterDesign DesignBandPass(double lowHz, double highHz, double samplePeriod) {
    FilterDesign d;
    d.kind = FilterKind::kBandPass;
    const double tl = std::tan(std::numbers::pi * lowHz * samplePeriod);
    const double th = std::tan(std::numbers::pi * highHz * samplePeriod);
    const double b = th - tl;
    const double G = b * b + 2.0 * tl * th;
    const double H = tl * tl * th * th;
    for (int k = 1; k <= n; ++k) {
        const double P = -2.0 * b * W(k);
        const double Q = P * tl * th;
        // S is the denominator's leading term; dividing by it gives the runner its implied leading
        // 1.
        const double S = 1.0 + P + G + Q + H;
        d.A[k] = b * b / S;
        d.B[k] = (-4.0 - 2.0 * P + 2.0 * Q + 4.0 * H) / S;
        d.D[k] = (6.0 - 2.0 * G + 6.0 * H) / S;
        d.E[k] = (2.0 * P - 4.0 - 2.0 * Q + 4.0 * H) / S;
        d.F[k] = (1.0 - P + G - Q + H) / S;
    }
    return d;
}

void RunFilter(const FilterDesign& design, std::span<const float> in, double mean,
               std::span<float> out) {
    switch (design.kind) {
        case FilterKind::kLowPass:
            // The low pass passes DC at gain 1, so the mean is kept: 0 is passed and the mean
            // argument is ignored.
            RunBiquads(design, 1.0, in, 0.0, out);
            break;
        case FilterKind::kHighPass:
            // Subtracting the mean lets the zero start state match the input's level, so no DC
            // step enters at the first sample.
            RunBiquads(design, -1.0, in, mean, out);
            break;
        case FilterKind::kBandPass:
            RunBandPass(design, in, mean, out);
            break;
    }
}

FilterDesign DesignFor(const model::Recording& rec) {
    const double T = rec.SamplePeriod;
    switch (rec.FilterType) {
        case FilterKind::kBandPass:
            return DesignBandPass(rec.BandLowHz, rec.BandHighHz, T);
        case FilterKind::kHighPass:
            return DesignHighPass(rec.HighPassHz, T);
        // kLowPass and any other kind get the low pass.
        default:
            return DesignLowPass(rec.LowPassHz, T);
    }
}

void UpdateWorkingSignal(model::Recording& rec) {
    // A negative SampleCount is treated as no samples.
    const auto count = static_cast<size_t>(std::max(rec.SampleCount, 0));
    if (rec.FilterOn) {
        if (!rec.RawKept) {  // the first filter: the unfiltered samples move aside
            try {
                rec.RawSamples.assign(rec.Samples.begin(), rec.Samples.begin() + count);
            } catch (const std::bad_alloc&) {
                // On failure Samples still holds the unfiltered signal and RawKept stays false, so
                // turning the filter off keeps the state consistent.
                rec.FilterOn = false;
                throw Error(
                    "There is not enough memory to filter the recording; it is shown "
                    "unfiltered.");
            }
            rec.RawKept = true;
        }
        // The filter always starts from RawSamples, so a change of frequency refilters the
        // original rather than the already filtered signal.
        RunFilter(DesignFor(rec), {rec.RawSamples.data(), count}, rec.MeanValue,
                  {rec.Samples.data(), count});
    } else if (rec.RawKept) {  // back to the unfiltered samples, bit for bit
        // After the swap RawSamples holds the filtered values. RawKept = false makes the next
        // filtering copy the restored samples again.
        rec.Samples.swap(rec.RawSamples);
        rec.RawKept = false;
    }
    // Every window's automatic Y scale spans the signal the time diagram shows.
    rec.TakeDataRange();
}

std::optional<std::string> FilterProblem(FilterKind kind, double lowOrCornerHz, double highHz,
                                         double samplePeriod) {
    // For T = 0.001 s the Nyquist frequency is 500 Hz.
    const double nyquist = 0.5 / samplePeriod;
    const bool band = kind == FilterKind::kBandPass;
    // A cut-off of 0, a negative or non-numeric one, or an inverted band gives no filter
    // but NaN samples.
    const double cutOffs[] = {lowOrCornerHz, highHz};
    // Only the first frequency is checked unless the kind is band pass.
    for (int i = 0; i < (band ? 2 : 1); ++i) {
        const double f = cutOffs[i];
        // !(f > 0) also catches NaN.
        if (!(f > 0) || !std::isfinite(f)) {
            return "The filter frequency " +
                   (std::isfinite(f) ? format::FormatGeneral(f) + " Hz" : std::string("given")) +
                   " is not a positive number.";
        }
    }
    // Equal frequencies are refused as well.
    if (band && !(lowOrCornerHz < highHz)) {
        return "The band pass needs its low frequency (" + format::FormatFixed(lowOrCornerHz, 2) +
               " Hz) below its high frequency (" + format::FormatFixed(highHz, 2) + " Hz).";
    }
    const double highest = band ? std::max(lowOrCornerHz, highHz) : lowOrCornerHz;
    // The test is strict: at f = 0.5 / T, tan(π f T) = tan(π/2) has no finite value.
    if (highest < nyquist) return std::nullopt;
    return "The filter frequency " + format::FormatFixed(highest, 2) +
           " Hz is not below the Nyquist frequency of this recording (" +
           format::FormatMicro(nyquist) + " Hz).";
}

std::optional<std::string> FilterProblem(const model::Recording& rec) {
    const auto kind = rec.FilterType;
    // For band pass the first frequency is BandLowHz. BandHighHz is passed always but read only
    // for band pass.
    const double first = kind == FilterKind::kLowPass    ? rec.LowPassHz
                         : kind == FilterKind::kHighPass ? rec.HighPassHz
                                                         : rec.BandLowHz;
    return FilterProblem(kind, first, rec.BandHighHz, rec.SamplePeriod);
}

}  // namespace mirel::timediagram
