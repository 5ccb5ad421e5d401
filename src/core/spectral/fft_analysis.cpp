/*
 * Implements the analysis base and the FFT analysis. A TAnalysis holds a non-owning point and that
 * point's signal: it attaches on SetMPoint and clears both when notified. Most TFFTAnalysis
 * setters store a value, mark Dirty and, through AutoRecalculate, rerun AnalyzeData when
 * AutoCalculate is on. AnalyzeData copies the point's samples reversed into the end of work_,
 * windows them and transforms them into result_. It then runs Convert, Average, DeriveResult and
 * ApplyLogarithmic in that order, and AnalyzePeaks reads marks from the final result. Amplt and
 * Phase read result_, and Complex reads work_; all three throw until a transform has run.
 */
#include "core/spectral/fft_analysis.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/spectral/spectral_errors.h"

namespace mirel::spectral {

// Maps ls30..ls350 to the table in declaration order; an out-of-range value is clamped to the
// first or last entry, so a value of 9 gives 350.
int LogSpanDB(TLogSpan span) {
    static constexpr int kDb[] = {30, 60, 90, 120, 150, 200, 350};
    return kDb[std::clamp(int(span), 0, 6)];
}

// ---- TAnalysis ----

TAnalysis::~TAnalysis() {
    // An analysis destroyed before its point detaches, so the point no longer holds it.
    if (mpoint_) mpoint_->Detach(this);
}

void TAnalysis::SetMPoint(TMeasuringPoint* point) {
    // Detaching from the previous point first keeps the analysis attached to at most one point;
    // signal_ always follows the point and is null with it.
    if (mpoint_) mpoint_->Detach(this);
    mpoint_ = point;
    signal_ = point ? &point->Signal : nullptr;
    if (point) point->Attach(this);
}

void TAnalysis::Notification(TMeasuringPoint* point) {
    // A notice about any other point is ignored. After this the analysis has neither point nor
    // signal, so AnalyzeData throws EMPointIsNil.
    if (point != mpoint_) return;
    mpoint_ = nullptr;
    signal_ = nullptr;
}

// ---- TFFTAnalysis: setters ----

TFFTAnalysis::TFFTAnalysis() {
    // The Kaiser beta matches the default 40 dB attenuation from the start, before any
    // SetSidelobeAtt call.
    kaiserBeta_ = spectral::KaiserBeta(sidelobeAtt_);
    result_.SetPeakWidth(8);
}

void TFFTAnalysis::SetSpectrumType(TSpectrumType type) {
    if (type == spectrumType_) return;
    spectrumType_ = type;
    // A new spectrum type changes what the average holds, so averaging restarts from zero.
    averaged_ = 0;
    Dirty = true;
    AutoRecalculate();
}

void TFFTAnalysis::SetDCDump(bool on) {
    if (on == dcDump_) return;
    dcDump_ = on;
    Dirty = true;
    AutoRecalculate();
}

void TFFTAnalysis::SetLogType(TLogType type) {
    if (type == logType_) return;
    logType_ = type;
    Dirty = true;
    AutoRecalculate();
}

void TFFTAnalysis::SetScaleFactor(double factor) {
    if (factor == scaleFactor_) return;
    scaleFactor_ = factor;
    Dirty = true;
    AutoRecalculate();
}

void TFFTAnalysis::SetLogSpan(TLogSpan span) {
    if (span == logSpan_) return;
    logSpan_ = span;
    logSpanDB_ = LogSpanDB(span);
    Dirty = true;
    AutoRecalculate();
}

void TFFTAnalysis::SetZeroPadding(int32_t factor) {
    // A non-positive factor means no padding; any other value passes through PowerOfTwoAtLeast.
    zeroPadding_ = factor <= 0 ? 1 : PowerOfTwoAtLeast(factor);
    AutoRecalculate();
}

// The averaging setters change the kind or the count but do not recalculate; the change takes
// effect at the next AnalyzeData.
void TFFTAnalysis::SetAveraging(TAveraging kind) {
    if (kind == averaging_) return;
    averaging_ = kind;
    averaged_ = 0;
    Dirty = true;
}

void TFFTAnalysis::SetExponentialDecay(int32_t n) {
    if (n == exponentialDecay_) return;
    // Stored as at least 1 because Average divides by it as the exponential weight.
    exponentialDecay_ = std::max(n, 1);
    Dirty = true;
}

void TFFTAnalysis::SetAveraged(uint32_t n) {
    if (n == averaged_) return;
    averaged_ = n;
    Dirty = true;
}

void TFFTAnalysis::SetIntegration(TIntegration kind) {
    integration_ = kind;
    AutoRecalculate();
}

void TFFTAnalysis::SetTraceInterval(double percent) {
    // Percent of MaxFrequency that FindPeak searches around a mark; 0 turns the search off.
    traceInterval_ = std::clamp(percent, 0.0, 100.0);
}

void TFFTAnalysis::SetGetStandardDeviation(bool on) {
    getStandardDeviation_ = on;
    if (averaged_ > 0 && StandardDeviation) {
        result_.AssignSpectrum(&deviation_);
        result_.CopyValues(&deviation_);
    }
}

void TFFTAnalysis::ResetAveraging() {
    // The next analysis starts the average anew.
    averaged_ = 0;
    AutoRecalculate();
}

void TFFTAnalysis::SetWindow(TTimeWindow kind) {
    // Without a point there is no length to build for, so not even the kind is stored.
    if (!mpoint_ || !signal_) return;
    const int32_t n = signal_->Length;
    // The window is rebuilt only when the kind or the signal length changes, so AnalyzeData's call
    // on every run is cheap when neither has changed.
    if (kind != window_ || windowData_.Length != n) {
        window_ = kind;
        windowData_.SetLength(n);
        // Built in place: the window of a long block is as large as the block.
        const double correction = BuildWindow(kind, n, sidelobeAtt_, windowData_.Re);
        // Keeps four zero entries past the n weights.
        windowData_.Re.resize(size_t(n) + 4, 0.0);
        // Only the adjustable windows keep a computed correction; WindowCorrection looks up the
        // fixed ones by kind.
        if (kind == wtCosineTappered) taperCorrection_ = correction;
        if (kind == wtKaiser) kaiserCorrection_ = correction;
        if (kind == wtChebyshev) chebyshevCorrection_ = correction;
    }
    AutoRecalculate();
}

void TFFTAnalysis::SetSidelobeAtt(double dB) {
    if (dB == sidelobeAtt_) return;
    Dirty = true;
    // Attenuation is clamped to 13..300 dB, so 400 is stored as 300; the equality test above uses
    // the unclamped value.
    const double a = std::clamp(dB, 13.0, 300.0);
    kaiserBeta_ = spectral::KaiserBeta(a);
    sidelobeAtt_ = a;
    // Only a Kaiser or Chebyshev window depends on the attenuation, so only those are rebuilt. The
    // window is built into a temporary first, so a failed build leaves windowData_ as it was.
    if (signal_ && (window_ == wtKaiser || window_ == wtChebyshev)) {
        std::vector<double> w;
        double correction = 1.0;
        try {
            correction = BuildWindow(window_, signal_->Length, sidelobeAtt_, w);
        } catch (const EFloatingPointErr&) {
            throw EFloatingPointErr("AmpltAnalysis.SetSidelobeAtt");
        }
        windowData_.SetLength(signal_->Length);
        std::copy(w.begin(), w.end(), windowData_.Re.begin());
        (window_ == wtKaiser ? kaiserCorrection_ : chebyshevCorrection_) = correction;
    }
    AutoRecalculate();
}

// The gain correction that Convert applies; the adjustable windows use the factor stored when they
// were built.
double TFFTAnalysis::WindowCorrection() const {
    switch (window_) {
        case wtCosineTappered:
            return taperCorrection_;
        case wtKaiser:
            return kaiserCorrection_;
        case wtChebyshev:
            return chebyshevCorrection_;
        default:
            return FixedWindowCorrection(window_);
    }
}

void TFFTAnalysis::SetLogarithmic(bool on) {
    // Before any result exists, only the flag changes.
    if (result_.Length == 0) {
        logarithmic_ = on;
        return;
    }
    logarithmic_ = on;
    // The result is rebuilt from the linear average or the deviation, so toggling the flag never
    // applies the logarithm twice.
    result_.CopyValues(getStandardDeviation_ && StandardDeviation ? &deviation_ : &average_);
    result_.ComputeMinMax();
    ApplyLogarithmic();
    Dirty = true;
    UpdateMarks();
}

// ---- the analysis ----

void TFFTAnalysis::AutoRecalculate() {
    // AnalyzeData sets the window itself: a setter called from within it must not start
    // another analysis.
    if (AutoCalculate && !analyzing_) AnalyzeData();
}

void TFFTAnalysis::AnalyzeData() {
    if (!mpoint_ || !signal_) throw EMPointIsNil("MPoint = nil");
    // analyzing_ stays true for the whole run, and the Done guard resets it on every exit,
    // including early returns and exceptions. This keeps the SetWindow call below from re-entering
    // through AutoRecalculate.
    analyzing_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{analyzing_};
    // An inactive analysis or point, or an empty signal, leaves the previous result untouched.
    if (!Active || !mpoint_->Active || signal_->Length == 0) return;
    // Finite linear and peak-hold averaging stop once Averages blocks have been taken.
    if ((averaging_ == avFiniteLinear || averaging_ == avPeakHold) && averaged_ >= Averages) return;

    const bool complex = signal_->Complex;
    const int32_t n = signal_->Length;
    // For example, 1024 samples with padding 4 give a 4096-point transform.
    const int32_t length = n * zeroPadding_;
    // The point's own sample time wins when it is positive; duration is that time multiplied by
    // the padding factor.
    const double pointTime =
        mpoint_->SampleTime() > 0 ? mpoint_->SampleTime() : signal_->SampleTime;
    const double duration = zeroPadding_ * pointTime;

    // The block: the point's samples time-reversed at the end of a zero-padded work signal.
    if (dcDump_) signal_->ComputeMean();
    work_.Assign(signal_);
    work_.SetLength(length);
    work_.SetSampleTime(duration);
    // With padding, zeros must precede the copied block; without padding, every position is
    // overwritten by the copy.
    if (zeroPadding_ > 1) work_.Clear();
    work_.CopyReversedToEnd(signal_);
    if (dcDump_) {
        // Only the last n positions hold samples, so only they lose the mean.
        for (int32_t k = length - n; k < length; ++k) work_.Re[size_t(k)] -= signal_->MeanRe;
    }

    // Window: source sample k (at position L - 1 - k) is weighted by w[k].
    SetWindow(window_);
    if (window_ != wtRectangular) {
        // Because the block is reversed, source sample k sits at length-1-k. With n = 4 and length
        // = 8, w[0] scales position 7 and w[3] scales position 4.
        for (int32_t k = 0; k < n; ++k) {
            const double w = windowData_.Re[size_t(k)];
            work_.Re[size_t(length - 1 - k)] *= w;
            if (complex) work_.Im[size_t(length - 1 - k)] *= w;
        }
    }

    // A complex signal keeps all length lines; a real one keeps half, rounded and at least 1, so
    // 4096 gives 2048.
    const int32_t lines =
        complex ? length : std::max<int32_t>(1, int32_t(std::lround(length / 2.0)));
    result_.SetLength(lines);
    result_.SetSampleTime(duration);
    // A change in the line count invalidates the running average, so averaging restarts.
    if (average_.Length != lines) averaged_ = 0;
    average_.AssignSpectrum(&result_);
    if (StandardDeviation) {
        deviation_.AssignSpectrum(&result_);
    } else {
        deviation_.SetLength(0);  // a long spectrum's worth of memory, not needed
    }

    if (complex) {
        complexFft_.Forward({work_.Re.data(), size_t(length)}, {work_.Im.data(), size_t(length)},
                            {result_.Data1.data(), size_t(length)},
                            {result_.Data2.data(), size_t(length)});
    } else {
        // The real transform yields length/2+1 bins, and only the kept lines are copied (2048 of
        // 2049 for length 4096).
        const size_t count = size_t(std::min(lines, length / 2 + 1));
        realFft_.Forward({work_.Re.data(), size_t(length)}, {result_.Data1.data(), count},
                         {result_.Data2.data(), count});
    }
    fftLength_ = length;

    // The order matters. Convert scales one block, Average folds it in, DeriveResult chooses what
    // result_ shows, and only then is the logarithm applied, so the averages stay linear.
    Convert();
    Average();
    DeriveResult();
    ApplyLogarithmic();
    result_.Averages = averaged_;
    Dirty = false;
    transformed_ = true;
    AnalyzePeaks();
}

void TFFTAnalysis::ToMagnitudes() {
    // Phase is computed when Phases is on or the phase spectrum is requested; otherwise only
    // magnitudes are formed.
    if (Phases || spectrumType_ == stPhase) {
        result_.ComplexToAmplt();
    } else {
        result_.ComplexToMagnitude();
    }
}

void TFFTAnalysis::Convert() {
    // g undoes the window loss, the padding and the line count. With a correction of 2, padding 1,
    // scale 1 and 2048 lines, g = 2/2048.
    const double g = WindowCorrection() * zeroPadding_ * scaleFactor_ / result_.Length;
    switch (spectrumType_) {
        case stAmplt:
        case stPhase:
        case stPower:
            ToMagnitudes();
            result_.ScaleMagnitude(g);
            break;
        case stRMS:
            ToMagnitudes();
            // RMS is the amplitude divided by √2.
            result_.ScaleMagnitude(g * 0.707106781);
            break;
        default:
            // Complex, real and imaginary spectra keep both parts, scaled by the same factor.
            result_.ScaleBoth(g);
            break;
    }
    switch (integration_) {
        case inOnce:
            result_.Integrate();
            break;
        case inTwice:
            result_.Integrate();
            result_.Integrate();
            break;
        case diffOnce:
            result_.Differentiate();
            break;
        case diffTwice:
            result_.Differentiate();
            result_.Differentiate();
            break;
        case inNone:
            break;
    }
    // Power squares each line's magnitude after scaling and integration; Data2 is left as it is.
    if (spectrumType_ == stPower) {
        for (int32_t i = 0; i < result_.Length; ++i) {
            const double single = static_cast<float>(result_.Data1[size_t(i)]);
            result_.Data1[size_t(i)] = single * single;
        }
    }
}

void TFFTAnalysis::Average() {
    const int32_t lines = result_.Length;
    auto& avg1 = average_.Data1;
    auto& avg2 = average_.Data2;
    const auto& new1 = result_.Data1;
    const auto& new2 = result_.Data2;
    // The first block, or every block when averaging is off, becomes the average outright; with
    // averaging on, the deviation starts at zero.
    if (averaging_ == avNone || averaged_ == 0) {
        average_.CopyValues(&result_);
        // Without averaging, the count stays at 1 however many runs there are.
        if (averaging_ == avNone) {
            averaged_ = 1;
            return;
        }
        if (StandardDeviation) std::fill(deviation_.Data1.begin(), deviation_.Data1.end(), 0.0);
        ++averaged_;
        return;
    }
    // Deviation is tracked only for infinite linear and exponential averaging, and it needs the
    // previous average, which is copied before the update.
    const bool track = StandardDeviation &&
                       (averaging_ == avInfiniteLinear || averaging_ == avInfiniteExponential);
    if (track) previousAverage_ = average_;
    // Peak hold keeps the per-line maxima of both parts.
    if (averaging_ == avPeakHold || averaging_ == avInfinitePeakHold) {
        for (int32_t i = 0; i < lines; ++i) {
            avg1[size_t(i)] = std::max(avg1[size_t(i)], new1[size_t(i)]);
            avg2[size_t(i)] = std::max(avg2[size_t(i)], new2[size_t(i)]);
        }
    } else {
        // Linear averaging weights by the count: after 3 blocks nw = 4, so the new average is
        // (3·avg + x)/4. Exponential averaging uses the fixed decay instead, so 5 gives (4·avg +
        // x)/5.
        const double nw = averaging_ == avInfiniteExponential ? double(exponentialDecay_)
                                                              : double(averaged_) + 1.0;
        for (int32_t i = 0; i < lines; ++i) {
            avg1[size_t(i)] = ((nw - 1.0) * avg1[size_t(i)] + new1[size_t(i)]) / nw;
            avg2[size_t(i)] = ((nw - 1.0) * avg2[size_t(i)] + new2[size_t(i)]) / nw;
        }
    }
    if (track) {
        // Updates a running standard deviation per line from m (blocks averaged before this one),
        // the old mean p, the new mean a, the old deviation s and the new value x.
        const double m = averaged_;
        for (int32_t i = 0; i < lines; ++i) {
            const double p = previousAverage_.Data1[size_t(i)];
            const double a = avg1[size_t(i)];
            const double x = new1[size_t(i)];
            const double s = deviation_.Data1[size_t(i)];
            deviation_.Data1[size_t(i)] =
                std::sqrt((m * (p - a) * (p - a) + (m - 1.0) * s * s + (x - a) * (x - a)) / m);
        }
    }
    ++averaged_;
}

void TFFTAnalysis::DeriveResult() {
    average_.ComputeMinMax();
    result_.AssignSpectrum(&average_);
    // Without averaging, result_ already holds the block; it is overwritten only when the
    // deviation is requested or averaging is on.
    if (getStandardDeviation_ && StandardDeviation) {
        result_.CopyValues(&deviation_);
    } else if (averaging_ != avNone) {
        result_.CopyValues(&average_);
    }
    result_.ComputeMinMax();
}

void TFFTAnalysis::ApplyLogarithmic() {
    if (!logarithmic_) return;
    // Power spectra go back to magnitudes before the dB conversion; complex, real and imaginary
    // spectra stay linear.
    if (spectrumType_ == stPower) {
        result_.SqrtValues();
        result_.ComputeMinMax();
    }
    if (spectrumType_ != stComplex && spectrumType_ != stReal && spectrumType_ != stImaginary) {
        result_.ToLogarithmic(logType_ == ltRelative, logSpanDB_, 10.0);
        result_.ComputeMinMax();
    }
}

void TFFTAnalysis::AnalyzeData1() {
    if (!mpoint_ || !signal_) throw EMPointIsNil("MPoint = nil");
    TTimeSignal packed;
    packed.SetLength(signal_->Length);
    packed.CopyValues(signal_);
    // Treats the signal as interleaved pairs: sample 2i goes to Data1 and 2i+1 to Data2, so 8
    // samples give 4 lines and an odd last sample is dropped.
    result_.SetLength(signal_->Length / 2);
    for (int32_t i = 0; i < result_.Length; ++i) {
        result_.Data1[size_t(i)] = packed.Re[size_t(2 * i)];
        result_.Data2[size_t(i)] = packed.Re[size_t(2 * i + 1)];
    }
}

// ---- reading values and peaks ----

void TFFTAnalysis::RequireTransform() const {
    if (!transformed_) throw ENotInitialized("Goertz not initalized!");
}

int TFFTAnalysis::NearestLine(double f) const {
    // Returns 0 for an empty spectrum or a non-positive resolution.
    if (result_.Length == 0 || result_.Resolution <= 0) return 0;
    const double clamped = std::min(f, result_.MaxFrequency);
    return std::clamp(int(std::lround((clamped - result_.StartFrequency) / result_.Resolution)), 0,
                      result_.Length - 1);
}

double TFFTAnalysis::Amplt(double f) const {
    RequireTransform();
    return result_.Data1[size_t(NearestLine(f))];
}

double TFFTAnalysis::Phase(double f) const {
    RequireTransform();
    return result_.Data2[size_t(NearestLine(f))];
}

std::complex<double> TFFTAnalysis::Complex(double f) const {
    RequireTransform();
    // rel = f/(2·MaxFrequency), clamped to 0..0.5, is the frequency in cycles per sample. The sum
    // runs over every work_ sample, padding zeros included, so it uses the windowed, reversed data
    // at O(n) cost per call.
    const double rel =
        result_.MaxFrequency > 0 ? std::clamp(f / (2.0 * result_.MaxFrequency), 0.0, 0.5) : 0.0;
    std::complex<double> sum = 0.0;
    for (int32_t j = 0; j < work_.Length; ++j) {
        const double angle = -2.0 * std::numbers::pi * rel * j;
        const std::complex<double> x(work_.Re[size_t(j)],
                                     work_.Complex ? work_.Im[size_t(j)] : 0.0);
        sum += x * std::complex<double>(std::cos(angle), std::sin(angle));
    }
    return sum;
}

double TFFTAnalysis::PeakApproximate(double f) const {
    if (Interpolation != itNone) {
        throw EInvalidParameter(
            "Interpolation not supported: peak refinement is limited to itNone");
    }
    return f;
}

double TFFTAnalysis::FindPeak(double f) const {
    if (traceInterval_ <= 0.0 || result_.Length == 0 || result_.Resolution <= 0) return f;
    // The interval is a percent of MaxFrequency split across both sides: 10 % of 1000 Hz searches
    // ±50 Hz.
    const double half = traceInterval_ / 200.0 * result_.MaxFrequency;
    const int lo =
        std::clamp(int(std::lround((f - half) / result_.Resolution)), 0, result_.Length - 1);
    const int hi =
        std::clamp(int(std::lround((f + half) / result_.Resolution)), 0, result_.Length - 1);
    // On a tie, the lowest line is kept.
    int best = lo;
    for (int i = lo; i <= hi; ++i) {
        if (result_.Data1[size_t(i)] > result_.Data1[size_t(best)]) best = i;
    }
    return best * result_.Resolution;
}

void TFFTAnalysis::UpdateMarks() {
    if (!transformed_) return;
    // Rereads the amplitude (column 1) and phase (column 3) of every mark in every list at the
    // mark's stored frequency.
    for (auto& list : result_.Marks) {
        for (int m = 0; m < list.Count(); ++m) {
            list[m][1] = Amplt(list[m][0]);
            list[m][3] = Phase(list[m][0]);
        }
    }
}

void TFFTAnalysis::Trace() {
    TMarkList& marks = result_.CurrentMarks();
    for (int m = 0; m < marks.Count(); ++m) {
        // Moves each current mark to the largest line near it, then rereads its values there.
        const double f = PeakApproximate(FindPeak(marks[m][0]));
        marks[m][0] = f;
        marks[m][1] = Amplt(f);
        marks[m][3] = Phase(f);
    }
}

void TFFTAnalysis::FindLargestPeaks() {
    TMarkList& marks = result_.CurrentMarks();
    marks.Clear();
    if (largestPeaks_ < 1) return;
    const auto& d = result_.Data1;
    for (int32_t i = 0; i + 2 < result_.Length; ++i) {
        // A line is marked when the data rises or stays level into it and falls after it; the
        // first and last lines are never marked.
        if (d[size_t(i)] <= d[size_t(i + 1)] && d[size_t(i + 1)] > d[size_t(i + 2)]) {
            marks.Add({(i + 1) * result_.Resolution, d[size_t(i + 1)], 0.0,
                       result_.Data2[size_t(i + 1)], 0.0, 0.0});
        }
    }
    // The list is sorted by order 1 and then given back its own order; the loop below drops
    // entries from the front until largestPeaks_ remain.
    const int order = marks.SortOrder();
    marks.SetSortOrder(1);
    marks.Sort();
    marks.SetSortOrder(order);
    while (marks.Count() > largestPeaks_) marks.Delete(0);
    for (int m = 0; m < marks.Count(); ++m) {
        const double f = PeakApproximate(marks[m][0]);
        marks[m][0] = f;
        marks[m][1] = Amplt(f);
        marks[m][3] = Phase(f);
    }
}

void TFFTAnalysis::AnalyzePeaks() {
    switch (PeakTrace) {
        case ptNone:
            UpdateMarks();
            break;
        case ptCurrent:
            Trace();
            break;
        case ptLargest:
            FindLargestPeaks();
            break;
    }
    // Peak width grows with the attenuation of a Kaiser or Chebyshev window, and the last
    // threshold exceeded wins: 120 dB gives 12. All other windows use 6.
    int width = 6;
    if (window_ == wtKaiser || window_ == wtChebyshev) {
        static constexpr std::pair<double, int> kSteps[] = {
            {55, 8},   {90, 9},   {100, 10}, {115, 12}, {130, 14}, {145, 16},
            {160, 17}, {175, 18}, {190, 19}, {205, 21}, {230, 23}};
        for (auto [threshold, w] : kSteps) {
            if (sidelobeAtt_ > threshold) width = w;
        }
    }
    result_.PeakWidth = width;
    if (THD) result_.ComputeTHD(thdHarmonics_);
    if (THDNoise) result_.ComputeTHDNoise();
    if (SNR) result_.ComputeSNR();
    if (SINAD) result_.ComputeSINAD();
    if (SFDR) result_.ComputeSFDR();
    if (NF) result_.ComputeNF();
}

}  // namespace mirel::spectral
