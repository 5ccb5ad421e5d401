#pragma once
// The reperfusion model of the flux after a cuff release, x(t) = a exp(-(t/b)^c) + d, fitted
// by non-linear least squares (GSL's large-scale trust-region solver, so the Jacobian is
// never stored and any range length fits in memory). The bounds a, d in [-10 x0, 10 x0],
// b in (0, 600] s and c in [0, 4] are kept by a logistic change of variables.

#include <cstddef>
#include <span>
#include <string>

namespace mirel::flowmotion {

struct ReperfusionFit {
    double a = 0, b = 0, c = 0, d = 0;  // PU, s, -, PU
    double r2 = 0;                      // coefficient of determination
    int iterations = 0;
    // The parameter (0 a, 1 b, 2 c, 3 d) that ended on a bound of its interval, -1 when
    // none did; and whether the bound is the upper one.
    int atBound = -1;
    bool atUpperBound = false;
};

// The name of parameter k (0 a, 1 b, 2 c, 3 d) and its unit: a and d are in the signal's
// `unit`, b in s, c has none.
const char* ReperfusionParameterName(size_t k);
std::string ReperfusionParameterUnit(size_t k, const std::string& unit);

// The start point the fit begins from.
struct ReperfusionStart {
    double a, b, c, d;
};
// (0.1 x0, 100 s, 1.5, 0.1 x0), x0 being the range's first sample.
ReperfusionStart DefaultReperfusionStart(double x0);

// Fits the model to `x` sampled every `dt` s (in `unit`, for messages), t = 0 at its first
// sample. Throws mirel::Error naming why when the first sample is not positive or the fit
// does not converge.
ReperfusionFit FitReperfusion(std::span<const double> x, double dt, const std::string& unit = "PU");

// Throws mirel::Error with the fit's numbers when it is not fit to normalise by: R² below
// `minR2`, a parameter on a bound of its interval, or a level d that is not positive.
void RequireUsableFit(const ReperfusionFit& fit, double minR2, const std::string& unit = "PU");

// The model's value at time t.
double ReperfusionModel(const ReperfusionFit& fit, double t);

}  // namespace mirel::flowmotion
