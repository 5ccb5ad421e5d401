/*
 * Holds the data side of the spectral engine: time signals, spectra, mark lists and the measuring
 * points that own one of each. A spectrum's Data1/Data2 pair is read as real and imaginary parts
 * by the ComplexTo* conversions and as magnitude and phase in degrees by the *ToComplex ones, so
 * callers must track which form it holds. Peak measures (THD, SNR, SINAD, SFDR, NF) read only the
 * current mark list, selected by CurrentMarkIndex, plus the noise lines that lie outside the
 * marks' peak regions. A TSpectrumPoint keeps the signal and spectrum lengths consistent, with the
 * signal a power of two and the spectrum half that for real data.
 */
#include "core/spectral/measuring_point.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/model/process_memory.h"
#include "core/spectral/fft_analysis.h"
#include "core/spectral/spectral_errors.h"

namespace mirel::spectral {

namespace {

constexpr double kDegPerRad = 57.29577951308232;
constexpr double kRadPerDeg = 0.017453292519943295;

// The four extra zeroed elements give every array its Length + 4 size.
void Resize(std::vector<double>& v, int32_t n) {
    SizeZeroed(v, size_t(n) + 4);
}

}  // namespace

void SizeZeroed(std::vector<double>& v, size_t size, bool always) {
    if (v.size() == size && !always) return;
    // Enough capacity already: assign zeroes in place without reallocating.
    if (v.capacity() >= size) {
        v.assign(size, 0.0);
        return;
    }
    std::vector<double> fresh;
    fresh.reserve(size);
    // The large-page hint is given on the reserved block before resize writes the zeroes, so the
    // first touch of each page happens after the hint; swap then frees the old storage.
    model::PreferLargePages(fresh.data(), size * sizeof(double));
    fresh.resize(size);
    v.swap(fresh);
}

// ---- TMarkList ----

void TMarkList::Get(int i, Mark& mark) const {
    if (i >= 0 && i < Count()) mark = marks_[size_t(i)];
}

void TMarkList::Put(int i, const Mark& mark) {
    if (i >= 0 && i < Count()) marks_[size_t(i)] = mark;
}

void TMarkList::Delete(int i) {
    if (i >= 0 && i < Count()) marks_.erase(marks_.begin() + i);
}

void TMarkList::Sort() {
    // Maps sort orders 0..3 to mark columns 0, 1, 3 and 5; stable_sort keeps marks with equal keys
    // in their current order.
    static constexpr int kKey[] = {0, 1, 3, 5};
    if (sortOrder_ < 0 || sortOrder_ > 3) return;
    const int key = kKey[sortOrder_];
    std::stable_sort(marks_.begin(), marks_.end(), [key](const Mark& a, const Mark& b) {
        return a[size_t(key)] < b[size_t(key)];
    });
}

// ---- TTimeSignal ----

TTimeSignal::TTimeSignal() : Marks{TMarkList(3), TMarkList(3), TMarkList(3)} {
    Resize(Re, 0);
}

void TTimeSignal::SetLength(int32_t n) {
    if (n < 0) throw Error("Invalid memory size: " + std::to_string(n));
    // Rescaling by n / Length keeps the sample interval. For example, 1024 samples over 1 s set to
    // 2048 become 2 s. With Length 0 there is no interval yet, so SampleTime stays as it is.
    if (Length != 0) SampleTime = SampleTime / Length * n;
    Length = n;
    Resize(Re, n);
    if (Complex) {
        Resize(Im, n);
    } else {
        // A real signal holds no imaginary array at all.
        Im.clear();
    }
    SetSampleTime(SampleTime);
}

void TTimeSignal::SetSampleTime(double t) {
    // The negated test also rejects NaN, and it leaves a SampleTime of 0 unchanged, along with the
    // rates derived from it.
    if (!(t > 0.0)) return;
    SampleTime = t;
    TimeSpan = t;
    SampleRate = Length > 0 ? Length / t : 0.0;
    SampleInterval = Length > 0 ? t / Length : 0.0;
}

void TTimeSignal::SetComplex(bool complex) {
    Complex = complex;
    // Reapplies the current length so Im is allocated or dropped to match the new flag.
    SetLength(Length);
}

void TTimeSignal::SelectMarks(int i) {
    if (i >= 0 && i <= 2) CurrentMarkIndex = i;
}

void TTimeSignal::CopyValues(const TTimeSignal* src) {
    if (!src) return;
    const int32_t n = std::min(Length, src->Length);
    // Copies only the common prefix; neither signal is resized.
    std::copy_n(src->Re.begin(), n, Re.begin());
    if (Complex && src->Complex) std::copy_n(src->Im.begin(), n, Im.begin());
}

void TTimeSignal::CopyReversedToEnd(const TTimeSignal* src) {
    if (!src) return;
    const int32_t n = std::min(Length, src->Length);
    // Example: with Length 5 and a source of 3, Re[4] = src[0], Re[3] = src[1], Re[2] = src[2],
    // and Re[0..1] stay.
    for (int32_t k = 0; k < n; ++k) Re[size_t(Length - 1 - k)] = src->Re[size_t(k)];
    if (Complex && src->Complex) {
        for (int32_t k = 0; k < n; ++k) Im[size_t(Length - 1 - k)] = src->Im[size_t(k)];
    }
}

void TTimeSignal::PackComplex(const TTimeSignal* src) {
    // Runs only from a complex source into a real target, which receives the source interleaved as
    // re0, im0, re1, im1 and so on; n pairs fit into Length / 2.
    if (!src || !src->Complex || Complex) return;
    const int32_t n = std::min(Length / 2, src->Length);
    for (int32_t i = 0; i < n; ++i) {
        Re[size_t(2 * i)] = src->Re[size_t(i)];
        Re[size_t(2 * i + 1)] = src->Im[size_t(i)];
    }
}

void TTimeSignal::PackSpectrum(const TSpectrum* spec) {
    // Same interleaving, taking Data1 and Data2 of the spectrum as the real and imaginary parts.
    if (!spec || Complex) return;
    const int32_t n = std::min(Length / 2, spec->Length);
    for (int32_t i = 0; i < n; ++i) {
        Re[size_t(2 * i)] = spec->Data1[size_t(i)];
        Re[size_t(2 * i + 1)] = spec->Data2[size_t(i)];
    }
}

void TTimeSignal::UnpackComplex(const TTimeSignal* src) {
    // The reverse of PackComplex: a real, interleaved source is split into Re and Im of this
    // complex signal.
    if (!src || src->Complex || !Complex) return;
    const int32_t n = std::min(Length, src->Length / 2);
    for (int32_t i = 0; i < n; ++i) {
        Re[size_t(i)] = src->Re[size_t(2 * i)];
        Im[size_t(i)] = src->Re[size_t(2 * i + 1)];
    }
}

void TTimeSignal::Clear() {
    std::fill(Re.begin(), Re.end(), 0.0);
    std::fill(Im.begin(), Im.end(), 0.0);
}

void TTimeSignal::ComputeMean() {
    MeanRe = MeanIm = 0.0;
    if (Length == 0) return;
    double re = 0.0, im = 0.0;
    for (int32_t i = 0; i < Length; ++i) re += Re[size_t(i)];
    if (Complex) {
        for (int32_t i = 0; i < Length; ++i) im += Im[size_t(i)];
    }
    MeanRe = re / Length;
    // A real signal reports an imaginary mean of 0.
    MeanIm = Complex ? im / Length : 0.0;
}

void TTimeSignal::RemoveMean() {
    for (int32_t i = 0; i < Length; ++i) Re[size_t(i)] -= MeanRe;
    if (Complex) {
        for (int32_t i = 0; i < Length; ++i) Im[size_t(i)] -= MeanIm;
    }
}

void TTimeSignal::ComputeMinMax() {
    if (Length == 0) {
        MinValue = MaxValue = 0.0;
        return;
    }
    // Only the real part within Length is scanned; padding and Im are ignored.
    const auto [lo, hi] = std::minmax_element(Re.begin(), Re.begin() + Length);
    MinValue = *lo;
    MaxValue = *hi;
}

void TTimeSignal::Assign(const TTimeSignal* src) {
    if (!src || src == this) return;
    const int keepSelection = CurrentMarkIndex;
    Complex = src->Complex;
    // Zeroing Length first stops SetLength from rescaling SampleTime by the old length, and
    // SampleTime is then set from the source directly.
    Length = 0;
    SetLength(src->Length);
    SampleTime = src->SampleTime;
    SetSampleTime(src->SampleTime);
    TimeOffset = src->TimeOffset;
    TimeSpan = src->TimeSpan;
    MeanRe = src->MeanRe;
    MeanIm = src->MeanIm;
    MinValue = src->MinValue;
    MaxValue = src->MaxValue;
    for (size_t i = 0; i < Marks.size(); ++i) Marks[i].AssignMarks(src->Marks[i]);
    // The target keeps its own choice of mark list, while every list's contents come from the
    // source.
    CurrentMarkIndex = keepSelection;
}

void TTimeSignal::Scale(double f) {
    if (f == 1.0) return;
    // Scales the whole vectors, padding included.
    for (double& v : Re) v *= f;
    for (double& v : Im) v *= f;
}

void TTimeSignal::Differentiate(std::array<double, 4>& carry) {
    if (Length == 0) return;
    // h is the sample interval, since SampleTime covers the whole block.
    const double h = SampleTime / Length;
    auto run = [&](std::vector<double>& x, double& last, double& lastButOne) {
        const double newLast = x[size_t(Length - 1)];
        // For a one-sample block the previous last value becomes the new last-but-one.
        const double newLastButOne = Length > 1 ? x[size_t(Length - 2)] : last;
        // Indices -1 and -2 read the carried values from the previous block, so consecutive blocks
        // differentiate without a seam.
        auto at = [&](int32_t i) { return i >= 0 ? x[size_t(i)] : (i == -1 ? last : lastButOne); };
        // Each output is (x[i] - x[i - 2]) / (2h). Running from the end keeps x[i - 2] unwritten
        // when it is read, so the update can work in place.
        for (int32_t i = Length - 1; i >= 0; --i)
            x[size_t(i)] = (x[size_t(i)] - at(i - 2)) * 0.5 / h;
        last = newLast;
        lastButOne = newLastButOne;
    };
    run(Re, carry[0], carry[1]);
    if (Complex) run(Im, carry[2], carry[3]);
}

void TTimeSignal::Integrate(double first, double lastRe, double lastIm) {
    if (Length < 2) return;
    const double h = SampleTime / Length;
    auto run = [&](std::vector<double>& x, double last) {
        // Clears the first padding element.
        x[size_t(Length)] = 0.0;
        // The input is copied because x is overwritten as the running sum grows.
        const std::vector<double> in(x.begin(), x.begin() + Length);
        const int32_t L = Length;
        // Each step adds h times (previous + 4 * current + next) / 6 to the running sum. `first`
        // stands in for the sample before index 0 and `last` for the one after L - 1.
        x[0] = h * (first + 4 * in[0] + in[1]) / 6;
        for (int32_t i = 1; i <= L - 2; ++i) {
            x[size_t(i)] = h * (in[size_t(i - 1)] + 4 * in[size_t(i)] + in[size_t(i + 1)]) / 6 +
                           x[size_t(i - 1)];
        }
        x[size_t(L - 1)] =
            h * (in[size_t(L - 2)] + 4 * in[size_t(L - 1)] + last) / 6 + x[size_t(L - 2)];
    };
    run(Re, lastRe);
    if (Complex) run(Im, lastIm);
}

// ---- TSpectrum ----

TSpectrum::TSpectrum() {
    Resize(Data1, 0);
    Resize(Data2, 0);
}

double TSpectrum::LineFrequency(int i) const {
    // Lines are evenly spaced from StartFrequency to MaxFrequency. With StartFrequency 0 and
    // MaxFrequency = Length / t, line i lies at i / t.
    return Length > 0 ? StartFrequency + i * (MaxFrequency - StartFrequency) / Length : 0.0;
}

void TSpectrum::SetLength(int32_t n) {
    if (n == Length) return;
    // Keeps the line spacing the way TTimeSignal::SetLength keeps the sample interval; a negative
    // n clamps to 0 without rescaling.
    if (Length != 0 && n >= 0) SampleTime = SampleTime / Length * n;
    Length = std::max(n, 0);
    // `always` zeroes both arrays even when their allocated size is unchanged.
    SizeZeroed(Data1, size_t(Length) + 4, true);
    SizeZeroed(Data2, size_t(Length) + 4, true);
    SetSampleTime(SampleTime);
}

void TSpectrum::SetSampleTime(double t) {
    SampleTime = t;
    StartFrequency = 0.0;
    if (t > 0.0 && Length > 0) {
        // Resolution comes to 1 / t, and SampleRate is twice the line count per second, matching
        // the time signal that has twice as many samples as a real spectrum has lines.
        MaxFrequency = Length / t;
        SampleRate = 2.0 * Length / t;
        Resolution = (Length / t) / Length;
    } else {
        MaxFrequency = SampleRate = Resolution = 0.0;
    }
}

void TSpectrum::CopyValues(const TSpectrum* src) {
    if (!src) return;
    const int32_t n = std::min(Length, src->Length);
    std::copy_n(src->Data1.begin(), n, Data1.begin());
    std::copy_n(src->Data2.begin(), n, Data2.begin());
}

void TSpectrum::AssignSpectrum(const TSpectrum* src) {
    if (!src || src == this) return;
    const int keepSelection = CurrentMarkIndex;
    SetLength(src->Length);
    SetSampleTime(src->SampleTime);
    THD = src->THD;
    THDNoise = src->THDNoise;
    SNR = src->SNR;
    SINAD = src->SINAD;
    SFDR = src->SFDR;
    NF = src->NF;
    PeakWidth = src->PeakWidth;
    Averages = src->Averages;
    MaxValue = src->MaxValue;
    MinValue = src->MinValue;
    // Copied after SetSampleTime, which resets StartFrequency to 0.
    StartFrequency = src->StartFrequency;
    for (size_t i = 0; i < Marks.size(); ++i) Marks[i].AssignMarks(src->Marks[i]);
    CurrentMarkIndex = keepSelection;
}

void TSpectrum::SelectMarks(int i) {
    if (i >= 0 && i <= 2) CurrentMarkIndex = i;
}

void TSpectrum::SetPeakWidth(int n) {
    // Example: 1 gives 2, 500 gives 100.
    PeakWidth = std::clamp(n, 2, 100);
}

void TSpectrum::SqrtValues() {
    for (int32_t i = 0; i < Length; ++i) Data1[size_t(i)] = std::sqrt(Data1[size_t(i)]);
}

void TSpectrum::ScaleBoth(double f) {
    if (f == 1.0) return;
    for (double& v : Data1) v *= f;
    for (double& v : Data2) v *= f;
}

void TSpectrum::ScaleMagnitude(double f) {
    if (f == 1.0) return;
    for (double& v : Data1) v *= f;
}

void TSpectrum::ComputeMinMax() {
    if (Length == 0) {
        MaxValue = MinValue = 0.0;
        return;
    }
    const auto [lo, hi] = std::minmax_element(Data1.begin(), Data1.begin() + Length);
    MinValue = *lo;
    MaxValue = *hi;
}

double LinePhase(double re, double im, int i, double resolution, double sampleRate) {
    double theta;
    // The zero cases are handled by hand so atan is never called on a ratio with a zero
    // denominator; the else branch places atan's result in 0..360 by quadrant.
    if (re == 0.0) {
        theta = im > 0 ? 90.0 : im < 0 ? 270.0 : 0.0;
    } else if (im == 0.0) {
        theta = re >= 0 ? 0.0 : 180.0;
    } else {
        theta = std::atan(im / re) * kDegPerRad;
        if (re < 0) {
            theta += 180.0;
        } else if (im < 0) {
            theta += 360.0;
        }
    }
    const double turnShift = sampleRate > 0 ? 360.0 * i * resolution / sampleRate : 0.0;
    const double v = 450.0 - theta + turnShift;
    // Reduces v into 0..360; the next line lifts a negative remainder into that range.
    double phi = v - 360.0 * std::nearbyint(v / 360.0);
    if (phi < 0) phi += 360.0;
    return phi;
}

void TSpectrum::ComplexToAmplt() {
    for (int32_t i = 0; i < Length; ++i) {
        const double re = Data1[size_t(i)], im = Data2[size_t(i)];
        Data1[size_t(i)] = std::sqrt(re * re + im * im);
        Data2[size_t(i)] = LinePhase(re, im, i, Resolution, SampleRate);
    }
}

void TSpectrum::ComplexToMagnitude() {
    for (int32_t i = 0; i < Length; ++i) {
        const double re = Data1[size_t(i)], im = Data2[size_t(i)];
        Data1[size_t(i)] = std::sqrt(re * re + im * im);
        Data2[size_t(i)] = 0.0;
    }
}

void TSpectrum::ComplexToPower() {
    for (int32_t i = 0; i < Length; ++i) {
        const double re = Data1[size_t(i)], im = Data2[size_t(i)];
        Data1[size_t(i)] = re * re + im * im;
        Data2[size_t(i)] = LinePhase(re, im, i, Resolution, SampleRate);
    }
}

void TSpectrum::ComplexToRMS() {
    ComplexToAmplt();
    // Amplitude divided by sqrt(2) gives the RMS of a sine.
    ScaleMagnitude(0.70710678);
}

void TSpectrum::AmpltToComplex() {
    for (int32_t i = 0; i < Length; ++i) {
        const double a = Data1[size_t(i)], phi = Data2[size_t(i)] * kRadPerDeg;
        Data1[size_t(i)] = a * std::cos(phi);
        Data2[size_t(i)] = a * std::sin(phi);
    }
}

void TSpectrum::PowerToComplex() {
    // Power becomes amplitude; AmpltToComplex then expects the phase in Data2 in degrees.
    for (int32_t i = 0; i < Length; ++i) Data1[size_t(i)] = std::sqrt(Data1[size_t(i)]);
    AmpltToComplex();
}

void TSpectrum::RMSToComplex() {
    for (int32_t i = 0; i < Length; ++i) Data1[size_t(i)] *= 1.4142136;
    AmpltToComplex();
}

void TSpectrum::Integrate() {
    for (int32_t i = 0; i < Length; ++i) {
        const double f = LineFrequency(i);
        // Dividing by 2 pi f integrates in the frequency domain. A zero-frequency line is skipped
        // to avoid dividing by zero.
        if (f != 0.0) Data1[size_t(i)] /= 2.0 * std::numbers::pi * f;
    }
}

void TSpectrum::Differentiate() {
    for (int32_t i = 0; i < Length; ++i)
        Data1[size_t(i)] *= 2.0 * std::numbers::pi * LineFrequency(i);
}

void TSpectrum::ToLogarithmic(bool relativeToMax, double span, double base) {
    const double logBase = std::log(base);
    // The negated tests also catch a NaN maximum and a base of 1, whose log is 0.
    if (!(MaxValue > 0.0) || !(logBase != 0.0)) {
        // No positive maximum: every line lies at the floor.
        const double floor = -span;
        for (int32_t i = 0; i < Length; ++i) Data1[size_t(i)] = floor;
        return;
    }
    const double r = relativeToMax ? MaxValue : 1.0;
    // Relative mode puts the maximum at 0 dB with a floor of -span. Absolute mode puts the floor
    // span below the maximum's level. Example with base 10, maximum 1 and span 100, relative: a
    // line of 0.01 gives -40 and a zero line gives -100.
    const double d = relativeToMax ? -span : 20.0 * std::log(MaxValue) / logBase - span;
    for (int32_t i = 0; i < Length; ++i) {
        const double v = Data1[size_t(i)];
        double db = v == 0.0 ? d : 20.0 * std::log(v / r) / logBase;
        if (!(db >= d)) db = d;  // also catches a negative or undefined value
        Data1[size_t(i)] = db;
    }
}

void TSpectrum::ComputeTHD(int harmonics) {
    TMarkList& marks = CurrentMarks();
    THD = 0.0;
    if (marks.Count() == 0) return;
    const int order = marks.SortOrder();
    // The marks are sorted by frequency so mark 0 is the fundamental; the list's sort-order
    // setting is restored afterwards, but the marks stay in frequency order.
    marks.SetSortOrder(0);
    marks.Sort();
    marks.SetSortOrder(order);
    double sum = 0.0;
    // Example: harmonics 3 with amplitudes 1, 0.03 and 0.04 sums 0.0009 + 0.0016, and sqrt(0.0025)
    // / 1 gives a THD of 5%.
    for (int i = 1; i < std::min(harmonics, marks.Count()); ++i) sum += marks[i][1] * marks[i][1];
    const double fundamental = std::abs(marks[0][1]);
    THD = fundamental > 0 ? 100.0 * std::sqrt(sum) / fundamental : 0.0;
}

void TSpectrum::NoiseLines(double& sumSquares, double& sumAbs, int& count) {
    sumSquares = sumAbs = 0.0;
    count = 0;
    const TMarkList& marks = CurrentMarks();
    // With the default PeakWidth of 8, lines closer than 4 resolutions to any mark frequency are
    // excluded.
    const double halfWidth = PeakWidth * Resolution / 2.0;
    for (int32_t i = 0; i < Length; ++i) {
        const double f = LineFrequency(i);
        bool inPeak = false;
        for (int m = 0; m < marks.Count() && !inPeak; ++m) {
            inPeak = std::abs(f - marks[m][0]) < halfWidth;
        }
        if (inPeak) continue;
        const double v = Data1[size_t(i)];
        sumSquares += v * v;
        sumAbs += std::abs(v);
        ++count;
    }
}

namespace {

// The largest mark amplitude and the sum of the others (squares or plain).
void MarkSums(const TMarkList& marks, double& largest, double& othersSquares, double& othersSum,
              double& all) {
    largest = othersSquares = othersSum = all = 0.0;
    int best = -1;
    for (int m = 0; m < marks.Count(); ++m) {
        all += marks[m][1];
        // Ties keep the first of the largest marks.
        if (best < 0 || marks[m][1] > marks[best][1]) best = m;
    }
    if (best < 0) return;
    largest = marks[best][1];
    for (int m = 0; m < marks.Count(); ++m) {
        if (m == best) continue;
        othersSquares += marks[m][1] * marks[m][1];
        othersSum += marks[m][1];
    }
}

double SafeDb(double ratio) {
    // A zero, negative, infinite or NaN ratio yields 0 dB rather than an undefined log.
    return ratio > 0 && std::isfinite(ratio) ? 20.0 * std::log10(ratio) : 0.0;
}

}  // namespace

void TSpectrum::ComputeTHDNoise() {
    THDNoise = 0.0;
    if (CurrentMarks().Count() == 0) return;
    double sq, abs, largest, othersSq, othersSum, all;
    int count;
    NoiseLines(sq, abs, count);
    MarkSums(CurrentMarks(), largest, othersSq, othersSum, all);
    // Noise lines and every mark but the largest are combined in quadrature and taken relative to
    // the largest mark.
    THDNoise = largest > 0 ? 100.0 * std::sqrt(sq + othersSq) / largest : 0.0;
}

void TSpectrum::ComputeSNR() {
    SNR = 0.0;
    if (CurrentMarks().Count() == 0) return;
    double sq, abs, largest, othersSq, othersSum, all;
    int count;
    NoiseLines(sq, abs, count);
    MarkSums(CurrentMarks(), largest, othersSq, othersSum, all);
    // The sum of all mark amplitudes over the summed absolute noise lines, in dB.
    SNR = abs > 0 ? SafeDb(all / abs) : 0.0;
}

void TSpectrum::ComputeSINAD() {
    SINAD = 0.0;
    if (CurrentMarks().Count() == 0) return;
    double sq, abs, largest, othersSq, othersSum, all;
    int count;
    NoiseLines(sq, abs, count);
    MarkSums(CurrentMarks(), largest, othersSq, othersSum, all);
    // The largest mark over noise plus the other marks' plain sum, in dB.
    SINAD = SafeDb(largest / (abs + othersSum));
}

void TSpectrum::ComputeSFDR() {
    SFDR = 0.0;
    TMarkList& marks = CurrentMarks();
    if (marks.Count() < 2) return;
    const int order = marks.SortOrder();
    // The marks are sorted ascending by amplitude, so the last two are the largest and the
    // runner-up. For example, 1.0 and 0.01 give 40 dB. The marks stay in that order afterwards.
    marks.SetSortOrder(1);
    marks.Sort();
    marks.SetSortOrder(order);
    SFDR = SafeDb(marks[marks.Count() - 1][1] / marks[marks.Count() - 2][1]);
}

void TSpectrum::ComputeNF() {
    NF = 0.0;
    if (CurrentMarks().Count() == 0) return;
    double sq, abs, largest, othersSq, othersSum, all;
    int count;
    NoiseLines(sq, abs, count);
    MarkSums(CurrentMarks(), largest, othersSq, othersSum, all);
    // Mean absolute noise per line relative to the largest mark, in dB.
    NF = count > 0 ? SafeDb(abs / (largest * count)) : 0.0;
}

// ---- measuring points ----

TMeasuringPoint::TMeasuringPoint() = default;

TMeasuringPoint::~TMeasuringPoint() {
    // Analyses still pointing here forget this point.
    for (TAnalysis* analysis : std::vector<TAnalysis*>(attached_)) analysis->Notification(this);
}

void TMeasuringPoint::Attach(TAnalysis* analysis) {
    // An analysis that is already attached is not added a second time.
    if (std::find(attached_.begin(), attached_.end(), analysis) == attached_.end()) {
        attached_.push_back(analysis);
    }
}

void TMeasuringPoint::Detach(TAnalysis* analysis) {
    attached_.erase(std::remove(attached_.begin(), attached_.end(), analysis), attached_.end());
}

void TMeasuringPoint::SetComplex(bool complex) {
    complex_ = complex;
    Signal.SetComplex(complex);
    const int32_t n = length_;
    // Zeroing length_ first makes SetLength reapply the old length with the new flag.
    length_ = 0;
    SetLength(n);
}

void TMeasuringPoint::CopyData(const TMeasuringPoint& other) {
    Signal.CopyValues(&other.Signal);
    Spectrum.CopyValues(&other.Spectrum);
}

void TMeasuringPoint::Assign(const TMeasuringPoint& other) {
    complex_ = other.complex_;
    length_ = 0;
    // Zeroing length_ first makes SetLength apply the source's length in full; the spectrum and
    // signal contents then come from the source.
    SetLength(other.length_);
    SetSampleTime(other.sampleTime_);
    SensorUnits = other.SensorUnits;
    Active = other.Active;
    Dirty = other.Dirty;
    Spectrum.AssignSpectrum(&other.Spectrum);
    Signal.Assign(&other.Signal);
}

int32_t PowerOfTwoAtLeast(int32_t n) {
    // log2 is rounded to the nearest integer and raised by one if the result is still too small.
    // For example, 1000 gives 10 and so 1024; 1025 also rounds to 10, but 1024 is below 1025, so
    // the result is 2048.
    int b = int(std::nearbyint(std::log2(double(n))));
    if ((int64_t(1) << b) < n) ++b;
    return int32_t(int64_t(1) << b);
}

void TSpectrumPoint::SetLength(int32_t n) {
    n = std::min(n, 200000000);
    // Zero and negative lengths change nothing.
    if (n <= 0) return;
    length_ = PowerOfTwoAtLeast(n);
    Signal.Complex = complex_;
    Signal.SetLength(length_);
    Spectrum.SetLength(complex_ ? length_
                                : std::max<int32_t>(1, int32_t(std::lround(length_ / 2 + 0.1))));
}

void TSpectrumPoint::SetSampleTime(double t) {
    sampleTime_ = t;
    // The spectrum is set before the signal, and both take the same block duration.
    Spectrum.SetSampleTime(t);
    Signal.SetSampleTime(t);
}

}  // namespace mirel::spectral
