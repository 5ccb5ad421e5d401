#pragma once
// FFTW plans kept per length: a real-to-complex forward transform, a complex forward
// transform and the DCT pair. A plan is made only when the length changes.
//
// DCT scaling: the forward DCT is the orthonormal DCT-II,
//   y[k] = c(k) * sum_n x[n] cos(pi (2n + 1) k / (2N)),  c(0) = sqrt(1/N), c(k) = sqrt(2/N),
// and the inverse is its exact inverse (the orthonormal DCT-III), so inverse(forward(x)) = x.

#include <complex>
#include <cstdint>
#include <memory>
#include <span>

namespace mirel::spectral {

class RealFft {
public:
    RealFft();
    ~RealFft();
    RealFft(const RealFft&) = delete;
    RealFft& operator=(const RealFft&) = delete;
    // Forward transform of n real values: out[k] = sum x[j] e^(-2 pi i k j / n), k = 0..n/2.
    void Forward(std::span<const double> in, std::span<std::complex<double>> out);
    // The same, real and imaginary parts written to separate arrays (as many lines as fit).
    void Forward(std::span<const double> in, std::span<double> outRe, std::span<double> outIm);
    int32_t Length() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A real-to-complex forward transform of n values on buffers of its own, run by a plan
// shared by every transform of that length in the process (made once, on the first such
// buffers): a study table of many recordings plans each length once.
class RealFftBuffers {
public:
    explicit RealFftBuffers(int32_t n);
    ~RealFftBuffers();
    RealFftBuffers(const RealFftBuffers&) = delete;
    RealFftBuffers& operator=(const RealFftBuffers&) = delete;
    // The n values to transform, then (after Run) free to be released.
    std::span<double> In();
    // Lines 0..n/2 after Run: out[k] = sum x[j] e^(-2 pi i k j / n).
    std::span<const std::complex<double>> Out() const;
    void Run();
    // Gives the input buffer back to the system (Out stays).
    void ReleaseIn();

private:
    int32_t n_;
    double* in_ = nullptr;
    void* out_ = nullptr;
};

// The inverse of RealFftBuffers (unscaled): lines 0..n/2 of a Hermitian spectrum to n real
// values, on buffers of its own, run by a plan shared per length in the process.
class RealInverseFftBuffers {
public:
    explicit RealInverseFftBuffers(int32_t n);
    ~RealInverseFftBuffers();
    RealInverseFftBuffers(const RealInverseFftBuffers&) = delete;
    RealInverseFftBuffers& operator=(const RealInverseFftBuffers&) = delete;
    // Lines 0..n/2 to transform; Run overwrites them.
    std::span<std::complex<double>> In();
    // After Run: out[j] = sum over all n lines of in[k] e^(+2 pi i k j / n).
    std::span<const double> Out() const;
    void Run();

private:
    int32_t n_;
    void* in_ = nullptr;
    double* out_ = nullptr;
};

// A complex transform of n points, forward or inverse (unscaled), in place on a buffer of
// its own (a long transform needs one array, not two), run by a plan shared per length and
// direction in the process.
class ComplexFftBuffers {
public:
    ComplexFftBuffers(int32_t n, bool inverse);
    ~ComplexFftBuffers();
    ComplexFftBuffers(const ComplexFftBuffers&) = delete;
    ComplexFftBuffers& operator=(const ComplexFftBuffers&) = delete;
    std::span<std::complex<double>> In();
    // After Run, in place: out[k] = sum in[j] e^(-+2 pi i k j / n), minus forward, plus
    // inverse.
    std::span<const std::complex<double>> Out() const;
    void Run();

private:
    int32_t n_;
    bool inverse_;
    void* data_ = nullptr;
};

// The smallest length not below n whose prime factors are 2, 3, 5 and 7 only: the lengths
// FFTW transforms fastest.
int32_t FastFftLength(int32_t n);

class ComplexFft {
public:
    ComplexFft();
    ~ComplexFft();
    ComplexFft(const ComplexFft&) = delete;
    ComplexFft& operator=(const ComplexFft&) = delete;
    void Forward(std::span<const double> re, std::span<const double> im, std::span<double> outRe,
                 std::span<double> outIm);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class Dct {
public:
    Dct();
    ~Dct();
    Dct(const Dct&) = delete;
    Dct& operator=(const Dct&) = delete;
    void Forward(std::span<const double> in, std::span<double> out);
    void Inverse(std::span<const double> in, std::span<double> out);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace mirel::spectral
