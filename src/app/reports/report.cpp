#include "app/reports/report.h"

namespace mirel::app::reports {

Report ExtractReportPages(const Report& input, int from, int to) {
    Report out = input;
    out.pages.clear();
    for (int i = 1; i <= int(input.pages.size()); ++i) {
        if (from == 0 || (from <= i && i <= to)) out.pages.push_back(input.pages[size_t(i - 1)]);
    }
    return out;
}

Report MergeReportFiles(const std::vector<Report>& inputs) {
    Report out;
    if (inputs.empty()) return out;
    out = inputs.front();
    out.pages.clear();
    for (const Report& r : inputs)
        out.pages.insert(out.pages.end(), r.pages.begin(), r.pages.end());
    return out;
}

Report PrintedPages(const Report& report, int from, int to, int copies) {
    const Report chosen = ExtractReportPages(report, from, to);
    return MergeReportFiles(std::vector<Report>(size_t(std::max(copies, 1)), chosen));
}

std::shared_ptr<QCustomPlot> Borrowed(QCustomPlot* chart) {
    return std::shared_ptr<QCustomPlot>(chart, [](QCustomPlot*) {});
}

void LabelPages(Report& report) {
    const int n = int(report.pages.size());
    for (int i = 0; i < n; ++i)
        report.pages[size_t(i)].label =
            n > 1 ? QStringLiteral("Page %1/%2").arg(i + 1).arg(n) : QString();
}

}  // namespace mirel::app::reports
