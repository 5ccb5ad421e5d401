#pragma once
// One row per recording for studies of many recordings: the summary columns of every
// analysis in the table of analyses (the occlusion response only when its
// times are known), from the same runs as the windows and their result files. Values that
// cannot be computed are empty cells.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/config/settings.h"
#include "core/session/session.h"

namespace mirel::summary {

// The analyses a table holds: subcommands of the table of analyses that have study-table
// columns, in table order; empty: every one.
using AnalysisList = std::vector<std::string>;

// The list of "stats,fft,..." in table order, each once; throws Error naming an analysis
// that is unknown or has no study-table columns.
AnalysisList ParseAnalysisList(const std::string& text);

// The column names, units in the names ("mean_PU", "lf_hf_fft"), of the analyses held; the
// enabled bands of `store` give a group of columns each for both spectra. The occlusion
// response's columns are there when it is held, filled where its times are known. A table
// by phase has the phase's label, start and end after the file.
std::vector<std::string> SummaryHeader(const config::ConfigStore& store, bool byPhase = false,
                                       const AnalysisList& analyses = {});

// The cells of a loaded recording over its range, in header order (without phase columns).
// The occlusion response runs with `occlusion` when given, else with the recording's
// "occlusion" phase when it has one. Runs that can use several threads take `threads`
// (0: one per core).
std::vector<std::string> SummaryCells(const session::Session& session, const std::string& file,
                                      int format,
                                      const std::optional<std::pair<double, double>>& occlusion,
                                      int threads = 0, const AnalysisList& analyses = {});

// Loads `file` into a session of its own with the settings of `store` (`load` reads it,
// with whatever range or filter the caller wants, and returns the input format it read)
// and returns its cells; a failure gives the error row and its message in `error`.
std::vector<std::string> SummarizeFile(const config::ConfigStore& store, const std::string& file,
                                       const std::function<int(session::Session&)>& load,
                                       const std::optional<std::pair<double, double>>& occlusion,
                                       std::string& error, int threads = 0,
                                       const AnalysisList& analyses = {});

// As SummarizeFile, one row per phase of the recording (in the order of their starts), each
// over that phase. A recording without phases gives one row saying so in its last cell; a
// failed load gives the error row and its message in `error`.
std::vector<std::vector<std::string>> SummarizePhases(
    const config::ConfigStore& store, const std::string& file,
    const std::function<int(session::Session&)>& load,
    const std::optional<std::pair<double, double>>& occlusion, std::string& error, int threads = 0,
    const AnalysisList& analyses = {});

// The row of a recording that failed: its name and the message in the last column.
std::vector<std::string> ErrorCells(size_t columns, const std::string& file,
                                    const std::string& message);

// "phase", "phase_start_s", "phase_end_s": the columns a table by phase adds after the file.
const std::vector<std::string>& PhaseColumns();

// The columns that hold the settings a row's values rest on: the analyses held, then the
// segment length, FFT window, ... as each analysis's row declares them: who reads the table
// later sees them on every row, and shards of other settings do not merge.
std::vector<std::string> SettingColumns();

// One CSV line (RFC 4180: fields with a comma, quote or line break quoted, quotes
// doubled), ended by CR LF.
std::string CsvLine(const std::vector<std::string>& cells);
// Splits one CSV line (without its line end) into fields.
std::vector<std::string> CsvFields(const std::string& line);
// The records of a CSV text (RFC 4180: a quoted field may hold line breaks), each with the
// line it starts on (from 1). Empty lines are passed over. Throws Error for a quote that is
// never closed, naming its line.
struct CsvRecord {
    int64_t line = 0;
    std::vector<std::string> fields;
};
std::vector<CsvRecord> CsvRecords(std::string_view text);
// One JSON object per line: header names as keys, numbers as numbers, empty cells as null.
std::string JsonLine(const std::vector<std::string>& header, const std::vector<std::string>& cells);

// The files of shard `index` of `count` (from 1): every count-th file from the index-th,
// the files sorted by path.
std::vector<std::string> Shard(std::vector<std::string> files, int index, int count);

}  // namespace mirel::summary
