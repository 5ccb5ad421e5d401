/*
 * Builds time-window shapes and their amplitude correction factors. BuildWindow fills the vector
 * with ones and then overwrites it with the chosen shape: a three-term cosine sum through Cosines,
 * a triangle, a tapered cosine, a Kaiser shape through KaiserBeta and BesselI0, a Chebyshev shape
 * by recurrence, or an exponential decay. It returns length over sum, while FixedWindowCorrection
 * holds stored factors for the fixed kinds.
 */
#include "core/spectral/time_window.h"

#include <cmath>
#include <numbers>

#include "core/spectral/spectral_errors.h"

namespace mirel::spectral {

namespace {

constexpr const char* kBuildError = "AmpltAnalysis.SetTimeWindow";

// a0 - a1 cos(2 pi j / N) + a2 cos(4 pi j / N). The cosines come from a rotation by the
// step angle, taken afresh every 1024 samples, so a long window costs a few multiplications
// per sample instead of two cosines (the rotation's drift stays below 1e-13).
void Cosines(int32_t n, double a0, double a1, double a2, std::vector<double>& w) {
    const double step = 2.0 * std::numbers::pi / n;
    const double cs = std::cos(step), sn = std::sin(step);
    double c = 1.0, s = 0.0;
    for (int32_t j = 0; j < n; ++j) {
        if (j % 1024 == 0) {
            c = std::cos(step * j);
            s = std::sin(step * j);
        }
        // 2c² - 1 is the cosine of twice the angle, which gives the second cosine term without
        // another call.
        w[size_t(j)] = a0 - a1 * c + a2 * (2.0 * c * c - 1.0);
        const double next = c * cs - s * sn;
        s = s * cs + c * sn;
        c = next;
    }
}

// Runs a three-term recurrence m - 1 times on arrays centred at index f, starting from Q as a unit
// at f and R as (c, d, c), then divides by the centre value. n ≥ 5 makes m at least 2, so the loop
// runs at least once; a zero or non-finite centre throws.
void Chebyshev(int32_t n, double x, std::vector<double>& w) {
    if (n < 5) throw EFloatingPointErr(kBuildError);
    const double b = 1.0 / std::cos(std::numbers::pi * x / 2.0);
    const double b2 = b * b;
    const double d = b2 - 1.0;
    const double c = b2 / 2.0;
    const int32_t m = (n - 1) / 2;
    const int32_t f = m + 1;
    std::vector<double> P(size_t(n) + 2, 0.0), Q(size_t(n) + 2, 0.0), R(size_t(n) + 2, 0.0);
    Q[size_t(f)] = 1.0;
    R[size_t(f - 1)] = c;
    R[size_t(f)] = d;
    R[size_t(f + 1)] = c;
    for (int32_t step = 0; step < m - 1; ++step) {
        for (int32_t t = 1; t <= n; ++t) {
            P[size_t(t)] =
                2.0 * d * R[size_t(t)] + b2 * (R[size_t(t - 1)] + R[size_t(t + 1)]) - Q[size_t(t)];
        }
        // Q takes the previous row and R the new one, so each pass works from the last two rows.
        Q = R;
        R = P;
    }
    const double centre = P[size_t(f)];
    if (!(centre != 0.0) || !std::isfinite(centre)) throw EFloatingPointErr(kBuildError);
    for (int32_t j = 0; j < n; ++j) w[size_t(j)] = P[size_t(j + 1)] / centre;
}

}  // namespace

// Each cosine-sum factor is the reciprocal of its a0 term, such as 1/0.54 = 1.85185185 for
// Hamming; Hanning's and Bartlet's 2.0 are the reciprocal of their mean 0.5. The tapered, Kaiser
// and Chebyshev kinds return 0.
double FixedWindowCorrection(TTimeWindow kind) {
    switch (kind) {
        case wtRectangular:
            return 1.0;
        case wtHanning:
            return 2.0;
        case wtHamming:
            return 1.85185185;
        case wtFlatTop:
            return 3.55790978;
        case wtBartlet:
            return 2.0;
        case wtBlackman:
            return 2.38095238;
        case wtBlackmanHarris:
            return 2.362782;
        case wtBlackmanExact:
            return 2.344168;
        case wtExponent:
            return 2.55832615;
        default:
            return 0.0;
    }
}

// Below 13.26 dB beta is 0, which is a flat window; up to 60 dB it follows a power law, and above
// that it is linear in the attenuation.
double KaiserBeta(double a) {
    if (a < 13.26) return 0.0;
    if (a <= 60.0) return 0.76609 * std::pow(a - 13.26, 0.4) + 0.09834 * (a - 13.26);
    return 0.12438 * (a + 6.3);
}

// Sums (x/2)^(2j)/(j!)²: since k steps by 2, term·x²/k² equals term·(x/2)²/j². It stops once a
// term falls below 2e-16 of the sum, so x = 0 returns 1 after one pass.
double BesselI0(double x) {
    double sum = 1.0, term = 1.0;
    double k = 0.0;
    while (term > 2e-16 * sum) {
        k += 2.0;
        term = term * x * x / (k * k);
        sum += term;
    }
    return sum;
}

double BuildWindow(TTimeWindow kind, int32_t n, double sidelobeAtt, std::vector<double>& w) {
    // A length of 0 or less gives an empty vector and a factor of 1.
    w.assign(size_t(std::max(n, 0)), 1.0);
    if (n <= 0) return 1.0;
    const double pi = std::numbers::pi;
    switch (kind) {
        case wtRectangular:
            break;
        case wtHanning:
            Cosines(n, 0.5, 0.5, 0.0, w);
            break;
        case wtHamming:
            Cosines(n, 0.54, 0.46, 0.0, w);
            break;
        case wtFlatTop:
            Cosines(n, 0.2810639, 0.5208972, 0.1980399, w);
            break;
        case wtBlackman:
            Cosines(n, 0.42, 0.5, 0.08, w);
            break;
        case wtBlackmanHarris:
            Cosines(n, 0.42323, 0.49755, 0.07922, w);
            break;
        case wtBlackmanExact:
            Cosines(n, 0.42659071, 0.49656062, 0.07684867, w);
            break;
        case wtBartlet:
            // A periodic triangle from 0 at j = 0 to 1 at n/2: n = 4 gives 0, 0.5, 1, 0.5.
            for (int32_t j = 0; j < n; ++j) w[size_t(j)] = 1.0 - std::abs((2.0 * j - n) / n);
            break;
        case wtCosineTappered: {
            // The first and last round(n/10) samples follow the Hann curve of the full length: n =
            // 100 tapers samples 0..9 and 90..99.
            const int32_t taper = int32_t(std::nearbyint(n / 10.0));
            for (int32_t j = 0; j < n; ++j) {
                w[size_t(j)] =
                    (j < taper || j >= n - taper) ? 0.5 * (1.0 - std::cos(2.0 * pi * j / n)) : 1.0;
            }
            break;
        }
        case wtKaiser: {
            if (n < 2) throw EFloatingPointErr(kBuildError);
            const double beta = KaiserBeta(sidelobeAtt);
            const double half = (n - 1) / 2.0;
            const double norm = BesselI0(beta);
            for (int32_t j = 0; j < n; ++j) {
                // g runs from -1 to 1 across the window, so the shape is symmetric with its peak
                // of 1 at the centre.
                const double g = (j - half) / half;
                w[size_t(j)] = BesselI0(beta * std::sqrt(std::max(0.0, 1.0 - g * g))) / norm;
            }
            break;
        }
        case wtChebyshev:
            // The attenuation divided by 12n becomes the recurrence parameter.
            Chebyshev(n, sidelobeAtt / (12.0 * n), w);
            break;
        case wtExponent:
            if (n < 2) throw EFloatingPointErr(kBuildError);
            // Decays from 1 at j = 0 to 0.01 at j = n - 1.
            for (int32_t j = 0; j < n; ++j) w[size_t(j)] = std::exp(std::log(0.01) * j / (n - 1));
            break;
    }
    double sum = 0.0;
    for (double v : w) sum += v;
    // Length over sum: a 4-sample Hanning window (0, 0.5, 1, 0.5) returns 4/2 = 2, its fixed
    // factor. An all-zero window returns 1.
    return sum != 0.0 ? n / sum : 1.0;
}

}  // namespace mirel::spectral
