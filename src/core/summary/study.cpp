/*
 * Builds a study table from many recordings. SummarizeStudy sorts the request's files and lets a
 * pool of worker threads claim them one at a time through a shared counter. Each file is
 * summarised by SummarizeStudyFile, either directly or once per requested channel through
 * ChannelRows. Each file's rows go into a slot of their own, so the table keeps path order
 * whatever order the workers finish in. Occlusion times come from a CSV table keyed by bare file
 * name; the table is written out as CSV or as JSON lines.
 */
#include "core/summary/study.h"

#include "core/model/channels.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "core/files/byte_source.h"
#include "core/model/errors.h"
#include "core/summary/summary.h"

namespace mirel::summary {

OcclusionTimes ReadOcclusionTable(const std::string& path) {
    OcclusionTimes times;
    try {
        // A path that is missing or not a regular file becomes an Error prefixed with the table's
        // path, like the parse errors below.
        files::RequireRegularFile(path);
    } catch (const FileError& e) {
        throw Error(path + ": " + e.reason());
    }
    std::ifstream in(path);
    if (!in) throw Error(path + ": the table cannot be read.");
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Drops the CR of a CRLF line end so it does not end up in the second time.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto fields = CsvFields(line);
        // Lines with fewer than three fields, blank lines included, are passed over without
        // complaint; extra fields are ignored.
        if (fields.size() < 3) continue;
        try {
            // Keyed by the bare file name, so a row for a/rec.txt also matches b/rec.txt; a later
            // line with the same name overwrites an earlier one. std::stod throws when a time does
            // not begin with a number.
            times[std::filesystem::path(fields[0]).filename().string()] = {std::stod(fields[1]),
                                                                           std::stod(fields[2])};
        } catch (const std::exception&) {
            if (number > 1) {  // the first line may be a header
                throw Error(path + ": line " + std::to_string(number) +
                            " does not hold a name and two times.");
            }
        }
    }
    return times;
}

std::optional<std::pair<double, double>> OcclusionOf(const OcclusionTimes& times,
                                                     const std::string& file) {
    // Only the file name is compared, as in ReadOcclusionTable, so recordings with one name in
    // different folders share their times.
    const auto it = times.find(std::filesystem::path(file).filename().string());
    if (it == times.end()) return std::nullopt;
    return it->second;
}

std::vector<std::vector<std::string>> SummarizeStudyFile(
    const config::ConfigStore& store, const std::string& file, const OcclusionTimes& occlusions,
    bool byPhase, const StudyLoad& load, std::string& error, int threads,
    const AnalysisList& analyses, const std::string& channel) {
    const auto times = OcclusionOf(occlusions, file);
    // Binds file and channel so the summary functions, which take a one-argument loader, call the
    // study's loader with them.
    const auto loadFile = [&](session::Session& s) { return load(s, file, channel); };
    // By phase there is one row per phase; otherwise the single row is wrapped so both modes
    // return a list of rows.
    if (byPhase) return SummarizePhases(store, file, loadFile, times, error, threads, analyses);
    return {SummarizeFile(store, file, loadFile, times, error, threads, analyses)};
}

namespace {

// The rows of one file, for each channel of the request: its name and unit after the file.
std::vector<std::vector<std::string>> ChannelRows(const config::ConfigStore& store,
                                                  const StudyRequest& request,
                                                  const std::string& file, const StudyLoad& load,
                                                  std::string& error, int threads) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& channel : request.channels) {
        std::string name = channel, unit, failure;
        // Wraps the loader to read the analysed channel's name and unit once the load has chosen
        // it; if the load throws, the name stays the requested text and the unit stays empty.
        const StudyLoad named = [&](session::Session& s, const std::string& f,
                                    const std::string& c) {
            const int format = load(s, f, c);
            const model::Recording& rec = s.recording;
            name = rec.Channels[size_t(rec.AnalysedChannel)].Name;
            unit = model::DisplayUnit(rec.Unit);
            return format;
        };
        for (auto& row : SummarizeStudyFile(store, file, request.occlusions, request.byPhase, named,
                                            failure, threads, request.analyses, channel)) {
            // Puts name and unit at positions 1 and 2, matching the "channel" and "unit" columns
            // SummarizeStudy inserts after "file".
            row.insert(row.begin() + 1, {name, unit});
            rows.push_back(std::move(row));
        }
        // Keeps only the first failing channel's message as the file's error, so a file with
        // several failing channels counts once in failed.
        if (!failure.empty() && error.empty()) error = failure;
    }
    return rows;
}

}  // namespace

StudyTable SummarizeStudy(const config::ConfigStore& store, const StudyRequest& request,
                          const StudyLoad& load, const StudyProgress& progress) {
    StudyTable table;
    table.header = SummaryHeader(store, request.byPhase, request.analyses);
    const bool perChannel = !request.channels.empty();
    if (perChannel) table.header.insert(table.header.begin() + 1, {"channel", "unit"});
    // With index 1 and count 1, Shard returns every file sorted by path, which fixes the row
    // order.
    const std::vector<std::string> files = Shard(request.files, 1, 1);
    std::vector<std::vector<std::vector<std::string>>> rows(files.size());
    // Index of the next unclaimed file, shared by all workers; each post-increment hands out a
    // distinct index, so no file is summarised twice.
    std::atomic<size_t> next{0};
    std::atomic<int> failed{0};
    std::mutex told;
    const int jobs = std::clamp(request.jobs, 1, 64);
    // With 16 hardware threads and 4 jobs, each file's runs get 4 threads; if hardware_concurrency
    // reports 0, each gets 1.
    const int threads = std::max(1, int(std::thread::hardware_concurrency()) / jobs);
    const auto work = [&] {
        for (size_t i = next++; i < files.size(); i = next++) {
            std::string error;
            if (perChannel) {
                rows[i] = ChannelRows(store, request, files[i], load, error, threads);
            } else {
                rows[i] = SummarizeStudyFile(store, files[i], request.occlusions, request.byPhase,
                                             load, error, threads, request.analyses);
            }
            // Counts files, not rows: a failed file adds one even if it had several phases or
            // channels.
            if (!error.empty()) ++failed;
            if (progress) {
                // The callback runs on worker threads; the mutex keeps its calls from overlapping.
                const std::lock_guard<std::mutex> guard(told);
                progress(i, files.size(), files[i], error);
            }
        }
    };
    std::vector<std::thread> workers;
    // Starts jobs - 1 extra threads; the calling thread works as the last job.
    for (int j = 1; j < jobs; ++j) workers.emplace_back(work);
    work();
    // Every worker must be joined before rows is read, since the workers write into it.
    for (std::thread& t : workers) t.join();
    for (auto& fileRows : rows) {
        for (auto& row : fileRows) table.rows.push_back(std::move(row));
    }
    table.failed = failed.load();
    return table;
}

std::string StudyCsv(const StudyTable& table) {
    // Header first, then each row; CsvLine ends every line with CR LF.
    std::string text = CsvLine(table.header);
    for (const auto& row : table.rows) text += CsvLine(row);
    return text;
}

std::string StudyJson(const StudyTable& table) {
    std::string text;
    // No header line: each row becomes one object keyed by the header names.
    for (const auto& row : table.rows) text += JsonLine(table.header, row);
    return text;
}

}  // namespace mirel::summary
