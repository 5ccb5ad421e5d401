/*
 * Turns the bytes of EDF+ and BDF+ annotation signals into events. ReadEdfAnnotations reads each
 * record's annotation-signal bytes from the file and hands them to ParseAnnotationRecord. That
 * function walks the annotation lists, checks each onset and duration with ParseTime, and records
 * either an event or a refusal. The onset of the first usable first list of a record is kept
 * across records in firstOnset, and every later event time is measured from it, so records must be
 * parsed in file order. Refuse names only the first few refused items in notes, and
 * ReadEdfAnnotations adds one closing note that counts the rest.
 */
#include "decoder/edf_annotations.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>

#include "core/format/code_page.h"
#include "core/format/number_format.h"

namespace mirel::files {

namespace {

constexpr char kDurationMark = '\x15';
constexpr char kTextEnd = '\x14';
// Notes name this many refused annotations; the rest are counted.
constexpr size_t kNamedRefusals = 3;

// Annotation signals are found by label alone, and the comparison is exact, so the label must
// already be trimmed of its padding spaces.
bool IsAnnotationLabel(const std::string& label) {
    return label == "EDF Annotations" || label == "BDF Annotations";
}

// A time as the format writes it: digits with an optional fraction, after a sign when
// `signed_` (onsets need one, durations have none). Anything else ("1e300", "-5" as a
// duration, " 5") is no time.
std::optional<double> ParseTime(std::string_view text, bool signed_) {
    std::string_view digits = text;
    if (signed_) {
        if (digits.empty() || (digits.front() != '+' && digits.front() != '-')) return std::nullopt;
        digits.remove_prefix(1);
    }
    // Checking the characters first rejects forms that from_chars would otherwise accept, such as
    // exponents: "1.5" passes with two digits and one point, while "1e3" stops at the e.
    size_t points = 0, count = 0;
    for (const char c : digits) {
        if (c == '.') {
            ++points;
        } else if (c >= '0' && c <= '9') {
            ++count;
        } else {
            return std::nullopt;
        }
    }
    if (count == 0 || points > 1) return std::nullopt;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || ptr != digits.data() + digits.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    // For a signed time the sign was stripped before parsing, so it is put back here: "-2.5"
    // parses as 2.5 and returns -2.5.
    return text.front() == '-' ? -value : value;
}

// Every refusal is counted, but a note is stored only while the count is at most kNamedRefusals;
// the fourth and later refusals are left to the summary note.
void Refuse(EdfAnnotations& out, int64_t record, const std::string& why) {
    if (++out.refused <= kNamedRefusals)
        out.notes.push_back("Annotations, record " + std::to_string(record) + ": " + why);
}

}  // namespace

bool HasAnnotationSignal(const EdfLayout& layout) {
    for (const EdfSignal& s : layout.signals) {
        if (IsAnnotationLabel(s.label)) return true;
    }
    return false;
}

void ParseAnnotationRecord(std::string_view bytes, int64_t record,
                           std::optional<double>& firstOnset, EdfAnnotations& out) {
    bool firstList = true;
    size_t at = 0;
    while (at < bytes.size()) {
        if (bytes[at] == '\0') {  // the filling after the last list
            ++at;
            continue;
        }
        const size_t headEnd = bytes.find(kTextEnd, at);
        // A zero byte before the onset's end means the list ends inside its own head, so no onset
        // can be trusted and the rest of the record is given up.
        if (headEnd == std::string_view::npos || bytes.find('\0', at) < headEnd) {
            Refuse(out, record,
                   "an annotation list without its onset's end; the rest of the "
                   "record is left out.");
            return;
        }
        const std::string_view head = bytes.substr(at, headEnd - at);
        const size_t mark = head.find(kDurationMark);
        const std::string_view onsetText = head.substr(0, mark);
        const std::optional<double> onset = ParseTime(onsetText, true);
        std::optional<double> duration;
        // A list with a bad onset or duration is still walked to its end. This counts its texts in
        // found, refuses each one by name, and finds where the next list begins.
        bool usable = onset.has_value();
        std::string why =
            "its onset \"" + format::PrintableExcerpt(std::string(onsetText), 24) + "\" is no time";
        if (usable && mark != std::string_view::npos) {
            const std::string_view durationText = head.substr(mark + 1);
            duration = ParseTime(durationText, false);
            usable = duration.has_value();
            why = "its duration \"" + format::PrintableExcerpt(std::string(durationText), 24) +
                  "\" is no length";
        }
        // The texts: each ends with 20, the list with 0.
        size_t pos = headEnd + 1;
        bool closed = false;
        while (pos < bytes.size()) {
            if (bytes[pos] == '\0') {
                closed = true;
                ++pos;
                break;
            }
            // The explicit length keeps the zero byte in the search set; built from the literal
            // alone, the view would stop at that zero and look only for kTextEnd.
            const size_t end = bytes.find_first_of(std::string_view("\x14\0", 2), pos);
            if (end == std::string_view::npos || bytes[end] == '\0') break;  // unterminated
            const std::string text(bytes.substr(pos, end - pos));
            pos = end + 1;
            if (text.empty()) continue;  // the time-keeping list's empty text
            ++out.found;
            if (!usable) {
                Refuse(out, record,
                       "the annotation \"" + format::PrintableExcerpt(text, 40) +
                           "\" is left out: " + why + ".");
                continue;
            }
            // Times are relative to firstOnset: with a first onset of +100 and an annotation at
            // +102.5, start is 2.5. Before firstOnset is known, the onset is used as written.
            const double start = *onset - firstOnset.value_or(0.0);
            // A zero duration makes a mark, just as a missing duration does; only a positive one
            // gives a phase with an end.
            if (duration && *duration > 0) {
                out.events.push_back({start, start + *duration, model::EventKind::kPhase, text});
            } else {
                out.events.push_back({start, std::nullopt, model::EventKind::kMark, text});
            }
        }
        if (!closed) {
            Refuse(out, record,
                   "an annotation without its end (byte 20 or 0); the rest of the "
                   "record is left out.");
            return;
        }
        // The first list of a record keeps its time; the first record's is the time of the
        // first sample.
        if (firstList && usable && !firstOnset) firstOnset = *onset;
        firstList = false;
        at = pos;
    }
}

EdfAnnotations ReadEdfAnnotations(const std::filesystem::path& file, const EdfLayout& layout) {
    EdfAnnotations out;
    std::ifstream in(file, std::ios::binary);
    std::optional<double> firstOnset;
    std::string bytes;
    for (int64_t r = 0; r < layout.records && in; ++r) {
        for (const EdfSignal& s : layout.signals) {
            if (!IsAnnotationLabel(s.label)) continue;
            // Each read covers one signal's share of record r, which is perRecord samples of
            // SampleBytes each, found at the signal's offset within that record after the header.
            bytes.resize(size_t(s.perRecord * layout.SampleBytes()));
            in.seekg(std::streamoff(layout.headerBytes + r * layout.recordBytes + s.offset));
            // A short read ends this record's signal loop, and the failed stream then ends the
            // record loop too, so a truncated file yields the annotations found before its end.
            if (!in.read(bytes.data(), std::streamsize(bytes.size()))) break;
            ParseAnnotationRecord(bytes, r + 1, firstOnset, out);
        }
    }
    // With 10 refusals, three were named by Refuse and this note reports the other 7.
    if (out.refused > kNamedRefusals) {
        out.notes.push_back(
            "Annotations: " + format::GroupThousands(int64_t(out.refused - kNamedRefusals)) +
            " more were left out for the same kinds of reasons.");
    }
    return out;
}

}  // namespace mirel::files
