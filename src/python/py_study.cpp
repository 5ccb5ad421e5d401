#include "python/py_study.h"

#include <pybind11/stl.h>

#include <malloc.h>

#include <algorithm>
#include <cmath>

#include "core/config/apply_settings.h"
#include "core/config/config_files.h"
#include "core/files/load_request.h"
#include "core/files/loader.h"
#include "core/model/errors.h"
#include "core/summary/study.h"
#include "core/summary/summary.h"
#include "python/py_arguments.h"
#include "python/py_errors.h"
#include "python/py_settings.h"

namespace py = pybind11;

namespace mirel::python {

namespace {

std::vector<std::string> Paths(py::handle paths) {
    if (py::isinstance<py::str>(paths) || !py::isinstance<py::iterable>(paths))
        throw py::type_error("paths must be a list of file paths");
    std::vector<std::string> list;
    for (py::handle p : paths) list.push_back(PathText(p, "every path"));
    return list;
}

// None, a table file "name,T1,T2", or a dict of file name to (T1, T2).
summary::OcclusionTimes Occlusions(py::handle occlusions) {
    summary::OcclusionTimes times;
    if (occlusions.is_none()) return times;
    if (py::isinstance<py::dict>(occlusions)) {
        // Keyed by the file name without its folder, as in a table.
        for (const auto& [name, pair] : occlusions.cast<py::dict>()) {
            const std::string file = PathText(name, "an occlusion's file name");
            const auto t = pair.cast<std::pair<double, double>>();
            if (!std::isfinite(t.first) || !std::isfinite(t.second))
                throw SettingsFailure("occlusions: the times of " + file +
                                      " are not finite numbers.");
            times[std::filesystem::path(file).filename().string()] = t;
        }
        return times;
    }
    const std::string path = PathText(occlusions, "occlusions");
    try {
        return summary::ReadOcclusionTable(path);
    } catch (const Error& e) {
        throw SettingsFailure(std::string("occlusions ") + e.what());
    }
}

// A file loaded as the batch tool loads it without options, its notes left out.
int LoadPlain(session::Session& s, const std::string& file, const std::string& channel) {
    files::LoadRequest request;
    request.channel = channel;
    return files::LoadRecording(s.recording, s.staging, file, {},
                                files::ResolveLoadOptions(file, request));
}

config::ConfigStore Store(const py::dict& settings) {
    return StoreWith(config::FactorySettings(), settings);
}

// The analyses of "stats,fft,..." ("": every one); a ValueError names what is wrong.
summary::AnalysisList Analyses(const std::string& text) {
    if (text.empty()) return {};
    try {
        return summary::ParseAnalysisList(text);
    } catch (const Error& e) {
        throw py::value_error(std::string("analyses: ") + e.what());
    }
}

py::tuple SummaryCsv(py::handle paths, int jobs, py::handle occlusions, bool byPhase,
                     const py::dict& settings, const std::string& analyses,
                     const std::vector<std::string>& channels) {
    summary::StudyRequest request;
    request.channels = channels;
    request.analyses = Analyses(analyses);
    request.files = Paths(paths);
    request.jobs = jobs;
    request.occlusions = Occlusions(occlusions);
    request.byPhase = byPhase;
    const config::ConfigStore store = Store(settings);
    summary::StudyTable table;
    {
        py::gil_scoped_release free;
        table = summary::SummarizeStudy(store, request, &LoadPlain);
    }
    return py::make_tuple(summary::StudyCsv(table), table.failed);
}

std::vector<std::string> Header(bool byPhase, const py::dict& settings,
                                const std::string& analyses) {
    return summary::SummaryHeader(Store(settings), byPhase, Analyses(analyses));
}

std::vector<std::vector<std::string>> FileRows(py::handle path, py::handle occlusions, bool byPhase,
                                               const py::dict& settings, int threads,
                                               const std::string& analyses) {
    const std::string file = PathText(path, "path");
    const summary::AnalysisList list = Analyses(analyses);
    const summary::OcclusionTimes times = Occlusions(occlusions);
    const config::ConfigStore store = Store(settings);
    py::gil_scoped_release free;
    std::string error;
    return summary::SummarizeStudyFile(store, file, times, byPhase, &LoadPlain, error,
                                       std::max(0, threads), list);
}

// A Dask worker starts with a low malloc trim threshold (MALLOC_TRIM_THRESHOLD_), which
// also pins the mmap threshold at 128 KiB: every buffer of a run became a fresh mapping,
// zeroed page by page, and a file took five times as long. The worker keeps freed heap up
// to these sizes for the next file instead.
void KeepHeap() {
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

std::string Csv(const std::vector<std::string>& header,
                const std::vector<std::vector<std::string>>& rows) {
    return summary::StudyCsv({header, rows, 0});
}

}  // namespace

void BindStudy(py::module_& m) {
    m.def("_summary_csv", &SummaryCsv, py::arg("paths"), py::arg("jobs"), py::arg("occlusions"),
          py::arg("by_phase"), py::arg("settings"), py::arg("analyses") = "",
          py::arg("channels") = std::vector<std::string>(),
          "The study table of `paths` as the batch tool writes it, and the failed count.");
    m.def("_summary_header", &Header, py::arg("by_phase"), py::arg("settings"),
          py::arg("analyses") = "", "The study table's column names.");
    m.def("_summary_rows", &FileRows, py::arg("path"), py::arg("occlusions"), py::arg("by_phase"),
          py::arg("settings"), py::arg("threads") = 0, py::arg("analyses") = "",
          "The study table's rows of one file (a failure is a row with its message); its "
          "runs take `threads` threads (0: one per core).");
    m.def(
        "_study_order", [](py::handle paths) { return summary::Shard(Paths(paths), 1, 1); },
        py::arg("paths"), "The files in the order of the table's rows.");
    m.def("_keep_heap", &KeepHeap,
          "Lets a worker process keep freed memory for its next file (see mirel5.dask).");
    m.def("_csv", &Csv, py::arg("header"), py::arg("rows"), "A table as CSV text.");
}

}  // namespace mirel::python
