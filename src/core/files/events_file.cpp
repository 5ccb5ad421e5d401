/*
 * Reads and writes a recording's events as CSV text. Writing builds the header and one CRLF-ended
 * record per event in EventsCsv, then hands the whole text to WriteFileAtomically. Reading returns
 * nullopt when no sidecar exists. Otherwise it reads at most kMaxEventsFileBytes of the file, and
 * ParseEventsCsv splits it into records and checks the header. EventFromFields then turns each
 * later record into an event, and the first bad record stops the parse with a FileError naming
 * that record's line. Events that ClipEventsToRecording reports against the duration are named in
 * a note.
 */
#include "core/files/events_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/files/atomic_write.h"
#include "core/files/csv_records.h"
#include "core/format/number_format.h"
#include "core/model/errors.h"

namespace mirel::files {

namespace {

// Parses one time field. Spaces are trimmed from both ends, but tabs are not, and from_chars must
// then consume the entire rest. So " 1.5 " gives 1.5, while "1.5s", "", "+1" (from_chars takes no
// plus sign) and "inf" (parsed but not finite) all give nullopt.
std::optional<double> Number(const std::string& text) {
    double v = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin < end && *begin == ' ') ++begin;
    while (end > begin && end[-1] == ' ') --end;
    const auto [ptr, ec] = std::from_chars(begin, end, v);
    if (ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

std::filesystem::path EventsSidecarPath(const std::filesystem::path& recording) {
    return SidecarPath(recording, ".events.csv");
}

std::string EventsCsv(const std::vector<model::Event>& events) {
    // Whether the channel column appears is decided once for the whole file. If a single event
    // names a channel, every record gets a fifth field, and it is empty for events of every
    // channel.
    const bool channels = std::any_of(events.begin(), events.end(),
                                      [](const model::Event& e) { return !e.channel.empty(); });
    std::string text = std::string(kEventsHeader);
    if (channels) text += "," + std::string(kEventsChannelColumn);
    text += "\r\n";
    for (const model::Event& e : events) {
        // A mark without an end writes an empty second field, which EventFromFields reads back as
        // no end. The label goes through CsvField so that commas, quotes and line breaks survive
        // the round trip.
        text += format::FormatMicro(e.start) + "," + (e.end ? format::FormatMicro(*e.end) : "") +
                "," + model::EventKindName(e.kind) + "," + CsvField(e.label);
        if (channels) text += "," + CsvField(e.channel);
        text += "\r\n";
    }
    return text;
}

std::optional<model::Event> EventFromFields(const std::string& start, const std::string& end,
                                            const std::string& kind, const std::string& label,
                                            std::string& why) {
    model::Event e;
    const auto first = Number(start);
    if (!first) {
        why = "the start \"" + start + "\" is not a number.";
        return std::nullopt;
    }
    e.start = *first;
    // An empty end field means the event has no end. Whether that is allowed is only checked after
    // the kind is known, since only marks may lack one.
    if (!end.empty()) {
        const auto last = Number(end);
        if (!last) {
            why = "the end \"" + end + "\" is not a number.";
            return std::nullopt;
        }
        // An end equal to the start passes, giving a stretch of zero length; only a strictly
        // earlier end is refused.
        if (*last < e.start) {
            why = "the end lies before the start.";
            return std::nullopt;
        }
        e.end = *last;
    }
    const auto parsedKind = model::ParseEventKind(kind);
    if (!parsedKind) {
        why = "the kind \"" + kind + "\" is none of mark, phase and excluded.";
        return std::nullopt;
    }
    e.kind = *parsedKind;
    // This check has to follow the kind parse because the rule depends on the kind. For example,
    // "2,,phase,x" parses its numbers but is refused here.
    if (e.kind != model::EventKind::kMark && !e.end) {
        why = std::string("a ") + model::EventKindName(e.kind) + " needs an end.";
        return std::nullopt;
    }
    e.label = label;
    return e;
}

std::vector<model::Event> ParseEventsCsv(std::string_view text, const std::filesystem::path& file,
                                         double duration, std::vector<std::string>& notes) {
    // The byte order mark is removed before splitting, otherwise the first header field would not
    // compare equal to "start_s".
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a UTF-8 byte order mark
    const std::vector<CsvRecord> records = SplitCsvRecords(text, file);
    const auto refuse = [&file](int line, const std::string& why) {
        return FileError(file, "line " + std::to_string(line) + ": " + why);
    };
    // The header alone fixes the field count. For example, "start_s,end_s,kind,label,channel"
    // means 5 fields per record and the four-column header means 4. The check rejoins the first
    // four fields with commas and compares them with kEventsHeader.
    const bool channels = !records.empty() && records[0].fields.size() == 5 &&
                          records[0].fields[4] == kEventsChannelColumn;
    if (records.empty() || records[0].fields.size() != (channels ? 5u : 4u) ||
        records[0].fields[0] + "," + records[0].fields[1] + "," + records[0].fields[2] + "," +
                records[0].fields[3] !=
            kEventsHeader) {
        throw refuse(1, "the header is not \"" + std::string(kEventsHeader) + "\" (with \"," +
                            std::string(kEventsChannelColumn) +
                            "\" after it for events of one "
                            "channel).");
    }
    const size_t count = channels ? 5 : 4;
    std::vector<model::Event> events;
    for (size_t r = 1; r < records.size(); ++r) {
        const CsvRecord& rec = records[r];
        // Every data record must have exactly as many fields as the header, so a label with an
        // unquoted comma is refused here with its line number.
        if (rec.fields.size() != count) {
            throw refuse(rec.line, std::to_string(rec.fields.size()) + " fields, not " +
                                       std::to_string(count) + " (start_s, end_s, kind, label" +
                                       (channels ? ", channel)." : ")."));
        }
        std::string why;
        std::optional<model::Event> parsed =
            EventFromFields(rec.fields[0], rec.fields[1], rec.fields[2], rec.fields[3], why);
        if (!parsed) throw refuse(rec.line, why);
        if (channels) parsed->channel = rec.fields[4];
        events.push_back(std::move(*parsed));
    }
    // The returned list is `events`; the `clipped` result is only used to build the note.
    const std::vector<model::Event> clipped = model::ClipEventsToRecording(events, duration);
    if (!clipped.empty())
        notes.push_back(model::ClippedEventsNote(file.filename().string(), clipped, duration));
    return events;
}

std::vector<model::Event> ReadEventsFile(const std::filesystem::path& file, double duration,
                                         std::vector<std::string>& notes) {
    return ParseEventsCsv(ReadSmallFile(file, kMaxEventsFileBytes, "an events file"), file,
                          duration, notes);
}

std::optional<std::vector<model::Event>> ReadEventsSidecar(const std::filesystem::path& recording,
                                                           double duration,
                                                           std::vector<std::string>& notes) {
    const std::filesystem::path sidecar = EventsSidecarPath(recording);
    std::error_code ec;
    if (!std::filesystem::exists(sidecar, ec)) return std::nullopt;
    return ReadEventsFile(sidecar, duration, notes);
}

void WriteEventsSidecar(const std::filesystem::path& recording,
                        const std::vector<model::Event>& events) {
    WriteFileAtomically(EventsSidecarPath(recording), EventsCsv(events));
}

}  // namespace mirel::files
