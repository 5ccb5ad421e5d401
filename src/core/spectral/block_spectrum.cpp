/*
 * Turns one block of samples into a magnitude, RMS or power spectrum in a TSpectrum. The samples
 * are scaled, the mean is optionally removed and a window is applied. A real FFT then fills about
 * n/2 lines, scaled by the window correction divided by the line count, with an optional
 * conversion to a logarithmic scale.
 */
#include "core/spectral/block_spectrum.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/spectral/fft_plans.h"

namespace mirel::spectral {

void BlockSpectrum(std::span<const float> block, double duration,
                   const BlockSpectrumOptions& options, TSpectrum& result) {
    const auto n = int32_t(block.size());
    RealFftBuffers fft(n);
    std::span<double> work = fft.In();

    // The mean of the scaled samples, summed in order as the analysis sums them.
    double mean = 0.0;
    if (options.removeMean) {
        double sum = 0.0;
        for (int32_t k = 0; k < n; ++k) sum += double(block[size_t(k)]) * options.scale;
        mean = sum / n;
    }
    // Sample k goes to position n - 1 - k, less the mean, times window weight k.
    double correction = FixedWindowCorrection(options.window);
    {
        std::vector<double> w;
        const double built = BuildWindow(options.window, n, options.sidelobeAtt, w);
        // For these windows the correction comes from the built window rather than from the fixed
        // value.
        if (options.window == wtCosineTappered || options.window == wtKaiser ||
            options.window == wtChebyshev) {
            correction = built;
        }
        const bool weighted = options.window != wtRectangular;
        for (int32_t k = 0; k < n; ++k) {
            double v = double(block[size_t(k)]) * options.scale - mean;
            if (weighted) v *= w[size_t(k)];
            // For real samples, reversing their order changes only the phase of each FFT bin, not
            // its magnitude.
            work[size_t(n - 1 - k)] = v;
        }
    }
    fft.Run();
    fft.ReleaseIn();

    // For n = 1000 this gives 500 lines, and for n = 7, lround(3.5) gives 4; the count is never
    // below one.
    const int32_t lines = std::max<int32_t>(1, int32_t(std::lround(n / 2.0)));
    result.Length = lines;
    result.Data2.clear();
    result.Data2.shrink_to_fit();
    SizeZeroed(result.Data1, size_t(lines) + 4);
    result.SetSampleTime(duration);
    const double g = correction / lines;
    const double factor = options.type == stRMS ? g * 0.707106781 : g;
    const auto out = fft.Out();
    const size_t count = std::min(size_t(lines), out.size());
    for (size_t i = 0; i < count; ++i) {
        const double re = out[i].real(), im = out[i].imag();
        double magnitude = std::sqrt(re * re + im * im);
        if (factor != 1.0) magnitude *= factor;
        if (options.type == stPower) {
            // The magnitude is rounded to float precision before it is squared.
            const double single = static_cast<float>(magnitude);
            magnitude = single * single;
        }
        result.Data1[i] = magnitude;
    }
    result.ComputeMinMax();
    if (options.logarithmic) {
        // A power spectrum is taken back to magnitudes before the log conversion, so the logarithm
        // applies to magnitudes in every type.
        if (options.type == stPower) {
            result.SqrtValues();
            result.ComputeMinMax();
        }
        result.ToLogarithmic(options.logType == ltRelative, LogSpanDB(options.logSpan), 10.0);
        result.ComputeMinMax();
    }
}

}  // namespace mirel::spectral
