#pragma once
// The twelve time windows applied before a transform, their correction factors (a sine of
// amplitude A still reads A after windowing), and the Kaiser and Chebyshev shapes driven by
// the sidelobe attenuation.

#include <cstdint>
#include <vector>

namespace mirel::spectral {

enum TTimeWindow : int {
    wtRectangular,
    wtHanning,
    wtHamming,
    wtFlatTop,
    wtBartlet,
    wtBlackman,
    wtBlackmanHarris,
    wtBlackmanExact,
    wtCosineTappered,
    wtKaiser,
    wtChebyshev,
    wtExponent,
};

// The fixed correction factor of a kind (the computed ones return 0).
double FixedWindowCorrection(TTimeWindow kind);

// Kaiser beta for a sidelobe attenuation in dB (already clamped to 13..300).
double KaiserBeta(double sidelobeAtt);

// Modified Bessel function of the first kind, order 0.
double BesselI0(double x);

// Builds window `kind` of length n into `w` (n values); returns N / sum(w), the correction
// the cosine-tapered, Kaiser and Chebyshev windows use. Throws EFloatingPointErr
// ("AmpltAnalysis.SetTimeWindow") when the shape is undefined (Kaiser or exponential of
// length 1, Chebyshev shorter than 5).
double BuildWindow(TTimeWindow kind, int32_t n, double sidelobeAtt, std::vector<double>& w);

}  // namespace mirel::spectral
