#pragma once
// Time-domain analyses of a measuring point's signal (windowed copy, auto- and
// cross-correlation, DCT and its inverse, cepstrum) with extremum and zero-crossing search,
// and the test-signal generator.

#include <complex>
#include <cstdint>
#include <memory>
#include <random>

#include "core/spectral/fft_analysis.h"

namespace mirel::spectral {

enum TAutoCorrType : int { ctNormal, ctBiased, ctUnbiased };
enum TTimeTransform : int { ttWindow, ttAutoCorr, ttCrossCorr, ttDct, ttInverseDct, ttCepstrum };

// Autocorrelation r[m] = sum_{n=0}^{N-1-m} x[n] x[n+m] for m = 0..lags-1; biased divides by
// N, unbiased by N - m.
std::vector<double> AutoCorrelation(std::span<const double> x, int32_t lags, TAutoCorrType type);
// The same for a complex signal: r[m] = sum x[k + m] conj(x[k]).
std::vector<std::complex<double>> AutoCorrelation(std::span<const double> re,
                                                  std::span<const double> im, int32_t lags,
                                                  TAutoCorrType type);

// Cross-correlation r[j] = sum_k a[k] b[k + lag] for lag = lowLag..highLag (terms outside b
// count as 0); j = lag - lowLag.
std::vector<double> CrossCorrelation(std::span<const double> a, std::span<const double> b,
                                     int32_t lowLag, int32_t highLag);

class TTimeAnalysis : public TAnalysis {
public:
    TTimeAnalysis();
    ~TTimeAnalysis() override;

    bool RemoveDC = false;
    TAutoCorrType AutoCorrType = ctNormal;
    double SidelobeAtt = 40.0;
    TAveraging Averaging = avNone;
    bool mSecs = true;
    double ScaleFactor = 1.0;
    TTimeWindow Window = wtRectangular;
    TTimeTransform Transform = ttWindow;
    TIntegration Integration = inNone;

    TMeasuringPoint* SPoint() const { return spoint_; }
    void SetSPoint(TMeasuringPoint* point);
    int32_t CorrTaps1() const { return corrTaps1_; }
    void SetCorrTaps1(int32_t n);
    int32_t CorrTaps2() const { return corrTaps2_; }
    void SetCorrTaps2(int32_t n);
    int32_t WindowSize() const { return windowSize_; }
    void SetWindowSize(int32_t n) { windowSize_ = std::max(n, 8); }
    int32_t Averages() const { return averages_; }
    // Only 0 acts: it restarts the cepstrum's averaging.
    void SetAverages(int32_t n);
    void ResetAveraging();

    const TTimeSignal& ResultData() const { return result_; }

    void AnalyzeData() override;
    void Notification(TMeasuringPoint* point) override;
    void ProcessData() { AnalyzeData(); }
    // Moves t (s) to the top of the peak it lies on / the bottom of its valley.
    void Maximum(double& t) const;
    void Minimum(double& t) const;
    // Moves t to the nearest zero crossing in the direction of the local slope; value
    // becomes the (interpolated) value there.
    void ZeroCrossing(double& t, double& value) const;

private:
    void Prepare(const TTimeSignal& source, TTimeSignal& work) const;
    void Extremum(double& t, bool maximum) const;

    TMeasuringPoint* spoint_ = nullptr;
    int32_t corrTaps1_ = 100;
    int32_t corrTaps2_ = 0;
    int32_t windowSize_ = 0;
    int32_t averages_ = 0;
    TTimeSignal result_;
    TTimeSignal work1_, work2_;
    Dct dct_;
    std::unique_ptr<TSpectrumPoint> cepstrumPoint_;
    std::unique_ptr<TFFTAnalysis> cepstrumFft_;
};

enum TSignalType : int {
    stSine,
    stImpuls,
    stTriangle,
    stSquare,
    stChirp,
    stMultiply,
    stDelta,
    stRandomNoise,
    stGaussNoise,
    stCenteredDelta
};

class TSignal : public TAnalysis {
public:
    TSignal();

    bool RealTime() const { return realTime_; }
    void SetRealTime(bool on);
    bool AdjustPhase = false;
    double FDV() const { return fdv_; }
    void SetFDV(double v) {
        fdv_ = v == 0.0 ? 1.0 : v;
        Dirty = true;
    }
    double SF1 = 1.0, SF2 = 0.0, SF3 = 0.0;
    double SP1 = 0.0, SP2 = 0.0, SP3 = 0.0;
    double SA1 = 1.0, SA2 = 0.0, SA3 = 0.0;
    double DC1 = 0.0, DC2 = 0.0, DC3 = 0.0;
    bool Harmonic = false;
    TSignalType SignalType = stSine;
    bool ParameterError() const { return parameterError_; }
    // The seed of the noise generators (any seed source will do; fixed for repeatable runs).
    uint32_t Seed = 1234;

    void Initialize();
    void ProcessData();
    void AnalyzeData() override { ProcessData(); }

private:
    // False when the noise bounds are unusable (the signal is then left as it was).
    bool Generate(TTimeSignal& s);

    bool realTime_ = false;
    double fdv_ = 1.0;
    bool parameterError_ = false;
    int64_t position_ = 0;
    std::mt19937 random_;
};

}  // namespace mirel::spectral
