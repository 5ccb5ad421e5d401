#include "core/files/csv_records.h"

#include <fstream>
#include <sstream>

#include "core/format/number_format.h"
#include "core/model/errors.h"

namespace mirel::files {

std::string CsvField(const std::string& text) {
    const bool quote = text.find_first_of(",\"\r\n") != std::string::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) return text;
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::vector<CsvRecord> SplitCsvRecords(std::string_view text, const std::filesystem::path& file) {
    std::vector<CsvRecord> records;
    CsvRecord current{1, {""}};
    int line = 1;
    bool quoted = false, any = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    current.fields.back() += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == '\n') ++line;
                current.fields.back() += c;
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
            any = true;
        } else if (c == ',') {
            current.fields.emplace_back();
            any = true;
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            if (any || current.fields.size() > 1 || !current.fields[0].empty())
                records.push_back(std::move(current));
            ++line;
            current = CsvRecord{line, {""}};
            any = false;
        } else {
            current.fields.back() += c;
            any = true;
        }
    }
    if (quoted) {
        throw FileError(file, "line " + std::to_string(current.line) + ": a quote is not closed.");
    }
    if (any || current.fields.size() > 1 || !current.fields[0].empty())
        records.push_back(std::move(current));
    return records;
}

std::filesystem::path SidecarPath(const std::filesystem::path& recording, std::string_view suffix) {
    std::filesystem::path p = recording;
    p += suffix;
    return p;
}

std::string ReadSmallFile(const std::filesystem::path& file, std::uintmax_t most,
                          const std::string& kind) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) throw FileError(file, "cannot be read (" + ec.message() + ").");
    if (size > most) {
        throw FileError(file, "is " + format::GroupThousands(int64_t(size)) + " bytes; " + kind +
                                  " holds at most " +
                                  (most % (1u << 20) == 0 ? std::to_string(most >> 20) + " MiB."
                                                          : std::to_string(most >> 10) + " KiB."));
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) throw FileError(file, "cannot be read.");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace mirel::files
