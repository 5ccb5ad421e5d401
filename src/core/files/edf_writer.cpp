/*
 * Writes the analysed range of a recording as an EDF+ file through a caller's chunk writer.
 * WriteEdfPlus first picks a data record length that gives every channel a whole number of samples
 * (EdfRecordLength), then builds one Signal per exported channel, with physical bounds rounded to
 * eight-character header numbers (EdfNumberField) and a linear map onto 16-bit values. Events
 * become annotation texts keyed by the record their onset falls in. The header, 256 bytes for the
 * file and for each signal, goes out first, then the records, each holding every signal's samples
 * followed by the annotation signal, in pieces of about 1 MiB. The returned notes tell of channels
 * left out or padded.
 */
#include "core/files/edf_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>

#include "core/format/number_format.h"
#include "core/model/errors.h"
#include "core/model/range_info.h"

namespace mirel::files {

namespace {

// The signed 16-bit range, giving 65,535 steps between the physical minimum and maximum.
constexpr int32_t kDigitalMin = -32768;
constexpr int32_t kDigitalMax = 32767;
constexpr double kLongestRecord = 60.0;

// Whether x is a whole number, to the precision of float sampling intervals.
bool Whole(double x) {
    // The tolerance grows with x: 1e-6 below 1, 1e-3 at 1000. So 0.02 / 0.004, computed as
    // 5.000000000000001, counts as whole.
    return std::abs(x - std::nearbyint(x)) < 1e-6 * std::max(1.0, x);
}

// A fixed-point text without trailing zeros ("12.5", "3").
std::string Trimmed(double value, int decimals) {
    // With 6 decimals, 12.5 gives "12.500000", then "12.5"; 3 gives "3.000000", "3.", then "3";
    // -0.0000001 gives "-0" and so "0".
    std::string text = format::FormatFixed(value, decimals);
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
    }
    return text == "-0" ? "0" : text;
}

// Header text: printable ASCII, "°" as "deg" and "µ" as "u" (units), other characters '?'.
std::string Ascii(const std::string& text) {
    // Printable bytes pass; the two-byte sequences named above are replaced; the first byte of any
    // other multibyte character, or a control byte, becomes one '?', while continuation bytes and
    // byte 127 are dropped, so "é" becomes "?".
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 32 && c < 127) {
            out += char(c);
        } else if (c == 0xC2 && i + 1 < text.size() && (text[i + 1] == '\xB0')) {
            out += "deg";
            ++i;
        } else if ((c == 0xC2 && i + 1 < text.size() && text[i + 1] == '\xB5') ||
                   (c == 0xCE && i + 1 < text.size() && text[i + 1] == '\xBC')) {
            out += 'u';
            ++i;
        } else if (c >= 0xC0 || c < 32) {
            out += '?';  // a character's continuation bytes are passed over
        }
    }
    return out;
}

// Cut or padded with spaces to exactly `width`: "mV" in 8 becomes "mV" and six spaces.
void Field(std::string& header, const std::string& text, size_t width) {
    std::string field = text.substr(0, width);
    field.resize(width, ' ');
    header += field;
}

// Annotation text: the separators of the format and other control characters as spaces.
std::string AnnotationText(const std::string& label) {
    // Control bytes, including the annotation separators and NUL, become spaces, so a label cannot
    // end or split an annotation.
    std::string out = label;
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    }
    return out;
}

// One exported signal: the samples it has in the range and how they are stored.
struct Signal {
    std::string label, unit, prefilter;
    // A view into the recording's own sample arrays; it is valid only while `rec` lives.
    std::span<const float> samples;
    // Samples in one data record, stored for every record.
    int64_t perRecord = 0;
    // The physical bounds exactly as written in the header; offset and scale are derived from
    // these texts.
    std::string minText, maxText;
    double offset = 0.0, scale = 1.0;  // digital = round((v - min) * scale) + kDigitalMin
};

// A record of 1 s at a period of 0.004 s gives perRecord 250. The bounds are parsed back from
// their header texts so the digital map matches what a reader derives: with bounds 0 and 10, scale
// is 6553.5 and a value of 5 maps to lround(32767.5) - 32768 = 0.
Signal MakeSignal(const std::string& name, const std::string& unit, std::span<const float> samples,
                  double period, double record) {
    Signal s;
    s.label = Ascii(name);
    s.unit = Ascii(unit);
    s.samples = samples;
    s.perRecord = std::llround(record / period);
    const auto bad =
        std::find_if(samples.begin(), samples.end(), [](float v) { return !std::isfinite(v); });
    if (bad != samples.end()) {
        // The position in the message counts from 1.
        throw Error("sample " + std::to_string(bad - samples.begin() + 1) + " of the channel \"" +
                    name + "\" is not a finite number, so the recording cannot be saved as EDF+.");
    }
    const auto [lo, hi] = std::minmax_element(samples.begin(), samples.end());
    s.minText = EdfNumberField(*lo, false);
    s.maxText = EdfNumberField(*hi, true);
    double low = std::strtod(s.minText.c_str(), nullptr);
    double high = std::strtod(s.maxText.c_str(), nullptr);
    // A constant channel gets a maximum one unit above its minimum, so the scale stays finite.
    if (!(high > low)) {  // a constant channel
        s.maxText = EdfNumberField(low + 1.0, true);
        high = std::strtod(s.maxText.c_str(), nullptr);
    }
    s.offset = low;
    s.scale = double(kDigitalMax - kDigitalMin) / (high - low);
    return s;
}

}  // namespace

// Candidates are the multiples of the longest period up to 60 s that every period divides into a
// whole number of samples. Periods 0.004 and 0.01 s give 0.02, 0.04, … s; for a 10.5 s range the
// first candidate of at least 1 s that divides it is 1.5 s (7 records).
std::optional<double> EdfRecordLength(std::span<const double> periods, double seconds) {
    if (periods.empty()) return std::nullopt;
    const double base = *std::max_element(periods.begin(), periods.end());
    std::vector<double> common;
    for (int64_t j = 1; double(j) * base <= kLongestRecord + 1e-9; ++j) {
        const double record = double(j) * base;
        if (std::all_of(periods.begin(), periods.end(),
                        [&](double p) { return Whole(record / p); })) {
            common.push_back(record);
        }
    }
    if (common.empty()) return std::nullopt;
    const auto divides = [&](double record) { return Whole(seconds / record); };
    // Preference order: the shortest candidate of at least 1 s that divides the range; else the
    // longest between 0.1 and 1 s that does; else the shortest of at least 1 s; else the longest
    // candidate.
    for (double record : common) {
        if (record >= 1.0 - 1e-9 && divides(record)) return record;
    }
    for (auto it = common.rbegin(); it != common.rend(); ++it) {
        if (*it < 1.0 && *it >= 0.1 - 1e-9 && divides(*it)) return *it;
    }
    for (double record : common) {
        if (record >= 1.0 - 1e-9) return record;
    }
    return common.back();
}

// Tries 6 decimals down to 0, rounding down for a minimum or up for a maximum, and returns the
// first text of at most 8 characters: 123.4567891 rounded up gives "123.4568". It throws only when
// even 0 decimals are too wide, as for 1e8.
std::string EdfNumberField(double value, bool up) {
    for (int decimals = 6; decimals >= 0; --decimals) {
        const double scale = std::pow(10.0, decimals);
        double rounded = (up ? std::ceil(value * scale) : std::floor(value * scale)) / scale;
        std::string text = Trimmed(rounded, decimals);
        // The text read back must still bound the value.
        const double back = std::strtod(text.c_str(), nullptr);
        // The division by `scale` can land the text on the wrong side of the value; one unit of
        // the last decimal puts it back outside.
        if (up ? back < value : back > value) {
            rounded += (up ? 1.0 : -1.0) / scale;
            text = Trimmed(rounded, decimals);
        }
        if (text.size() <= 8) return text;
    }
    throw Error("the value " + format::FormatGeneral(value) +
                " does not fit the 8 characters an EDF+ header gives it.");
}

// The range is clipped to the recording's samples, and `from` is its start on the recording's time
// axis.
std::vector<std::string> WriteEdfPlus(const model::Recording& rec, const ChunkWriter& write) {
    std::vector<std::string> notes;
    const int32_t first = std::max(rec.RangeFirst, 0);
    const int32_t last = std::min(rec.RangeLast, rec.SampleCount - 1);
    if (last < first)
        throw Error("the analysed range holds no samples, so there is nothing to save.");
    const double period = double(rec.SamplePeriod);
    const double from = double(first) * period;  // the file's time 0 on the recording's axis
    const double seconds = double(last - first + 1) * period;

    std::vector<double> periods;
    for (size_t k = 0; k < rec.Channels.size(); ++k) {
        // The analysed channel is taken at the recording's period, not its channel's own.
        periods.push_back(int32_t(k) == rec.AnalysedChannel ? period
                                                            : double(rec.Channels[k].SamplePeriod));
    }
    if (periods.empty()) periods.push_back(period);
    const std::optional<double> record = EdfRecordLength(periods, seconds);
    if (!record) {
        throw Error(
            "the channels' sampling intervals share no data record of up to 60 s, which "
            "EDF+ needs; export the channels apart.");
    }
    const std::string recordText = Trimmed(*record, 6).substr(0, 8);
    // The small tolerance keeps rounding noise from adding a record; a last partial record (10 s
    // in 3 s records gives 4) is padded.
    const auto records = int64_t(std::ceil(seconds / *record - 1e-6));

    std::vector<Signal> signals;
    const std::span<const float> analysed(rec.Samples.data() + first, size_t(last - first + 1));
    if (rec.Channels.empty()) {
        signals.push_back(MakeSignal("Perfusion", rec.Unit, analysed, period, *record));
    }
    for (size_t k = 0; k < rec.Channels.size(); ++k) {
        const model::Channel& c = rec.Channels[k];
        if (int32_t(k) == rec.AnalysedChannel) {
            signals.push_back(MakeSignal(c.Name, rec.Unit, analysed, period, *record));
            signals.back().prefilter = model::FilterText(rec);
            continue;
        }
        const double p = double(c.SamplePeriod);
        // The range's times are mapped onto this channel's indices and clamped to its length: from
        // 2 s at 0.01 s gives start 200, and 10 s gives count 1000, unless fewer samples remain.
        const auto start = std::min<int64_t>(std::llround(from / p), int64_t(c.Samples.size()));
        const auto count =
            std::min<int64_t>(std::llround(seconds / p), int64_t(c.Samples.size()) - start);
        if (count <= 0) {
            notes.push_back("The channel \"" + c.Name +
                            "\" has no samples in the range and is left out.");
            continue;
        }
        signals.push_back(MakeSignal(
            c.Name, c.Unit, std::span<const float>(c.Samples).subspan(size_t(start), size_t(count)),
            p, *record));
    }
    for (const Signal& s : signals) {
        const int64_t stored = s.perRecord * records;
        if (int64_t(s.samples.size()) < stored) {
            // The number of samples times this signal's own period is the time at which the
            // channel ends.
            const double ends = double(s.samples.size()) * (*record / double(s.perRecord));
            notes.push_back("The channel \"" + s.label + "\" ends at " +
                            format::FormatGeneral(ends) + " s of the " +
                            format::FormatGeneral(double(records) * *record) +
                            " s the file holds; its last value completes it.");
        }
    }

    // The events in the range, each in the record its onset falls in.
    std::map<int64_t, std::string> annotations;
    // Events that overlap the range are kept; the onset is clipped to the range's start and the
    // duration is measured from it, so an event from 1 to 3 s in a range from 2 s becomes "+0"
    // lasting 1 s.
    for (const model::Event& e : rec.Events) {
        const double start = std::max(e.start, from);
        const double end = e.end.value_or(e.start);
        if (e.start > from + seconds || end < from) continue;
        std::string text = "+" + Trimmed(start - from, 6);
        if (e.end) text += "\x15" + Trimmed(std::min(end, from + seconds) - start, 6);
        std::string label = AnnotationText(e.label);
        if (e.kind == model::EventKind::kExcluded) {
            label = label.empty() ? "excluded" : "excluded: " + label;
        } else if (label.empty()) {
            label = model::EventKindName(e.kind);
        }
        text += "\x14" + label + "\x14" + '\0';
        // Clamping puts an onset exactly at the range's end into the last record.
        const int64_t r = std::clamp<int64_t>(int64_t((start - from) / *record), 0, records - 1);
        annotations[r] += text;
    }
    // Every record's annotations open with its own onset and an empty label, the time-keeping
    // annotation.
    const auto timeKeeping = [&](int64_t r) {
        return "+" + Trimmed(double(r) * *record, 6) + "\x14\x14" + '\0';
    };
    // The annotation signal's size per record is the longest of all records' texts, rounded up to
    // two-byte samples; shorter ones are padded with NUL.
    size_t annotationBytes = timeKeeping(records - 1).size();
    for (const auto& [r, text] : annotations)
        annotationBytes = std::max(annotationBytes, timeKeeping(r).size() + text.size());
    const int64_t annotationSamples = int64_t((annotationBytes + 1) / 2);

    // The header: the file's fields, then each field for every signal in turn.
    const size_t ns = signals.size() + 1;
    std::string header;
    Field(header, "0", 8);
    Field(header, "X X X X", 80);
    Field(header, "Startdate X X X X", 80);
    Field(header, "01.01.85", 8);
    Field(header, "00.00.00", 8);
    // A file with two channels plus annotations has 3 signals and a header of 1024 bytes.
    Field(header, std::to_string(256 * (ns + 1)), 8);
    Field(header, "EDF+C", 44);
    Field(header, std::to_string(records), 8);
    Field(header, recordText, 8);
    Field(header, std::to_string(ns), 4);
    // Writes one field for every signal and then for the annotation signal, so the header is
    // grouped by field, not by signal.
    const auto each = [&](size_t width, auto text, const std::string& annotation) {
        for (const Signal& s : signals) Field(header, text(s), width);
        Field(header, annotation, width);
    };
    each(
        16, [](const Signal& s) { return s.label; }, "EDF Annotations");
    each(
        80, [](const Signal&) { return std::string(); }, "");
    each(
        8, [](const Signal& s) { return s.unit; }, "");
    each(
        8, [](const Signal& s) { return s.minText; }, "-1");
    each(
        8, [](const Signal& s) { return s.maxText; }, "1");
    each(
        8, [](const Signal&) { return std::to_string(kDigitalMin); }, std::to_string(kDigitalMin));
    each(
        8, [](const Signal&) { return std::to_string(kDigitalMax); }, std::to_string(kDigitalMax));
    each(
        80, [](const Signal& s) { return s.prefilter; }, "");
    each(
        8, [](const Signal& s) { return std::to_string(s.perRecord); },
        std::to_string(annotationSamples));
    each(
        32, [](const Signal&) { return std::string(); }, "");
    write(header);

    constexpr size_t kPiece = 1 << 20;
    std::string bytes;
    bytes.reserve(kPiece + 4096);
    // Two's complement, low byte first: -2 becomes 0xFFFE, written as FE then FF.
    const auto put = [&bytes](int32_t digital) {
        const auto v = static_cast<uint16_t>(static_cast<int16_t>(digital));
        bytes += char(v & 0xFF);
        bytes += char(v >> 8);
    };
    for (int64_t r = 0; r < records; ++r) {
        for (const Signal& s : signals) {
            const auto n = int64_t(s.samples.size());
            for (int64_t i = r * s.perRecord, end = i + s.perRecord; i < end; ++i) {
                // Indices past the end repeat the last sample, the padding the notes report.
                const float v = s.samples[size_t(std::min(i, n - 1))];
                put(std::clamp<int32_t>(
                    int32_t(std::lround((double(v) - s.offset) * s.scale)) + kDigitalMin,
                    kDigitalMin, kDigitalMax));
            }
        }
        std::string tal = timeKeeping(r);
        if (const auto it = annotations.find(r); it != annotations.end()) tal += it->second;
        tal.resize(size_t(annotationSamples) * 2, '\0');
        bytes += tal;
        // The buffer goes out whenever it reaches 1 MiB; the rest follows the loop.
        if (bytes.size() >= kPiece) {
            write(bytes);
            bytes.clear();
        }
    }
    write(bytes);
    return notes;
}

}  // namespace mirel::files
