/*
 * Wraps FFTW for the analyses: forward real, complex, inverse real and DCT transforms. Plan
 * holders of each object own aligned buffers that are remade when the length changes. The
 * shared-plan functions keep one plan per length in static maps, made once and reused on any
 * buffers from fftw_alloc. Every planning call and plan destruction takes a single mutex, while
 * executing a plan does not. The Buffers classes let a caller fill the transform input in place,
 * and RealFftBuffers can release its input before the output is read.
 */
#include "core/spectral/fft_plans.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <new>

#include "core/model/process_memory.h"

namespace mirel::spectral {

namespace {

// FFTW's planner is one per process and not thread-safe: making and destroying plans
// (not executing them) takes this lock, so analyses may run on several threads.
std::mutex& PlannerLock() {
    // A function-local static is initialized once, even with several threads.
    static std::mutex lock;
    return lock;
}

// An FFTW plan over buffers of its own, remade when the length (or kind) changes.
struct Plan {
    // n = 0 and kind = -1 mark an empty Plan, so the first call of any length rebuilds.
    int32_t n = 0;
    int kind = -1;
    fftw_plan plan = nullptr;
    double* in = nullptr;
    double* out = nullptr;
    fftw_complex* cin = nullptr;
    fftw_complex* cout = nullptr;

    // Returns the Plan to its empty state, so the next run reallocates and replans.
    void Reset() {
        if (plan) {
            const std::lock_guard<std::mutex> guard(PlannerLock());
            fftw_destroy_plan(plan);
        }
        fftw_free(in);
        fftw_free(out);
        fftw_free(cin);
        fftw_free(cout);
        plan = nullptr;
        in = out = nullptr;
        cin = cout = nullptr;
        n = 0;
        kind = -1;
    }
    ~Plan() { Reset(); }
};

}  // namespace

struct RealFft::Impl {
    Plan p;
};

RealFft::RealFft() : impl_(std::make_unique<Impl>()) {}
RealFft::~RealFft() = default;

int32_t RealFft::Length() const {
    return impl_->p.n;
}

namespace {

// The shared plans of real transforms, one per length, made on the first buffers of that
// length; FFTW runs a plan on other buffers of the same alignment (fftw_alloc gives it).
fftw_plan SharedRealPlan(int32_t n, double* in, fftw_complex* out) {
    // These plans are never destroyed. A new map entry starts null, so the first request of a
    // length makes its plan.
    static std::map<int32_t, fftw_plan> plans;
    const std::lock_guard<std::mutex> guard(PlannerLock());
    fftw_plan& plan = plans[n];
    // FFTW_ESTIMATE neither reads nor writes the buffers while planning.
    if (!plan) plan = fftw_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE);
    return plan;
}

void RunRealFft(Plan& p, std::span<const double> in) {
    const auto n = int32_t(in.size());
    // Buffers are reallocated only for a new length. RunRealFft never stores a plan in p, so
    // p.Reset has none to destroy.
    if (p.n != n) {
        p.Reset();
        p.n = n;
        p.in = fftw_alloc_real(size_t(n));
        p.cout = fftw_alloc_complex(size_t(n) / 2 + 1);
        model::PreferLargePages(p.in, size_t(n) * sizeof(double));
        model::PreferLargePages(p.cout, (size_t(n) / 2 + 1) * sizeof(fftw_complex));
    }
    // The input is copied into the aligned buffer that the shared plan runs on.
    std::copy(in.begin(), in.end(), p.in);
    fftw_execute_dft_r2c(SharedRealPlan(n, p.in, p.cout), p.in, p.cout);
}

}  // namespace

void RealFft::Forward(std::span<const double> in, std::span<std::complex<double>> out) {
    Plan& p = impl_->p;
    RunRealFft(p, in);
    // The output is limited to the caller's span: n = 8 gives 5 bins, and a span of 4 takes the
    // first 4.
    const size_t count = std::min(out.size(), size_t(p.n) / 2 + 1);
    for (size_t k = 0; k < count; ++k) out[k] = {p.cout[k][0], p.cout[k][1]};
}

void RealFft::Forward(std::span<const double> in, std::span<double> outRe,
                      std::span<double> outIm) {
    Plan& p = impl_->p;
    RunRealFft(p, in);
    const size_t count = std::min({outRe.size(), outIm.size(), size_t(p.n) / 2 + 1});
    for (size_t k = 0; k < count; ++k) {
        outRe[k] = p.cout[k][0];
        outIm[k] = p.cout[k][1];
    }
}

// Lengths below 1 become 1. If either allocation fails, both are freed and bad_alloc is thrown.
RealFftBuffers::RealFftBuffers(int32_t n) : n_(std::max(n, 1)) {
    in_ = fftw_alloc_real(size_t(n_));
    out_ = fftw_alloc_complex(size_t(n_) / 2 + 1);
    if (!in_ || !out_) {
        fftw_free(in_);
        fftw_free(out_);
        throw std::bad_alloc();
    }
    model::PreferLargePages(in_, size_t(n_) * sizeof(double));
    model::PreferLargePages(out_, (size_t(n_) / 2 + 1) * sizeof(fftw_complex));
}

RealFftBuffers::~RealFftBuffers() {
    fftw_free(in_);
    fftw_free(out_);
}

std::span<double> RealFftBuffers::In() {
    // After ReleaseIn, the input span is empty.
    return {in_, in_ ? size_t(n_) : 0};
}

std::span<const std::complex<double>> RealFftBuffers::Out() const {
    return {static_cast<const std::complex<double>*>(out_), size_t(n_) / 2 + 1};
}

void RealFftBuffers::Run() {
    auto* out = static_cast<fftw_complex*>(out_);
    // Transforms In() into Out(), which holds n/2+1 complex bins.
    fftw_execute_dft_r2c(SharedRealPlan(n_, in_, out), in_, out);
}

// Frees the input early so a long block's input need not stay allocated while the output is read.
// Run must come before this call.
void RealFftBuffers::ReleaseIn() {
    fftw_free(in_);
    in_ = nullptr;
}

namespace {

// The shared in-place complex plans, one per length and direction.
fftw_plan SharedComplexPlan(int32_t n, bool inverse, fftw_complex* data) {
    // Keyed by length and direction; each plan transforms its data in place.
    static std::map<std::pair<int32_t, bool>, fftw_plan> plans;
    const std::lock_guard<std::mutex> guard(PlannerLock());
    fftw_plan& plan = plans[{n, inverse}];
    if (!plan) {
        plan =
            fftw_plan_dft_1d(n, data, data, inverse ? FFTW_BACKWARD : FFTW_FORWARD, FFTW_ESTIMATE);
    }
    return plan;
}

}  // namespace

ComplexFftBuffers::ComplexFftBuffers(int32_t n, bool inverse)
    : n_(std::max(n, 1)), inverse_(inverse) {
    data_ = fftw_alloc_complex(size_t(n_));
    if (!data_) throw std::bad_alloc();
    model::PreferLargePages(data_, size_t(n_) * sizeof(fftw_complex));
}

ComplexFftBuffers::~ComplexFftBuffers() {
    fftw_free(data_);
}

std::span<std::complex<double>> ComplexFftBuffers::In() {
    return {static_cast<std::complex<double>*>(data_), size_t(n_)};
}

std::span<const std::complex<double>> ComplexFftBuffers::Out() const {
    return {static_cast<const std::complex<double>*>(data_), size_t(n_)};
}

void ComplexFftBuffers::Run() {
    auto* data = static_cast<fftw_complex*>(data_);
    fftw_execute_dft(SharedComplexPlan(n_, inverse_, data), data, data);
}

namespace {

// The shared inverse real plans, one per length.
fftw_plan SharedRealInversePlan(int32_t n, fftw_complex* in, double* out) {
    static std::map<int32_t, fftw_plan> plans;
    const std::lock_guard<std::mutex> guard(PlannerLock());
    fftw_plan& plan = plans[n];
    if (!plan) plan = fftw_plan_dft_c2r_1d(n, in, out, FFTW_ESTIMATE);
    return plan;
}

}  // namespace

RealInverseFftBuffers::RealInverseFftBuffers(int32_t n) : n_(std::max(n, 1)) {
    in_ = fftw_alloc_complex(size_t(n_) / 2 + 1);
    out_ = fftw_alloc_real(size_t(n_));
    if (!in_ || !out_) {
        fftw_free(in_);
        fftw_free(out_);
        throw std::bad_alloc();
    }
}

RealInverseFftBuffers::~RealInverseFftBuffers() {
    fftw_free(in_);
    fftw_free(out_);
}

std::span<std::complex<double>> RealInverseFftBuffers::In() {
    return {static_cast<std::complex<double>*>(in_), size_t(n_) / 2 + 1};
}

std::span<const double> RealInverseFftBuffers::Out() const {
    return {out_, size_t(n_)};
}

void RealInverseFftBuffers::Run() {
    auto* in = static_cast<fftw_complex*>(in_);
    fftw_execute_dft_c2r(SharedRealInversePlan(n_, in, out_), in, out_);
}

int32_t FastFftLength(int32_t n) {
    // Returns the smallest length ≥ n with no prime factor above 7: 97 gives 98 (2·7²), and 1
    // gives 1.
    for (int32_t m = std::max(n, 1);; ++m) {
        int32_t r = m;
        for (const int32_t p : {2, 3, 5, 7}) {
            while (r % p == 0) r /= p;
        }
        if (r == 1) return m;
    }
}

struct ComplexFft::Impl {
    Plan p;
};

ComplexFft::ComplexFft() : impl_(std::make_unique<Impl>()) {}
ComplexFft::~ComplexFft() = default;

void ComplexFft::Forward(std::span<const double> re, std::span<const double> im,
                         std::span<double> outRe, std::span<double> outIm) {
    Plan& p = impl_->p;
    const auto n = int32_t(re.size());
    // ComplexFft keeps a plan of its own, made for its own buffers and rebuilt for a new length.
    // im must be at least as long as re, and both outputs must hold n values.
    if (p.n != n) {
        p.Reset();
        p.n = n;
        p.cin = fftw_alloc_complex(size_t(n));
        p.cout = fftw_alloc_complex(size_t(n));
        const std::lock_guard<std::mutex> guard(PlannerLock());
        p.plan = fftw_plan_dft_1d(n, p.cin, p.cout, FFTW_FORWARD, FFTW_ESTIMATE);
    }
    for (int32_t j = 0; j < n; ++j) {
        p.cin[j][0] = re[size_t(j)];
        p.cin[j][1] = im[size_t(j)];
    }
    fftw_execute(p.plan);
    for (int32_t k = 0; k < n; ++k) {
        outRe[size_t(k)] = p.cout[k][0];
        outIm[size_t(k)] = p.cout[k][1];
    }
}

struct Dct::Impl {
    Plan p;
    void Run(std::span<const double> in, std::span<double> out, bool inverse) {
        const auto n = int32_t(in.size());
        const int kind = inverse ? 1 : 0;
        // kind separates forward from inverse, so alternating directions replans every time.
        if (p.n != n || p.kind != kind) {
            p.Reset();
            p.n = n;
            p.kind = kind;
            p.in = fftw_alloc_real(size_t(n));
            p.out = fftw_alloc_real(size_t(n));
            const std::lock_guard<std::mutex> guard(PlannerLock());
            p.plan = fftw_plan_r2r_1d(n, p.in, p.out, inverse ? FFTW_REDFT01 : FFTW_REDFT10,
                                      FFTW_ESTIMATE);
        }
        // Orthonormal weights: √(1/n) for term 0 and √(2/n) for the others, so n = 4 gives 0.5 and
        // about 0.707. The forward halving removes FFTW's factor of 2.
        const double c0 = std::sqrt(1.0 / n), ck = std::sqrt(2.0 / n);
        if (inverse) {
            // REDFT01: y[j] = x[0] + 2 sum_k x[k] cos(...); undo the orthonormal weights.
            p.in[0] = in[0] * c0;
            for (int32_t k = 1; k < n; ++k) p.in[k] = in[size_t(k)] * ck / 2.0;
            fftw_execute(p.plan);
            std::copy(p.out, p.out + n, out.begin());
        } else {
            // REDFT10: y[k] = 2 sum_j x[j] cos(...).
            std::copy(in.begin(), in.end(), p.in);
            fftw_execute(p.plan);
            out[0] = p.out[0] * c0 / 2.0;
            for (int32_t k = 1; k < n; ++k) out[size_t(k)] = p.out[k] * ck / 2.0;
        }
    }
};

Dct::Dct() : impl_(std::make_unique<Impl>()) {}
Dct::~Dct() = default;

void Dct::Forward(std::span<const double> in, std::span<double> out) {
    impl_->Run(in, out, false);
}
void Dct::Inverse(std::span<const double> in, std::span<double> out) {
    impl_->Run(in, out, true);
}

}  // namespace mirel::spectral
