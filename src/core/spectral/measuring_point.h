#pragma once
// Containers of the spectral engine: time signals, spectra, mark lists and the measuring
// point that owns one of each. All numbers are doubles; arrays hold Length + 4 elements and
// are reallocated only when a length changes.
//
// SampleTime is the duration of the whole block, not the sampling interval.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mirel::spectral {

// `v` sized to `size` zeros (`always`: zeroed even when it has that size already). A fresh
// long array is backed by large pages, so zeroing it costs few page faults.
void SizeZeroed(std::vector<double>& v, size_t size, bool always = false);

// A mark: [0] frequency or position, [1] amplitude, [2] unused, [3] phase in degrees,
// [4] unused, [5] a fourth sort key.
using Mark = std::array<double, 6>;

class TMarkList {
public:
    explicit TMarkList(int sortOrder = 0) : sortOrder_(sortOrder) {}
    int Count() const { return int(marks_.size()); }
    void Add(const Mark& mark) { marks_.push_back(mark); }
    // Copies mark i into `mark`; an index outside the list leaves `mark` untouched.
    void Get(int i, Mark& mark) const;
    void Put(int i, const Mark& mark);
    void Delete(int i);
    void Clear() { marks_.clear(); }
    void AssignMarks(const TMarkList& other) { marks_ = other.marks_; }
    int SortOrder() const { return sortOrder_; }
    void SetSortOrder(int order) { sortOrder_ = order; }
    // Ascending by [0] (order 0), [1] (1), [3] (2) or [5] (3); other orders leave it as it is.
    void Sort();
    const Mark& operator[](int i) const { return marks_[size_t(i)]; }
    Mark& operator[](int i) { return marks_[size_t(i)]; }

private:
    std::vector<Mark> marks_;
    int sortOrder_;
};

class TSpectrum;

class TTimeSignal {
public:
    TTimeSignal();

    int32_t Length = 0;
    double SampleRate = 0.0;
    double SampleTime = 0.0;
    double TimeOffset = 0.0;
    double TimeSpan = 0.0;
    double MeanRe = 0.0, MeanIm = 0.0;
    double MinValue = 0.0, MaxValue = 0.0;
    bool Complex = false;
    std::array<TMarkList, 3> Marks;
    int32_t CurrentMarkIndex = 0;
    double SampleInterval = 0.0;
    std::vector<double> Re, Im;

    TMarkList& CurrentMarks() { return Marks[size_t(CurrentMarkIndex)]; }

    // Raises "Invalid memory size: n" for n < 0; keeps the sampling interval.
    void SetLength(int32_t n);
    // Ignored unless t > 0.
    void SetSampleTime(double t);
    void SetComplex(bool complex);
    void SelectMarks(int i);
    void CopyValues(const TTimeSignal* src);
    // The source, time-reversed, fills the tail of this signal.
    void CopyReversedToEnd(const TTimeSignal* src);
    void PackComplex(const TTimeSignal* src);
    void PackSpectrum(const TSpectrum* spec);
    void UnpackComplex(const TTimeSignal* src);
    void Clear();
    void ComputeMean();
    void RemoveMean();
    void ComputeMinMax();
    void Assign(const TTimeSignal* src);
    void Scale(double f);
    // carry: last and last-but-one real value, then the same for the imaginary part.
    void Differentiate(std::array<double, 4>& carry);
    void Integrate(double first, double lastRe, double lastIm);
};

class TSpectrum {
public:
    TSpectrum();
    virtual ~TSpectrum() = default;
    TSpectrum(const TSpectrum&) = default;
    TSpectrum& operator=(const TSpectrum&) = default;

    int32_t Length = 0;
    std::array<TMarkList, 3> Marks;
    double SampleTime = 0.0;
    int32_t CurrentMarkIndex = 0;
    double THD = 0.0;
    double THDNoise = 0.0;
    double Resolution = 0.0;
    double SampleRate = 0.0;
    double SNR = 0.0, SINAD = 0.0, SFDR = 0.0, NF = 0.0;
    int32_t PeakWidth = 8;
    uint32_t Averages = 0;
    double MaxFrequency = 0.0;
    double MaxValue = 0.0, MinValue = 0.0;
    double StartFrequency = 0.0;
    std::vector<double> Data1, Data2;

    TMarkList& CurrentMarks() { return Marks[size_t(CurrentMarkIndex)]; }
    // Frequency of line i.
    double LineFrequency(int i) const;

    void SetLength(int32_t n);
    void SetSampleTime(double t);
    void CopyValues(const TSpectrum* src);
    void AssignSpectrum(const TSpectrum* src);
    void SelectMarks(int i);
    void SetPeakWidth(int n);
    void SqrtValues();
    void ScaleBoth(double f);
    void ScaleMagnitude(double f);
    void ComputeMinMax();

    virtual void PowerToComplex();
    virtual void AmpltToComplex();
    virtual void RMSToComplex();
    virtual void ComplexToPower();
    virtual void ComplexToAmplt();
    // Magnitudes only: Data1 = |Data1 + i Data2|, Data2 = 0.
    void ComplexToMagnitude();
    virtual void ComplexToRMS();
    virtual void Integrate();
    virtual void ToLogarithmic(bool relativeToMax, double span, double base);
    virtual void Differentiate();
    // THD in % from the current marks (sorted by frequency): harmonics 1..H-1 over mark 0.
    virtual void ComputeTHD(int harmonics);
    // THD plus noise in %: lines outside the peak regions and every mark but the largest.
    virtual void ComputeTHDNoise();

    // Peak measures over the current marks (0 without marks).
    void ComputeSNR();
    void ComputeSINAD();
    void ComputeSFDR();
    void ComputeNF();

private:
    // Sum of squares (or absolute values) of the lines outside every peak region, and
    // their count. A line belongs to a region when it lies strictly within half a peak
    // width of a mark.
    void NoiseLines(double& sumSquares, double& sumAbs, int& count);
};

// Phase in degrees, sine convention, of the complex value (re, im) at line i of a spectrum
// with the given resolution and sample rate.
double LinePhase(double re, double im, int i, double resolution, double sampleRate);

class TAnalysis;

// Owns a time signal and a spectrum; analyses attached to it are told when it goes.
class TMeasuringPoint {
public:
    TMeasuringPoint();
    virtual ~TMeasuringPoint();
    TMeasuringPoint(const TMeasuringPoint&) = delete;
    TMeasuringPoint& operator=(const TMeasuringPoint&) = delete;

    std::string SensorUnits;
    bool Active = true;
    bool Dirty = false;

    int32_t Length() const { return length_; }
    double SampleTime() const { return sampleTime_; }
    bool Complex() const { return complex_; }
    void SetComplex(bool complex);
    virtual void SetLength(int32_t n) = 0;
    virtual void SetSampleTime(double t) = 0;
    // Copies the values, not the sizes, of another point's signal and spectrum.
    void CopyData(const TMeasuringPoint& other);
    void Assign(const TMeasuringPoint& other);

    TSpectrum Spectrum;
    TTimeSignal Signal;

    // Attachment bookkeeping for TAnalysis.
    void Attach(TAnalysis* analysis);
    void Detach(TAnalysis* analysis);

protected:
    int32_t length_ = 0;
    double sampleTime_ = 0.0;
    bool complex_ = false;

private:
    std::vector<TAnalysis*> attached_;
};

class TSpectrumPoint : public TMeasuringPoint {
public:
    // Length becomes the smallest power of two not below n (at most 200,000,000); 0 does
    // nothing. The spectrum gets Length lines for a complex point, else Length / 2.
    void SetLength(int32_t n) override;
    void SetSampleTime(double t) override;
};

// The smallest power of two not below n (n >= 1).
int32_t PowerOfTwoAtLeast(int32_t n);

}  // namespace mirel::spectral
