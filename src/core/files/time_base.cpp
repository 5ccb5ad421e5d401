#include "core/files/time_base.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/files/staged_recording.h"
#include "core/format/number_format.h"
#include "core/model/recording.h"

namespace mirel::files {

namespace {

// A grid longer than this many times the samples would mostly be invented values.
constexpr double kMaxGridGrowth = 10.0;

std::string Short(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}

}  // namespace

double SecondsPerUnit(const std::string& unit) {
    if (unit == "s" || unit == "sec") return 1.0;
    if (unit == "ms") return 1e-3;
    if (unit == "us" || unit == "\xC2\xB5s") return 1e-6;
    if (unit == "min") return 60.0;
    if (unit == "h") return 3600.0;
    return 0.0;
}

TimeSteps ExamineTimes(const std::vector<double>& times) {
    const size_t n = times.size();
    if (n < 2) throw DecodeError("a time vector needs at least two times.");
    std::vector<double> steps(n - 1);
    for (size_t i = 0; i < n; ++i) {
        if (!std::isfinite(times[i])) {
            throw DecodeError("time " + std::to_string(i + 1) + " is not a finite number.");
        }
        if (i > 0) {
            steps[i - 1] = times[i] - times[i - 1];
            if (!(steps[i - 1] > 0.0)) {
                throw DecodeError("the times do not increase at time " + std::to_string(i + 1) +
                                  " (" + format::FormatGeneral(times[i]) + " s after " +
                                  format::FormatGeneral(times[i - 1]) + " s).");
            }
        }
    }
    std::vector<double> sorted = steps;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    TimeSteps result;
    result.step = sorted[sorted.size() / 2];
    result.uniform = true;
    for (double s : steps) {
        if (std::abs(s - result.step) > 1e-3 * result.step) result.uniform = false;
        if (s >= 1.5 * result.step) ++result.gaps;
    }
    if (result.uniform) {
        result.step = (times.back() - times.front()) / double(n - 1);
    } else if ((times.back() - times.front()) / result.step + 1.0 >
               std::max(kMaxGridGrowth * double(n), 1000.0)) {
        throw DecodeError("the times leave gaps much longer than the recorded stretches: a " +
                          Short(result.step) + " s grid over " +
                          format::FormatGeneral(times.back() - times.front()) +
                          " s would be mostly interpolated values.");
    }
    if (!(float(result.step) > 0.0f)) throw DecodeError("the time steps are too small.");
    return result;
}

std::vector<float> ResampleUniform(const std::vector<double>& times,
                                   const std::vector<float>& values, double step) {
    const double span = times.back() - times.front();
    const double points = std::floor(span / step + 1e-6) + 1.0;
    if (points > double(model::kMaxSamples)) {
        throw DecodeError("the resampled recording would hold more than the " +
                          format::GroupThousands(model::kMaxSamples) +
                          " samples a recording can have.");
    }
    std::vector<float> out(static_cast<size_t>(points));
    size_t j = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = times.front() + double(i) * step;
        while (j + 2 < times.size() && times[j + 1] < t) ++j;
        const double t0 = times[j], t1 = times[j + 1];
        const double w = std::clamp((t - t0) / (t1 - t0), 0.0, 1.0);
        out[i] = static_cast<float>(values[j] + w * (double(values[j + 1]) - values[j]));
    }
    return out;
}

int64_t BridgeMissing(std::vector<float>& values) {
    const size_t n = values.size();
    size_t first = 0;
    while (first < n && std::isnan(values[first])) ++first;
    if (first == n) throw DecodeError("the channel holds no numbers.");
    int64_t bridged = int64_t(first);
    std::fill(values.begin(), values.begin() + std::ptrdiff_t(first), values[first]);
    size_t last = first;  // the last number seen
    for (size_t i = first + 1; i < n; ++i) {
        if (std::isnan(values[i])) continue;
        if (i > last + 1) {
            const float a = values[last], b = values[i];
            for (size_t k = last + 1; k < i; ++k) {
                values[k] = a + (b - a) * float(double(k - last) / double(i - last));
            }
            bridged += int64_t(i - last - 1);
        }
        last = i;
    }
    bridged += int64_t(n - 1 - last);
    std::fill(values.begin() + std::ptrdiff_t(last) + 1, values.end(), values[last]);
    return bridged;
}

void StageSeries(std::vector<float>& values, const std::vector<double>* times, double rate,
                 StagedRecording& out) {
    if (values.empty()) throw DecodeError("the channel holds no samples.");
    if (times && times->size() != values.size()) {
        throw DecodeError("the time vector holds " +
                          format::GroupThousands(int64_t(times->size())) + " times for " +
                          format::GroupThousands(int64_t(values.size())) + " values.");
    }
    if (const int64_t bridged = BridgeMissing(values); bridged > 0) {
        out.notes.push_back(
            format::GroupThousands(bridged) +
            (bridged == 1 ? " cell without a number was" : " cells without a number were") +
            " filled in by linear interpolation.");
    }
    for (float v : values) {
        if (!std::isfinite(v))
            throw DecodeError("the channel holds a value too large for a recording.");
    }
    if (times) {
        const TimeSteps steps = ExamineTimes(*times);
        out.samplePeriod = static_cast<float>(steps.step);
        if (steps.uniform) {
            out.samples.swap(values);
        } else {
            out.samples = ResampleUniform(*times, values, steps.step);
            out.notes.push_back(DescribeSteps(steps));
        }
    } else {
        if (!(rate > 0.0) || !std::isfinite(rate)) {
            throw DecodeError("the sampling rate must be a positive number of Hz.");
        }
        out.samplePeriod = static_cast<float>(1.0 / rate);
        out.samples.swap(values);
    }
    if (!(out.samplePeriod > 0.0f) || !std::isfinite(out.samplePeriod)) {
        throw DecodeError("the sampling interval is " +
                          std::string(out.samplePeriod > 0.0f ? "too long" : "too short") +
                          " for a recording.");
    }
}

std::string DescribeSteps(const TimeSteps& steps) {
    if (steps.uniform) return "The time steps are uniform: " + Short(steps.step) + " s.";
    return "The time steps are not uniform: resampled at " + Short(steps.step) + " s, " +
           std::to_string(steps.gaps) + (steps.gaps == 1 ? " gap" : " gaps") + " bridged.";
}

}  // namespace mirel::files
