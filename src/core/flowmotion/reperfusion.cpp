#include "core/flowmotion/reperfusion.h"

#include <gsl/gsl_errno.h>
#include <gsl/gsl_multilarge_nlinear.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "core/format/number_format.h"
#include "core/model/errors.h"

namespace mirel::flowmotion {

namespace {

constexpr size_t kParameters = 4;  // a, b, c, d
constexpr size_t kMaxIterations = 500;
// b is bounded away from 0, where t / b has no value: (0, 600] s in practice.
constexpr double kShortestB = 1e-6;

// A parameter held inside [lo, hi]: v = lo + (hi - lo) (1 + sin u) / 2. The map is
// periodic, so a step past a bound turns back into the interval instead of stalling there.
struct Bound {
    double lo, hi;
    double Value(double u) const { return lo + (hi - lo) * 0.5 * (1.0 + std::sin(u)); }
    double Slope(double u) const { return (hi - lo) * 0.5 * std::cos(u); }
    double Free(double v) const { return std::asin(2.0 * (v - lo) / (hi - lo) - 1.0); }
};

struct Problem {
    std::span<const double> x;
    double dt;
    std::array<Bound, kParameters> bounds;

    std::array<double, kParameters> Values(const gsl_vector* u) const {
        std::array<double, kParameters> v{};
        for (size_t j = 0; j < kParameters; ++j) v[j] = bounds[j].Value(gsl_vector_get(u, j));
        return v;
    }
};

// g = exp(-(t/b)^c) and q = (t/b)^c at sample i.
void Shape(double t, double b, double c, double& g, double& q) {
    q = t > 0 ? std::pow(t / b, c) : 0.0;
    g = std::exp(-q);
}

int Residuals(const gsl_vector* u, void* params, gsl_vector* f) {
    const auto& p = *static_cast<const Problem*>(params);
    const auto [a, b, c, d] = p.Values(u);
    for (size_t i = 0; i < p.x.size(); ++i) {
        double g, q;
        Shape(double(i) * p.dt, b, c, g, q);
        gsl_vector_set(f, i, a * g + d - p.x[i]);
    }
    return GSL_SUCCESS;
}

// v = J u or J^T u, and J^T J when asked, one Jacobian row at a time.
int Jacobian(CBLAS_TRANSPOSE_t trans, const gsl_vector* u, const gsl_vector* in, void* params,
             gsl_vector* out, gsl_matrix* jtj) {
    const auto& p = *static_cast<const Problem*>(params);
    const auto [a, b, c, d] = p.Values(u);
    std::array<double, kParameters> slope{};
    for (size_t j = 0; j < kParameters; ++j) slope[j] = p.bounds[j].Slope(gsl_vector_get(u, j));
    std::array<double, kParameters> acc{};
    std::array<double, kParameters * kParameters> normal{};
    for (size_t i = 0; i < p.x.size(); ++i) {
        const double t = double(i) * p.dt;
        double g, q;
        Shape(t, b, c, g, q);
        const double logRatio = t > 0 ? std::log(t / b) : 0.0;
        const std::array<double, kParameters> row = {g * slope[0], a * g * c * q / b * slope[1],
                                                     -a * g * q * logRatio * slope[2], slope[3]};
        if (trans == CblasNoTrans) {
            double v = 0;
            for (size_t j = 0; j < kParameters; ++j) v += row[j] * gsl_vector_get(in, j);
            gsl_vector_set(out, i, v);
        } else {
            const double w = gsl_vector_get(in, i);
            for (size_t j = 0; j < kParameters; ++j) acc[j] += row[j] * w;
        }
        if (jtj) {
            for (size_t j = 0; j < kParameters; ++j) {
                for (size_t k = 0; k <= j; ++k) normal[j * kParameters + k] += row[j] * row[k];
            }
        }
    }
    if (trans != CblasNoTrans) {
        for (size_t j = 0; j < kParameters; ++j) gsl_vector_set(out, j, acc[j]);
    }
    if (jtj) {
        for (size_t j = 0; j < kParameters; ++j) {
            for (size_t k = 0; k <= j; ++k) {
                gsl_matrix_set(jtj, j, k, normal[j * kParameters + k]);
                gsl_matrix_set(jtj, k, j, normal[j * kParameters + k]);
            }
        }
    }
    return GSL_SUCCESS;
}

struct WorkspaceFree {
    void operator()(gsl_multilarge_nlinear_workspace* w) const { gsl_multilarge_nlinear_free(w); }
};
struct VectorFree {
    void operator()(gsl_vector* v) const { gsl_vector_free(v); }
};

}  // namespace

ReperfusionStart DefaultReperfusionStart(double x0) {
    return {0.1 * x0, 100.0, 1.5, 0.1 * x0};
}

double ReperfusionModel(const ReperfusionFit& fit, double t) {
    double g, q;
    Shape(t, fit.b, fit.c, g, q);
    return fit.a * g + fit.d;
}

const char* ReperfusionParameterName(size_t k) {
    static constexpr const char* kNames[kParameters] = {"a", "b", "c", "d"};
    return kNames[std::min(k, kParameters - 1)];
}

std::string ReperfusionParameterUnit(size_t k, const std::string& unit) {
    return k == 1 ? "s" : k == 2 ? "" : unit;
}

ReperfusionFit FitReperfusion(std::span<const double> x, double dt, const std::string& unit) {
    if (x.size() < kParameters * 2) {
        throw Error("The range is too short for the reperfusion model.");
    }
    const double x0 = x.front();
    if (!(x0 > 0)) {
        throw Error("The first sample of the range (" + format::FormatGeneral(x0) + " " + unit +
                    ") is not positive: the reperfusion model is bounded by it; choose "
                    "the mean or none.");
    }
    // GSL's default handler aborts the program; its errors come back as status values.
    gsl_set_error_handler_off();

    Problem problem{
        x, dt, {{{-10 * x0, 10 * x0}, {kShortestB, 600.0}, {0.0, 4.0}, {-10 * x0, 10 * x0}}}};
    const ReperfusionStart start = DefaultReperfusionStart(x0);
    std::unique_ptr<gsl_vector, VectorFree> u(gsl_vector_alloc(kParameters));
    const std::array<double, kParameters> startValues = {start.a, start.b, start.c, start.d};
    for (size_t j = 0; j < kParameters; ++j)
        gsl_vector_set(u.get(), j, problem.bounds[j].Free(startValues[j]));

    gsl_multilarge_nlinear_fdf fdf{};
    fdf.f = Residuals;
    fdf.df = Jacobian;
    fdf.fvv = nullptr;
    fdf.n = x.size();
    fdf.p = kParameters;
    fdf.params = &problem;
    gsl_multilarge_nlinear_parameters parameters = gsl_multilarge_nlinear_default_parameters();
    std::unique_ptr<gsl_multilarge_nlinear_workspace, WorkspaceFree> w(gsl_multilarge_nlinear_alloc(
        gsl_multilarge_nlinear_trust, &parameters, x.size(), kParameters));
    if (!w) throw Error("Not enough memory for the reperfusion model fit.");

    int status = gsl_multilarge_nlinear_init(u.get(), &fdf, w.get());
    int info = 0;
    if (status == GSL_SUCCESS) {
        status = gsl_multilarge_nlinear_driver(kMaxIterations, 1e-10, 1e-10, 0.0, nullptr, nullptr,
                                               &info, w.get());
    }
    const gsl_vector* at = gsl_multilarge_nlinear_position(w.get());
    const auto [a, b, c, d] = problem.Values(at);
    ReperfusionFit fit{a, b, c, d, 0.0, int(gsl_multilarge_nlinear_niter(w.get()))};
    if (status != GSL_SUCCESS || !std::isfinite(a + b + c + d)) {
        throw Error(std::string("The reperfusion model fit did not converge (") +
                    gsl_strerror(status) + " after " + std::to_string(fit.iterations) +
                    " iterations): choose the mean or none.");
    }
    double mean = 0;
    for (const double v : x) mean += v;
    mean /= double(x.size());
    double residual = 0, total = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double e = x[i] - ReperfusionModel(fit, double(i) * dt);
        residual += e * e;
        total += (x[i] - mean) * (x[i] - mean);
    }
    fit.r2 = total > 0 ? 1.0 - residual / total : 0.0;
    const std::array<double, kParameters> values = {a, b, c, d};
    for (size_t j = 0; j < kParameters && fit.atBound < 0; ++j) {
        const Bound& bound = problem.bounds[j];
        const double tolerance = 1e-6 * (bound.hi - bound.lo);
        const bool low = values[j] - bound.lo <= tolerance;
        if (low || bound.hi - values[j] <= tolerance) {
            fit.atBound = int(j);
            fit.atUpperBound = !low;
        }
    }
    return fit;
}

void RequireUsableFit(const ReperfusionFit& fit, double minR2, const std::string& unit) {
    const std::array<double, kParameters> values = {fit.a, fit.b, fit.c, fit.d};
    // "a = 50 PU": a parameter with its unit.
    const auto parameter = [&](size_t k) {
        const std::string u = ReperfusionParameterUnit(k, unit);
        return std::string(ReperfusionParameterName(k)) + " = " + format::FormatGeneral(values[k]) +
               (u.empty() ? "" : " " + u);
    };
    std::string numbers = "R² = " + format::FormatFixed(fit.r2, 3);
    for (size_t k = 0; k < kParameters; ++k) numbers += ", " + parameter(k);
    std::string why;
    if (fit.r2 < minR2) {
        why = "fits too poorly (" + numbers + "; the least R² is " + format::FormatGeneral(minR2) +
              ")";
    } else if (fit.atBound >= 0) {
        why = "ends on a bound, " + parameter(size_t(fit.atBound)) +
              (fit.atUpperBound ? " (its upper bound)" : " (its lower bound)") + " (" + numbers +
              ")";
    } else if (!(fit.d > 0)) {
        why =
            "has a level d that is not positive (" + numbers + "); the normalisation divides by it";
    } else {
        return;
    }
    throw Error("The reperfusion model " + why +
                ": it does not normalise this range. Choose the mean normalisation or none.");
}

}  // namespace mirel::flowmotion
