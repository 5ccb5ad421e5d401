#pragma once
// Class counts of the analysis range over classes of width w, the fitted Gauss curve and
// the distribution statistics. Classes are half-open, [centre - w/2, centre + w/2); the
// counting is one pass over the samples with exactly that rule.

#include <string>
#include <vector>

#include "core/model/recording.h"

namespace mirel::statistics {

inline constexpr int kMaxClasses = 4999;

struct HistogramResult {
    double classInterval = 0;
    double classLower = 0;          // centre of the first class
    double classUpper = 0;          // stepping limit of the classes
    int classCount = 0;             // N
    std::vector<double> centres;    // 0..N
    std::vector<double> rawCounts;  // 0..N-1
    std::vector<double> counts;     // fractions of all counted samples
    double n = 0;
    double mean = 0, SD = 0, SE = 0, uncertainty = 0;
    double mode = 0, median = 0;
    double dispersion = 0, skewness = 0, kurtosis = 0;
    double gaussPeak = 0, top = 0, variabilityIndex = 0;
    std::vector<std::pair<double, double>> gauss;  // 200 points
};

// The class range of the time diagram's Y scale.
void ClassRange(const model::Recording& rec, double& minimum, double& maximum);

// Number of classes the range and interval call for (without building them).
// With the automatic scale the classes reach the class holding the maximum.
long long ClassesNeeded(double minimum, double maximum, double w, bool autoScale);

// The lower edge of class k as files and tables show it: 0 for the class centred on 0,
// else the true edge.
double ClassLowerEdge(const HistogramResult& h, int k);

// Computes the histogram of the range. Throws mirel::Error when it would need more than
// 4999 classes or w is not positive.
HistogramResult ComputeHistogram(const model::Recording& rec, double w, double median);

}  // namespace mirel::statistics
