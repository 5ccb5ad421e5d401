#pragma once
// Analysis components: the base that is pointed at a measuring point, and the FFT analysis
// that turns the point's time signal into an amplitude, RMS, power or complex spectrum with
// windowing, amplitude-true scaling, averaging, a logarithmic scale and peak measures.

#include <complex>
#include <cstdint>
#include <vector>

#include "core/spectral/fft_plans.h"
#include "core/spectral/measuring_point.h"
#include "core/spectral/time_window.h"

namespace mirel::spectral {

enum TSpectrumType : int { stAmplt, stRMS, stPower, stComplex, stPhase, stReal, stImaginary };
enum TLogType : int { ltAbsolute, ltRelative };
enum TLogSpan : int { ls30, ls60, ls90, ls120, ls150, ls200, ls350 };
enum TAveraging : int {
    avNone,
    avInfiniteLinear,
    avInfiniteExponential,
    avFiniteLinear,
    avPeakHold,
    avInfinitePeakHold
};
enum TPeakTrace : int { ptNone, ptCurrent, ptLargest };
enum TInterpolation : int {
    itNone,
    itNumeric,
    itQuadratic,
    itBarycentric,
    itQuinnFirst,
    itQuinnSecond,
    itJain
};
enum TIntegration : int { inNone, inOnce, inTwice, diffOnce, diffTwice };

// dB of a TLogSpan.
int LogSpanDB(TLogSpan span);

// Base of the analysis components. MPoint is a non-owning pointer that the point clears
// when it is destroyed; an analysis detaches itself when it goes first.
class TAnalysis {
public:
    TAnalysis() = default;
    virtual ~TAnalysis();
    TAnalysis(const TAnalysis&) = delete;
    TAnalysis& operator=(const TAnalysis&) = delete;

    bool Dirty = true;
    bool Active = true;

    TMeasuringPoint* MPoint() const { return mpoint_; }
    virtual void SetMPoint(TMeasuringPoint* point);
    virtual void AnalyzeData() = 0;
    // The point `point` is being destroyed.
    virtual void Notification(TMeasuringPoint* point);

protected:
    TMeasuringPoint* mpoint_ = nullptr;
    TTimeSignal* signal_ = nullptr;  // the point's time signal
};

class TFFTAnalysis : public TAnalysis {
public:
    TFFTAnalysis();

    // Flags and values that are only stored.
    bool SINAD = false, SFDR = false, SNR = false, THD = false, THDNoise = false, NF = false;
    uint32_t Averages = 0;
    TInterpolation Interpolation = itNone;
    TPeakTrace PeakTrace = ptNone;
    bool StandardDeviation = false;
    bool AutoCalculate = false;
    // Amplitude, RMS and power spectra carry each line's phase in Data2. A caller that reads
    // magnitudes only turns this off and saves an arctangent per line (Data2 is then 0).
    bool Phases = true;

    // Properties with setter rules.
    TSpectrumType SpectrumType() const { return spectrumType_; }
    void SetSpectrumType(TSpectrumType type);
    bool DCDump() const { return dcDump_; }
    void SetDCDump(bool on);
    TLogType LogType() const { return logType_; }
    void SetLogType(TLogType type);
    double ScaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(double factor);
    TLogSpan LogSpan() const { return logSpan_; }
    void SetLogSpan(TLogSpan span);
    bool Logarithmic() const { return logarithmic_; }
    void SetLogarithmic(bool on);
    int32_t ZeroPadding() const { return zeroPadding_; }
    void SetZeroPadding(int32_t factor);
    TAveraging Averaging() const { return averaging_; }
    void SetAveraging(TAveraging kind);
    int32_t ExponentialDecay() const { return exponentialDecay_; }
    void SetExponentialDecay(int32_t n);
    uint32_t Averaged() const { return averaged_; }
    void SetAveraged(uint32_t n);
    TIntegration Integration() const { return integration_; }
    void SetIntegration(TIntegration kind);
    int32_t LargestPeaks() const { return largestPeaks_; }
    void SetLargestPeaks(int32_t n) { largestPeaks_ = std::max(n, 0); }
    double TraceInterval() const { return traceInterval_; }
    void SetTraceInterval(double percent);
    int32_t THDHarmonics() const { return thdHarmonics_; }
    void SetTHDHarmonics(int32_t n) { thdHarmonics_ = std::max(n, 2); }
    bool GetStandardDeviation() const { return getStandardDeviation_; }
    void SetGetStandardDeviation(bool on);
    TTimeWindow Window() const { return window_; }
    // Builds the window for the attached point's length (nothing without a point).
    void SetWindow(TTimeWindow kind);
    double SidelobeAtt() const { return sidelobeAtt_; }
    void SetSidelobeAtt(double dB);
    double KaiserBeta() const { return kaiserBeta_; }
    // The correction factor of the window in force.
    double WindowCorrection() const;
    void ResetAveraging();

    void AnalyzeData() override;
    // Unpacks interleaved pairs of the point's signal into the result, without a transform.
    void AnalyzeData1();

    // Values at frequency f (the nearest line); ENotInitialized before any transform.
    double Amplt(double f) const;
    double Phase(double f) const;
    // The complex DFT value of the work block at f (Goertzel), unscaled.
    std::complex<double> Complex(double f) const;
    // Refines a peak's frequency: only itNone is supported (f unchanged); the other
    // estimators raise EInvalidParameter.
    double PeakApproximate(double f) const;
    // The largest line within TraceInterval of f (f unchanged when it is 0).
    double FindPeak(double f) const;
    void AnalyzePeaks();
    void FindLargestPeaks();
    void Trace();

    const TSpectrum& ResultSpectrum() const { return result_; }
    TSpectrum& ResultSpectrum() { return result_; }
    const TTimeSignal& WorkSignal() const { return work_; }
    const TTimeSignal& WindowData() const { return windowData_; }
    int32_t FftLength() const { return fftLength_; }
    int ErrorStatus() const { return 0; }

private:
    // Runs AnalyzeData when AutoCalculate is on and no analysis is running.
    void AutoRecalculate();
    bool analyzing_ = false;
    void Convert();
    void ToMagnitudes();
    void Average();
    void DeriveResult();
    void ApplyLogarithmic();
    void UpdateMarks();
    int NearestLine(double f) const;
    void RequireTransform() const;

    TSpectrumType spectrumType_ = stAmplt;
    bool dcDump_ = true;
    TLogType logType_ = ltRelative;
    double scaleFactor_ = 1.0;
    TLogSpan logSpan_ = ls120;
    int logSpanDB_ = 120;
    bool logarithmic_ = false;
    int32_t zeroPadding_ = 1;
    TAveraging averaging_ = avNone;
    int32_t exponentialDecay_ = 5;
    uint32_t averaged_ = 0;
    TIntegration integration_ = inNone;
    int32_t largestPeaks_ = 1;
    double traceInterval_ = 0.0;
    int32_t thdHarmonics_ = 25;
    bool getStandardDeviation_ = false;
    TTimeWindow window_ = wtRectangular;
    double sidelobeAtt_ = 40.0;
    double kaiserBeta_ = 0.0;
    double kaiserCorrection_ = 1.0, taperCorrection_ = 1.0, chebyshevCorrection_ = 1.0;
    int32_t fftLength_ = 0;
    bool transformed_ = false;

    TTimeSignal work_;
    TTimeSignal windowData_;
    TSpectrum result_, average_, deviation_, previousAverage_;
    RealFft realFft_;
    ComplexFft complexFft_;
};

}  // namespace mirel::spectral
