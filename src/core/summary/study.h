#pragma once
// A study table of many recordings: the files in path order, summarised a few at a time on
// threads of their own, one row per file (or per phase of each file). The batch tool and
// the Python module build their tables with it, so both give the same rows.

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/config/config_store.h"
#include "core/session/session.h"
#include "core/summary/summary.h"

namespace mirel::summary {

// Occlusion times T1, T2 (s) by file name without its folder.
using OcclusionTimes = std::map<std::string, std::pair<double, double>>;

// The times of a table "name,T1,T2" (the first line may be a header). Throws Error naming
// the table and the line that holds no name and two times.
OcclusionTimes ReadOcclusionTable(const std::string& path);

// The times of `file` in the table, if it names the file.
std::optional<std::pair<double, double>> OcclusionOf(const OcclusionTimes& times,
                                                     const std::string& file);

struct StudyRequest {
    std::vector<std::string> files;  // the rows come in the order of their paths
    int jobs = 1;                    // files summarised at once (1..64)
    OcclusionTimes occlusions;
    bool byPhase = false;
    AnalysisList analyses;  // the analyses whose columns the table holds; empty: every one
    // One row per file and channel named here (by name or number from 1), with the columns
    // "channel" and "unit" after "file"; empty: the channel the load chooses, and no such
    // columns.
    std::vector<std::string> channels;
};

struct StudyTable {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
    int failed = 0;  // files that could not be summarised
};

// Loads a file into a session with the settings of the store and returns its input format;
// `channel` names the channel to analyse ("": the load's own choice).
using StudyLoad = std::function<int(session::Session& session, const std::string& file,
                                    const std::string& channel)>;
// Told each file as it is finished (one call at a time): its position in path order, the
// number of files and the message of its failure ("" when it was summarised).
using StudyProgress = std::function<void(size_t index, size_t count, const std::string& file,
                                         const std::string& error)>;

// The table of the request's files with the settings of `store`. Each file's runs share
// the cores with the other jobs: one per core divided among them.
StudyTable SummarizeStudy(const config::ConfigStore& store, const StudyRequest& request,
                          const StudyLoad& load, const StudyProgress& progress = {});

// The rows of one file: one, or one per phase; `error` gets the failure's message. Its runs
// take `threads` threads (0: one per core).
std::vector<std::vector<std::string>> SummarizeStudyFile(
    const config::ConfigStore& store, const std::string& file, const OcclusionTimes& occlusions,
    bool byPhase, const StudyLoad& load, std::string& error, int threads = 0,
    const AnalysisList& analyses = {}, const std::string& channel = {});

// The table as CSV (header first) or as JSON lines.
std::string StudyCsv(const StudyTable& table);
std::string StudyJson(const StudyTable& table);

}  // namespace mirel::summary
