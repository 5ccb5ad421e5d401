#include "core/flowmotion/artefact_search.h"

#include <algorithm>

namespace mirel::flowmotion {

std::vector<model::Event> FindArtefactStretches(const model::Recording& rec, int64_t first,
                                                int64_t last, const HampelSettings& settings) {
    std::vector<model::Event> stretches;
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, int64_t(rec.Samples.size()) - 1);
    if (last < first || !(rec.SamplePeriod > 0.0f)) return stretches;
    std::vector<double> y(rec.Samples.begin() + first, rec.Samples.begin() + last + 1);
    const double dt = double(rec.SamplePeriod);
    const HampelResult marked = RemoveArtefacts(y, dt, settings);
    const auto n = int64_t(marked.replaced.size());
    for (int64_t i = 0; i < n; ++i) {
        if (!marked.replaced[size_t(i)]) continue;
        int64_t j = i;
        while (j + 1 < n && marked.replaced[size_t(j + 1)]) ++j;
        // Sample k stands at (k + 1) dt.
        stretches.push_back({double(first + i + 1) * dt, double(first + j + 1) * dt,
                             model::EventKind::kExcluded, "artefact"});
        i = j;
    }
    return stretches;
}

}  // namespace mirel::flowmotion
