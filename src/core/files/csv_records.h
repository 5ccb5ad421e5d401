#pragma once
// Comma-separated records as the program's sidecar files and small tables hold them (RFC
// 4180): fields quoted when they hold a comma, a quote or a line break, quotes doubled
// inside; and reading such a file whole.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace mirel::files {

// A text as one CSV field: quoted when it holds a comma, a quote, a line break or spaces at
// its ends.
std::string CsvField(const std::string& text);

struct CsvRecord {
    int line = 0;  // the physical line it starts on, from 1
    std::vector<std::string> fields;
};

// Splits the text into records of fields, quotes honoured, blank lines passed over; throws
// FileError naming `file` and the line of a quote that is not closed.
std::vector<CsvRecord> SplitCsvRecords(std::string_view text, const std::filesystem::path& file);

// The sidecar of `recording` named by `suffix`: NAME.EXT followed by it (".events.csv").
std::filesystem::path SidecarPath(const std::filesystem::path& recording, std::string_view suffix);

// The text of a small file: throws FileError naming it when it cannot be read or holds more
// than `most` bytes ("is 2,000,000 bytes; `kind` holds at most 1 MiB.").
std::string ReadSmallFile(const std::filesystem::path& file, std::uintmax_t most,
                          const std::string& kind);

}  // namespace mirel::files
