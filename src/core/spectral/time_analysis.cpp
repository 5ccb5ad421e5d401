/*
 * Runs time-domain analyses on a signal and generates test signals. TTimeAnalysis::AnalyzeData
 * passes the main point's signal through Prepare (mean removal, integration or differentiation)
 * into work1_. Depending on Transform it then windows the signal, correlates it with itself or
 * with the second point's signal, takes its DCT or inverse DCT, or builds a cepstrum through an
 * FFT analysis it owns. The result lands in result_, which Maximum, Minimum and ZeroCrossing then
 * search. TSignal::ProcessData fills the analysis signal with a periodic, chirp, impulse or noise
 * waveform; in real-time mode it keeps a sample position across calls so that consecutive blocks
 * continue one another.
 */
#include "core/spectral/time_analysis.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/spectral/spectral_errors.h"

namespace mirel::spectral {

namespace {

constexpr double kPi = std::numbers::pi;

}  // namespace

// Non-positive lags give an empty vector. For x = {1, 2, 3} and lags 2 the sums are 14 and 1·2 +
// 2·3 = 8. Biased divides both by 3, unbiased gives 14/3 and 8/2 = 4, and ctNormal keeps the raw
// sums.
std::vector<double> AutoCorrelation(std::span<const double> x, int32_t lags, TAutoCorrType type) {
    const auto n = int32_t(x.size());
    std::vector<double> r(size_t(std::max(lags, 0)), 0.0);
    for (int32_t m = 0; m < lags; ++m) {
        double sum = 0.0;
        // Only pairs inside the signal count, so higher lags sum fewer terms, and a lag at or
        // beyond n sums nothing.
        for (int32_t k = 0; k + m < n; ++k) sum += x[size_t(k)] * x[size_t(k + m)];
        if (type == ctBiased) sum /= n;
        // The guard gives 0 for a lag that leaves no pairs instead of dividing by zero or a
        // negative count.
        if (type == ctUnbiased) sum = n - m > 0 ? sum / (n - m) : 0.0;
        r[size_t(m)] = sum;
    }
    return r;
}

// Each sample is paired with the conjugate of the sample m earlier. Only the first min(re, im)
// samples take part.
std::vector<std::complex<double>> AutoCorrelation(std::span<const double> re,
                                                  std::span<const double> im, int32_t lags,
                                                  TAutoCorrType type) {
    const auto n = int32_t(std::min(re.size(), im.size()));
    std::vector<std::complex<double>> r(size_t(std::max(lags, 0)));
    for (int32_t m = 0; m < lags; ++m) {
        std::complex<double> sum;
        for (int32_t k = 0; k + m < n; ++k) {
            sum += std::complex<double>(re[size_t(k + m)], im[size_t(k + m)]) *
                   std::complex<double>(re[size_t(k)], -im[size_t(k)]);
        }
        if (type == ctBiased) sum /= double(n);
        if (type == ctUnbiased) sum = n - m > 0 ? sum / double(n - m) : 0.0;
        r[size_t(m)] = sum;
    }
    return r;
}

// Produces highLag - lowLag + 1 sums, or none when lowLag exceeds highLag. For a = {1, 2} and b =
// {3, 4, 5}, lags 0..1 give 1·3 + 2·4 = 11 and 1·4 + 2·5 = 14.
std::vector<double> CrossCorrelation(std::span<const double> a, std::span<const double> b,
                                     int32_t lowLag, int32_t highLag) {
    std::vector<double> r;
    for (int32_t lag = lowLag; lag <= highLag; ++lag) {
        double sum = 0.0;
        // The 64-bit index lets k + lag go negative or past b without wrapping; such terms are
        // skipped.
        for (int64_t k = 0; k < int64_t(a.size()); ++k) {
            const int64_t j = k + lag;
            if (j >= 0 && j < int64_t(b.size())) sum += a[size_t(k)] * b[size_t(j)];
        }
        r.push_back(sum);
    }
    return r;
}

// ---- TTimeAnalysis ----

TTimeAnalysis::TTimeAnalysis() = default;

TTimeAnalysis::~TTimeAnalysis() {
    // A second point that is also the main point is not detached here; any other second point is
    // told to drop this analysis.
    if (spoint_ && spoint_ != mpoint_) spoint_->Detach(this);
}

// Detaches the previous second point under the same rule as the destructor, then attaches the new
// one; a null point just clears it.
void TTimeAnalysis::SetSPoint(TMeasuringPoint* point) {
    if (spoint_ && spoint_ != mpoint_) spoint_->Detach(this);
    spoint_ = point;
    if (point) point->Attach(this);
}

// The second-point pointer is cleared when that point reports, so a later cross-correlation throws
// EMPointIsNil; the base class then gets the same notification.
void TTimeAnalysis::Notification(TMeasuringPoint* point) {
    if (point == spoint_) spoint_ = nullptr;
    TAnalysis::Notification(point);
}

// Ignored while there is no main point. The high lag is at least 2, and the low lag is pulled
// below it: with corrTaps2_ at 50, setting 30 leaves 30 and 29.
void TTimeAnalysis::SetCorrTaps1(int32_t n) {
    if (!mpoint_) return;
    corrTaps1_ = std::max(n, 2);
    if (corrTaps2_ >= corrTaps1_) corrTaps2_ = corrTaps1_ - 1;
}

// Ignored while there is no second point. Clamps to 0..corrTaps1_ - 1 so the low lag stays below
// the high one.
void TTimeAnalysis::SetCorrTaps2(int32_t n) {
    if (!spoint_) return;
    corrTaps2_ = std::clamp(n, 0, corrTaps1_ - 1);
}

void TTimeAnalysis::SetAverages(int32_t n) {
    if (n == 0) ResetAveraging();
}

// Also restarts the cepstrum FFT's own averaging once the cepstrum has been computed.
void TTimeAnalysis::ResetAveraging() {
    averages_ = 0;
    if (cepstrumFft_) cepstrumFft_->ResetAveraging();
}

// Both the main and the second signal go through here, so a cross-correlation compares signals
// treated alike.
void TTimeAnalysis::Prepare(const TTimeSignal& source, TTimeSignal& work) const {
    work.Assign(&source);
    work.CopyValues(&source);
    auto removeMean = [&] {
        if (!RemoveDC) return;
        work.ComputeMean();
        work.RemoveMean();
    };
    // The mean is removed before integrating and again after each integration pass, so with
    // RemoveDC set each pass starts from a zero-mean signal.
    removeMean();
    std::array<double, 4> carry{};
    auto zeroFirst = [&](int count) {
        for (int i = 0; i < std::min(count, int(work.Length)); ++i) {
            work.Re[size_t(i)] = 0.0;
            if (work.Complex) work.Im[size_t(i)] = 0.0;
        }
    };
    switch (Integration) {
        case inOnce:
            work.Integrate(0, 0, 0);
            removeMean();
            break;
        case inTwice:
            for (int pass = 0; pass < 2; ++pass) {
                work.Integrate(0, 0, 0);
                removeMean();
            }
            break;
        case diffOnce:
            work.Differentiate(carry);
            // The leading samples are cleared after differentiation: two after one pass, four
            // after two. zeroFirst stops at the signal length.
            zeroFirst(2);
            break;
        case diffTwice:
            work.Differentiate(carry);
            // The carry is cleared between passes so the second differentiation starts as the
            // first did.
            carry = {};
            work.Differentiate(carry);
            zeroFirst(4);
            break;
        case inNone:
            break;
    }
}

void TTimeAnalysis::AnalyzeData() {
    // A missing main point is an error, but an inactive analysis or point just returns and leaves
    // result_ and Dirty as they were.
    if (!mpoint_) throw EMPointIsNil("MPoint = nil");
    if (!Active || !mpoint_->Active) return;
    if (!signal_) throw EInvalidParameter("MPoint.TimeSignal = nil");
    if (signal_->Length == 0) throw EDataLengthIsZero("MPoint.TimeSignal.Length = 0");
    // Everything below reads work1_, never the point's signal, so the source is left untouched.
    Prepare(*signal_, work1_);
    const int32_t n = work1_.Length;
    const double interval = work1_.SampleInterval;

    switch (Transform) {
        case ttWindow: {
            result_.Assign(&work1_);
            result_.CopyValues(&work1_);
            result_.Scale(ScaleFactor);
            std::vector<double> w;
            BuildWindow(Window, n, SidelobeAtt, w);
            // A rectangular window is all ones, so the multiplication is skipped.
            if (Window != wtRectangular) {
                for (int32_t k = 0; k < n; ++k) {
                    result_.Re[size_t(k)] *= w[size_t(k)];
                    if (result_.Complex) result_.Im[size_t(k)] *= w[size_t(k)];
                }
            }
            break;
        }
        case ttAutoCorr: {
            // The lag count is CorrTaps1 capped by the signal length but never below 2. CorrTaps1
            // 100 with 64 samples gives 64 lags; a 1-sample signal still gives 2, the second being
            // 0.
            const int32_t lags = std::max(std::min(corrTaps1_, n), 2);
            result_.Complex = work1_.Complex;  // a complex signal is correlated as complex pairs
            result_.Length = 0;
            result_.SetLength(lags);
            // The sample time is lags times the input interval, so the lags keep the input's
            // spacing on the time axis.
            result_.SetSampleTime(lags * interval);
            if (work1_.Complex) {
                const auto r = AutoCorrelation({work1_.Re.data(), size_t(n)},
                                               {work1_.Im.data(), size_t(n)}, lags, AutoCorrType);
                for (size_t m = 0; m < r.size(); ++m) {
                    result_.Re[m] = r[m].real();
                    result_.Im[m] = r[m].imag();
                }
            } else {
                const auto r = AutoCorrelation({work1_.Re.data(), size_t(n)}, lags, AutoCorrType);
                std::copy(r.begin(), r.end(), result_.Re.begin());
            }
            break;
        }
        case ttCrossCorr: {
            // Needs the second point. Its signal is prepared into work2_ with the same mean
            // removal and integration as the main one.
            if (!spoint_) throw EMPointIsNil("SPoint = nil, no channel is attached!");
            const TTimeSignal& second = spoint_->Signal;
            if (second.Length == 0) throw EDataLengthIsZero("SPoint.TimeSignal.Length = 0");
            Prepare(second, work2_);
            // Both signals must be real or both complex; for complex pairs only the real parts are
            // correlated below.
            if (work1_.Complex && !work2_.Complex) {
                throw EInvalidParameter("MPoint = Complex, SPoint <> Complex");
            }
            if (!work1_.Complex && work2_.Complex) {
                throw EInvalidParameter("MPoint <> Complex, SPoint = Complex");
            }
            // Lags run from CorrTaps2 (clamped to the second signal's length) to CorrTaps1 (capped
            // by the main length, at least 2). CorrTaps2 10 and CorrTaps1 100 with 512 samples
            // give lags 10..100, which is 91 values.
            const int32_t high = std::max(std::min(corrTaps1_, n), 2);
            const int32_t low = std::clamp(corrTaps2_, 0, work2_.Length);
            const auto r = CrossCorrelation({work1_.Re.data(), size_t(n)},
                                            {work2_.Re.data(), size_t(work2_.Length)}, low, high);
            result_.Complex = false;
            result_.Length = 0;
            result_.SetLength(int32_t(r.size()));
            result_.SetSampleTime(double(r.size()) * interval);
            std::copy(r.begin(), r.end(), result_.Re.begin());
            break;
        }
        case ttDct:
        case ttInverseDct: {
            result_.Assign(&work1_);
            // Transforms the first n values of one part; Transform picks the forward or inverse
            // DCT on each call.
            auto run = [&](const std::vector<double>& in, std::vector<double>& out) {
                std::span<const double> src(in.data(), size_t(n));
                std::span<double> dst(out.data(), size_t(n));
                if (Transform == ttDct) {
                    dct_.Forward(src, dst);
                } else {
                    dct_.Inverse(src, dst);
                }
            };
            run(work1_.Re, result_.Re);
            if (work1_.Complex) run(work1_.Im, result_.Im);
            // After the forward DCT, coefficient 0, the constant term, is cleared in both parts;
            // the inverse keeps every value.
            if (Transform == ttDct) {
                result_.Re[0] = 0.0;
                if (result_.Complex) result_.Im[0] = 0.0;
            }
            break;
        }
        case ttCepstrum: {
            // The spectrum point and FFT analysis are created on the first cepstrum and then kept,
            // so the FFT's averaging can accumulate over calls until ResetAveraging.
            if (!cepstrumPoint_) {
                cepstrumPoint_ = std::make_unique<TSpectrumPoint>();
                cepstrumFft_ = std::make_unique<TFFTAnalysis>();
                cepstrumFft_->SetMPoint(cepstrumPoint_.get());
            }
            TSpectrumPoint& point = *cepstrumPoint_;
            // The point's length comes from PowerOfTwoAtLeast(n), and its sample time keeps the
            // input's interval at that length.
            const int32_t length = PowerOfTwoAtLeast(n);
            point.SetComplex(work1_.Complex);  // both parts of a complex signal are analysed
            point.SetLength(length);
            point.SetSampleTime(length * interval);
            point.Signal.Clear();
            point.Signal.CopyValues(&work1_);
            TFFTAnalysis& fft = *cepstrumFft_;
            // The FFT is configured on every call from this analysis's window, attenuation and
            // averaging, with DC dump and a linear power spectrum, so no earlier setting carries
            // over.
            fft.SetDCDump(true);
            fft.SetLogarithmic(false);
            fft.SetZeroPadding(1);
            fft.SetWindow(Window);
            fft.SetSidelobeAtt(SidelobeAtt);
            fft.SetAveraging(Averaging);
            fft.SetLogType(ltAbsolute);
            fft.SetSpectrumType(stPower);
            fft.AnalyzeData();
            averages_ = int32_t(fft.Averaged());
            // The power spectrum is made logarithmic and scaled, and its forward DCT becomes the
            // cepstrum; the result's sample time is half the FFT point's.
            TSpectrum spectrum = fft.ResultSpectrum();
            spectrum.ComputeMinMax();
            spectrum.ToLogarithmic(false, 300.0, std::numbers::e);
            spectrum.ScaleMagnitude(0.05);
            result_.Complex = false;
            result_.Length = 0;
            result_.SetLength(spectrum.Length);
            result_.SetSampleTime(point.SampleTime() / 2.0);
            dct_.Forward({spectrum.Data1.data(), size_t(spectrum.Length)},
                         {result_.Re.data(), size_t(spectrum.Length)});
            // The first two cepstrum values are cleared, or fewer if the result is shorter.
            for (int i = 0; i < std::min(2, int(result_.Length)); ++i) result_.Re[size_t(i)] = 0.0;
            break;
        }
    }
    // With mSecs the time span is stored in milliseconds: a sample time of 0.5 gives 500.
    if (mSecs) result_.TimeSpan = result_.SampleTime * 1000.0;
    result_.ComputeMinMax();
    // Cleared only on success; a throw above leaves Dirty unchanged.
    Dirty = false;
}

// Climbs from the sample nearest t to the top of its peak or the bottom of its valley, stopping at
// equal neighbours. t stays unchanged for fewer than 2 samples or an interval that is not
// positive.
void TTimeAnalysis::Extremum(double& t, bool maximum) const {
    const int32_t n = result_.Length;
    if (n < 2 || result_.SampleInterval <= 0) return;
    const auto& x = result_.Re;
    auto better = [&](int32_t a, int32_t b) {
        return maximum ? x[size_t(a)] > x[size_t(b)] : x[size_t(a)] < x[size_t(b)];
    };
    // The start is clamped to 1..n-1, so sample 0 is never chosen: with an interval of 0.01, t =
    // 0.034 starts at sample 3. After a left climb the right climb cannot move, because the sample
    // just left is worse.
    int32_t a = std::clamp(int32_t(std::lround(t / result_.SampleInterval)), 1, n - 1);
    while (a > 1 && better(a - 1, a)) --a;
    while (a < n - 1 && better(a + 1, a)) ++a;
    t = a * result_.SampleInterval;
}

void TTimeAnalysis::Maximum(double& t) const {
    Extremum(t, true);
}
void TTimeAnalysis::Minimum(double& t) const {
    Extremum(t, false);
}

// Throws on an empty result or a zero sample time. A negative t becomes 0, and with fewer than 3
// samples nothing else changes.
void TTimeAnalysis::ZeroCrossing(double& t, double& value) const {
    const int32_t n = result_.Length;
    if (n == 0) throw EDataLengthIsZero("ResultData.Length = 0");
    if (result_.SampleTime == 0) throw ESampleTimeIsZero("ResultData.SampleTime = 0");
    if (t < 0) t = 0;
    const double dt = result_.SampleInterval;
    const auto& x = result_.Re;
    if (n < 3) return;
    // The start sample is kept off both ends so it has neighbours for the slope; value starts as
    // that sample.
    int32_t b = std::clamp(int32_t(std::lround(t / dt)), 1, n - 2);
    value = x[size_t(b)];
    const bool rising = x[size_t(b + 1)] > x[size_t(b - 1)];
    const bool falling = x[size_t(b + 1)] < x[size_t(b - 1)];
    const bool below = x[size_t(b)]<0, above = x[size_t(b)]> 0;
    int step = 0;
    // Below zero and rising, or above and falling, the crossing lies ahead; above and rising, or
    // below and falling, it lies behind. An exact zero or a flat slope leaves t where it is.
    if ((below && rising) || (above && falling)) step = 1;
    if ((above && rising) || (below && falling)) step = -1;
    if (step == 0) return;
    for (int32_t i = b; i >= 0 && i + 1 < n; i += step) {
        const double x0 = x[size_t(i)], x1 = x[size_t(i + 1)];
        if ((x0 <= 0 && x1 > 0) || (x0 >= 0 && x1 < 0)) {
            // Linear interpolation between the pair: x0 = -1 and x1 = 3 at i = 10 put the crossing
            // at 10.25 intervals. If no pair crosses before an end, t stays and value keeps the
            // start sample.
            t = (i + x0 / (x0 - x1)) * dt;
            value = 0.0;
            return;
        }
    }
}

// ---- TSignal ----

TSignal::TSignal() : random_(Seed) {}

void TSignal::SetRealTime(bool on) {
    // Switching mode restarts the sample position, and Dirty makes the next ProcessData
    // re-initialize.
    if (on != realTime_) position_ = 0;
    realTime_ = on;
    Dirty = true;
}

// Reseeds the generator and flags unusable noise bounds: equal uniform bounds, or a Gaussian
// spread not above 0 (NaN included).
void TSignal::Initialize() {
    parameterError_ = false;
    random_.seed(Seed);
    if (SignalType == stRandomNoise && DC1 == DC2) parameterError_ = true;
    if (SignalType == stGaussNoise && !(DC2 > 0)) parameterError_ = true;
}

void TSignal::ProcessData() {
    if (!Active) return;
    if (!signal_) throw EEntryInvalid("TimeSignal = nil!");
    TTimeSignal& s = *signal_;
    // Written as !(> 0) so that a NaN sample time is rejected too.
    if (!(s.SampleTime > 0)) throw EEntryInvalid("Sample time is zero!");
    if (s.Length == 0) throw EEntryInvalid("Time signal length is zero!");
    // No main point, an inactive one, or SF1 and DC1 both zero leave the signal untouched without
    // error.
    if (!mpoint_ || !mpoint_->Active || (SF1 == 0 && DC1 == 0)) return;
    try {
        if (Dirty) Initialize();
        // Outside real time the generator is reseeded for every block, so each block repeats the
        // same noise; in real time it runs on across blocks.
        if (!realTime_) random_.seed(Seed);
        // A noise type whose bounds are unusable leaves the signal and keeps the error.
        parameterError_ = !Generate(s);
    } catch (...) {
        // Any failure marks the parameters bad and forces re-initialization on the next call
        // before the exception is rethrown.
        parameterError_ = true;
        Dirty = true;
        throw;
    }
    Dirty = false;
    if (realTime_) {
        position_ += s.Length;
        // In real time the position advances by one block so the next block continues the
        // waveform. Past 2,000,000,000 samples it wraps to 0, which restarts the phase.
        if (position_ > 2000000000) position_ = 0;
    } else {
        position_ = 0;
    }
    // The middle sample is nudged by 0.001 after generation.
    if (AdjustPhase) s.Re[size_t(s.Length / 2)] += 0.001;
}

// Writes the first Length samples of the real part. SampleTime is the block duration, so sample i
// lies at (i + position)·T/n seconds.
bool TSignal::Generate(TTimeSignal& s) {
    const int32_t n = s.Length;
    const double T = s.SampleTime;
    const double p = double(position_);
    // With Harmonic, the second and third sines of stSine sit at twice and three times SF1, and
    // SF2 and SF3 are ignored.
    const double f2 = Harmonic ? 2 * SF1 : SF2;
    const double f3 = Harmonic ? 3 * SF1 : SF3;
    // The argument is 2π·t/fdv, so sin(f·x) runs at f/fdv Hz; fdv is never 0 because SetFDV maps 0
    // to 1.
    auto x = [&](int32_t i) { return 2 * kPi * (i + p) * T / (n * fdv_); };
    auto degrees = [&](int32_t i) {
        // The phase of SF1 in degrees plus SP1, folded into 0..360 even when fmod returns a
        // negative value; fdv does not enter it.
        double theta = std::fmod(SF1 * T / n * 360.0 * (i + p) + SP1, 360.0);
        if (theta < 0) theta += 360.0;
        return theta;
    };
    auto sine = [&](double a, double f, double phase, int32_t i) {
        return a * std::sin(f * x(i) + phase * kPi / 180.0);
    };
    switch (SignalType) {
        case stSine:
            for (int32_t i = 0; i < n; ++i) {
                s.Re[size_t(i)] = sine(SA1, SF1, SP1, i) + sine(SA2, f2, SP2, i) +
                                  sine(SA3, f3, SP3, i) + DC1 + DC2 + DC3;
            }
            break;
        case stSquare:
            // +SA1 for the first half period and -SA1 for the second, plus DC1.
            for (int32_t i = 0; i < n; ++i) s.Re[size_t(i)] = (degrees(i) < 180 ? SA1 : -SA1) + DC1;
            break;
        case stTriangle:
            for (int32_t i = 0; i < n; ++i) {
                // Rises from 0 to SA1 at 90°, falls to -SA1 at 270° and returns to 0 at 360°; at
                // 180° the middle branch gives SA1·2·(1 - 1) = 0.
                const double th = degrees(i);
                s.Re[size_t(i)] = th < 90    ? SA1 * 2 * th / 180
                                  : th < 270 ? SA1 * 2 * (1 - th / 180)
                                             : SA1 * 2 * (th / 180 - 2);
            }
            break;
        case stChirp: {
            int64_t m = n;
            double duration = T;
            // A nonzero SA3 sets the sweep to round(n·SA3) samples, at least 1: n = 1000 and SA3 =
            // 0.5 sweep twice per block. Otherwise one sweep spans the block.
            if (SA3 != 0) {
                m = std::max<int64_t>(1, std::llround(n * SA3));
                duration = T * SA3;
            }
            // The phase is G·(g + f·G/2), so its step per sample grows linearly from 2π·SF1·dt at
            // G = 0 to 2π·SF2·dt at G = m, where dt = duration/m.
            const double g = duration * 2 * kPi * SF1 / double(m);
            const double f = duration * (SF2 - SF1) * 2 * kPi / (double(m) * double(m));
            for (int32_t i = 0; i < n; ++i) {
                // G counts samples within the current sweep and, through position_, carries on
                // across real-time blocks.
                const double G = double((int64_t(i) + position_) % m);
                // The amplitude moves linearly from SA1 at the sweep's start to SA2 at its end.
                s.Re[size_t(i)] =
                    std::sin(G * (g + f * G / 2)) * ((double(m) - G) * SA1 + G * SA2) / double(m) +
                    DC1;
            }
            break;
        }
        case stMultiply:
            for (int32_t i = 0; i < n; ++i) {
                const double first = sine(SA1, SF1, SP1, i);
                const double second = sine(SA2, SF2, SP2, i);
                // With both sines set, the value is their product plus both sines; otherwise it is
                // the one sine with nonzero amplitude and frequency, the first by default.
                if (SA2 != 0 && SF2 != 0 && SA1 != 0 && SF1 != 0) {
                    s.Re[size_t(i)] = first * second + first + second;
                } else if (SA2 != 0 && SF2 != 0) {
                    s.Re[size_t(i)] = second;
                } else {
                    s.Re[size_t(i)] = first;
                }
            }
            break;
        case stImpuls: {
            // Zero frequencies count as 1, so no term is divided by an argument that is always
            // zero.
            const double fs[] = {SF1 == 0 ? 1 : SF1, SF2 == 0 ? 1 : SF2, SF3 == 0 ? 1 : SF3};
            const double as[] = {SA1, SA2, SA3};
            const double ps[] = {SP1, SP2, SP3};
            // Sample 0 is set to 0 rather than evaluated, since its argument is 0 when the
            // position is 0.
            s.Re[0] = 0.0;
            for (int32_t i = 1; i < n; ++i) {
                double v = 0.0;
                for (int c = 0; c < 3; ++c) {
                    const double arg = fs[c] * x(i);
                    v += as[c] * std::sin(arg + ps[c] * kPi / 180.0) / arg;
                }
                s.Re[size_t(i)] = v;
            }
            break;
        }
        case stDelta:
        case stCenteredDelta:
            std::fill(s.Re.begin(), s.Re.begin() + n, 0.0);
            // The spike has height n·SA1/2 at sample 0 or n/2: n = 1024 and SA1 = 1 give 512.
            s.Re[size_t(SignalType == stDelta ? 0 : n / 2)] = n * SA1 / 2.0;
            break;
        case stRandomNoise: {
            // Returning false leaves the samples as they were, and ProcessData records it as a
            // parameter error.
            if (DC1 == DC2) return false;
            // The bounds may come in either order.
            std::uniform_real_distribution<double> uniform(std::min(DC1, DC2), std::max(DC1, DC2));
            for (int32_t i = 0; i < n; ++i) s.Re[size_t(i)] = uniform(random_);
            break;
        }
        case stGaussNoise: {
            if (!(DC2 > 0)) return false;
            // Mean DC1, standard deviation DC2.
            std::normal_distribution<double> gauss(DC1, DC2);
            for (int32_t i = 0; i < n; ++i) s.Re[size_t(i)] = gauss(random_);
            break;
        }
    }
    return true;
}

}  // namespace mirel::spectral
