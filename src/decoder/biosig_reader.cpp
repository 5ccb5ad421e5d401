#include "decoder/biosig_reader.h"

#include <biosig.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/files/time_base.h"
#include "core/format/number_format.h"
#include "core/model/recording.h"
#include "decoder/edf_annotations.h"
#include "decoder/edf_layout.h"

namespace mirel::files {

namespace {

// Records read per call, so that progress moves and the buffer stays small: at most 256
// records and, for long records, about a million values.
constexpr size_t kRecordsPerRead = 256;
constexpr size_t kValuesPerRead = size_t(1) << 20;
// The library reads every signal at the least common multiple of their samples per record;
// beyond this a record is no longer something to read at once.
constexpr size_t kLongestRecord = size_t(1) << 24;

// The library's header parsing keeps state in globals: one file at a time.
std::mutex& LibraryLock() {
    static std::mutex lock;
    return lock;
}

struct HeaderCloser {
    void operator()(HDRTYPE* hdr) const {
        sclose(hdr);
        destructHDR(hdr);
    }
};
using Header = std::unique_ptr<HDRTYPE, HeaderCloser>;

// A little-endian unsigned number of `bytes` bytes at `at`.
uint64_t LittleEndian(const std::string& bytes, size_t at, size_t count) {
    uint64_t value = 0;
    for (size_t i = count; i-- > 0;) value = value << 8 | uint8_t(bytes[at + i]);
    return value;
}

// GDF 1.x and 2.x: the version, the header length (in bytes for 1.x, in 256-byte blocks for
// 2.x) and the number of signals must agree with each other and with the file's size.
void CheckGdfHeader(const std::string& header, size_t got, const std::filesystem::path& file) {
    const auto damaged = DecodeError("its GDF header is damaged.");
    if (got < 256) throw damaged;
    const char major = header[4];
    if ((major != '1' && major != '2') || header[5] != '.' || !std::isdigit(uint8_t(header[6]))) {
        throw damaged;
    }
    const uint64_t signals = LittleEndian(header, 252, major == '1' ? 4 : 2);
    const uint64_t headerBytes =
        major == '1' ? LittleEndian(header, 184, 8) : LittleEndian(header, 184, 2) * 256;
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || signals < 1 || signals > 4096 || headerBytes < 256 * (signals + 1) ||
        headerBytes > size) {
        throw damaged;
    }
}

// The library reads many formats and trusts their headers; only GDF files and EDF or BDF
// files whose header keeps the format's rules (printable ASCII, sizes that agree, usable
// numbers) are handed to it. Throws DecodeError otherwise.
void CheckHeader(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string header(256, '\0');
    in.read(header.data(), 256);
    const auto got = size_t(in.gcount());
    if (got >= 4 && header.starts_with("GDF ")) {
        CheckGdfHeader(header, got, file);
        return;
    }
    const std::string version = header.substr(0, 8);
    if (got < 256 || (version != "0       " && version != "\xff"
                                                          "BIOSEMI")) {
        throw DecodeError("it is not an EDF, BDF or GDF file.");
    }
    const double signals = EdfHeaderNumber(header, 252, 4);
    const double headerBytes = EdfHeaderNumber(header, 184, 8);
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    const auto damaged = [](const std::string& what) {
        return DecodeError("its EDF/BDF header is damaged (" + what + ").");
    };
    if (!(signals >= 1 && signals <= 4096) || signals != std::floor(signals) ||
        headerBytes != 256 * (signals + 1) || ec || size < uint64_t(headerBytes)) {
        throw damaged("signal count, header size or file size do not agree");
    }
    const auto ns = size_t(signals);
    header.resize(size_t(headerBytes));
    in.read(header.data() + 256, std::streamsize(header.size() - 256));
    for (size_t i = 1; i < header.size(); ++i) {
        if (header[i] < 32 || header[i] > 126) throw damaged("a character that is not ASCII");
    }
    if (!(EdfHeaderNumber(header, 244, 8) > 0.0)) throw damaged("no record duration");
    // Per signal: physical minimum, maximum, digital minimum, maximum and samples per record.
    const size_t at = 256 + ns * (16 + 80 + 8);
    double recordBytes = 0.0;
    for (size_t k = 0; k < ns; ++k) {
        const double physMin = EdfHeaderNumber(header, at + k * 8, 8);
        const double physMax = EdfHeaderNumber(header, at + (ns + k) * 8, 8);
        const double digMin = EdfHeaderNumber(header, at + (2 * ns + k) * 8, 8);
        const double digMax = EdfHeaderNumber(header, at + (3 * ns + k) * 8, 8);
        const double perRecord = EdfHeaderNumber(header, at + 4 * ns * 8 + ns * 80 + k * 8, 8);
        if (!(physMin != physMax) || !(digMin < digMax) || !(perRecord >= 1.0) ||
            perRecord != std::floor(perRecord) || perRecord > 1e7) {
            throw damaged("the ranges or sample count of signal " + std::to_string(k + 1));
        }
        recordBytes += perRecord * (version[0] == '0' ? 2.0 : 3.0);
    }
    // The data must hold the records the header announces (-1: as many as there are).
    const double records = EdfHeaderNumber(header, 236, 8);
    const double present = std::floor(double(size - uint64_t(headerBytes)) / recordBytes);
    if (records == -1.0 ? present < 1.0 : !(records >= 1.0) || records != std::floor(records)) {
        throw damaged("no data records");
    }
    if (records > present) {
        throw DecodeError("the data end after record " + format::FormatGeneral(present) +
                          " of the " + format::FormatGeneral(records) + " the header announces.");
    }
    // The library looks for another format's signature in the first kilobytes before it
    // takes a file for EDF, and then reads it as that format.
    std::string start(4096, '\0');
    in.clear();
    in.seekg(0);
    in.read(start.data(), std::streamsize(start.size()));
    start.resize(size_t(in.gcount()));
    if (start.find("ALPHA-TRACE-MEDICAL") != std::string::npos) {
        throw DecodeError("it carries the signature of another format (Alpha Trace) as well.");
    }
}

Header Open(const std::filesystem::path& file) {
    CheckHeader(file);
    HDRTYPE* hdr = sopen(file.c_str(), "r", nullptr);
    if (hdr == nullptr) throw DecodeError("the biosignal library cannot open it.");
    Header header(hdr);
    if (biosig_check_error(hdr)) {
        char* message = biosig_get_errormsg(hdr);
        std::string reason = message ? message : "";
        std::free(message);
        // "ERROR BIOSIG4C++ SOPEN(read): Dataformat not known." gives "Dataformat not known".
        if (const size_t colon = reason.rfind("): "); colon != std::string::npos) {
            reason.erase(0, colon + 3);
        }
        while (!reason.empty() &&
               (reason.back() == '\n' || reason.back() == ' ' || reason.back() == '.')) {
            reason.pop_back();
        }
        throw DecodeError("it cannot be read as a biosignal file" +
                          (reason.empty() ? std::string(".") : " (" + reason + ")."));
    }
    return header;
}

std::string Trimmed(const char* text) {
    std::string s = text ? text : "";
    const size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string()
                                      : s.substr(first, s.find_last_not_of(' ') + 1 - first);
}

// The signals the library offers (annotation channels are off from the start).
std::vector<size_t> Signals(HDRTYPE* hdr) {
    std::vector<size_t> signals;
    for (size_t k = 0; k < hdr->NS; ++k) {
        if (hdr->CHANNEL[k].OnOff) signals.push_back(k);
    }
    return signals;
}

// The physical dimension fields of an EDF or BDF header, one per signal in the file's
// order; empty for other files.
std::vector<std::string> HeaderUnits(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    char head[256] = {};
    if (!in.read(head, sizeof head)) return {};
    const std::string_view version(head, 8);
    if (version != "0       " && version !=
                                     "\xff"
                                     "BIOSEMI")
        return {};
    const int count = std::atoi(std::string(head + 252, 4).c_str());
    if (count <= 0 || count > 4096) return {};
    std::vector<char> fields(size_t(count) * 8);
    in.seekg(256 + std::streamoff(count) * 96);
    if (!in.read(fields.data(), std::streamsize(fields.size()))) return {};
    std::vector<std::string> units;
    for (int k = 0; k < count; ++k) {
        units.push_back(Trimmed(std::string(fields.data() + 8 * k, 8).c_str()));
    }
    return units;
}

// The unit of signal `index` of the file's channel list. The library names units it does not
// know (such as "PU") "?": an EDF or BDF header gives the text as written, others none.
std::string UnitOf(HDRTYPE* hdr, const std::vector<std::string>& headerUnits, size_t index) {
    const std::string unit = Trimmed(biosig_channel_get_physdim(&hdr->CHANNEL[index]));
    if (unit != "?") return unit;
    return headerUnits.size() == hdr->NS ? headerUnits[index] : std::string();
}

double RateOf(HDRTYPE* hdr, const CHANNEL_TYPE* channel) {
    return hdr->SPR == 0 ? 0.0 : hdr->SampleRate * double(channel->SPR) / double(hdr->SPR);
}

// The signals of an opened file as channels.
ImportCatalogue CatalogueOf(HDRTYPE* hdr, const std::filesystem::path& file) {
    ImportCatalogue catalogue;
    const size_t records = biosig_get_number_of_records(hdr);
    const std::vector<std::string> headerUnits = HeaderUnits(file);
    for (const size_t k : Signals(hdr)) {
        CHANNEL_TYPE* channel = &hdr->CHANNEL[k];
        // A damaged header can claim more records than any count holds.
        int64_t samples = 0;
        if (records > size_t(INT64_MAX) ||
            __builtin_mul_overflow(int64_t(records), int64_t(channel->SPR), &samples)) {
            throw DecodeError("the header claims more samples than a file can hold.");
        }
        catalogue.channels.push_back({Trimmed(biosig_channel_get_label(channel)),
                                      UnitOf(hdr, headerUnits, k), RateOf(hdr, channel), samples});
    }
    if (catalogue.channels.empty()) throw DecodeError("the file holds no signals.");
    return catalogue;
}

// The file's event table (the GDF event table and the like) as the events of `out`:
// one with a duration is a phase, one without a mark; times count from the first sample. A
// table of starts and ends (type bit 15) is first paired into durations; unpaired ends go.
void ReadEvents(HDRTYPE* hdr, StagedRecording& out) {
    std::vector<model::Event>& events = out.events;
    size_t found = 0;
    const double rate = biosig_get_eventtable_samplerate(hdr);
    const size_t count = biosig_get_number_of_events(hdr);
    if (!(rate > 0.0) || !std::isfinite(rate)) return;
    if (hdr->EVENT.DUR == nullptr && count > 0) convert2to4_eventtable(hdr);
    for (size_t n = 0; n < count; ++n) {
        uint16_t type = 0;
        uint32_t position = 0, duration = 0;
        const char* description = nullptr;
        if (biosig_get_nth_event(hdr, n, &type, &position, nullptr, &duration, nullptr,
                                 &description) != 0 ||
            (type & 0x8000) != 0) {
            continue;
        }
        if (++found > kMostFileEvents) continue;
        std::string label = Trimmed(description);
        if (label.empty()) label = "Event " + std::to_string(type);
        const double start = double(position) / rate;
        if (duration > 0) {
            events.push_back({start, double(position + uint64_t(duration)) / rate,
                              model::EventKind::kPhase, label});
        } else {
            events.push_back({start, std::nullopt, model::EventKind::kMark, label});
        }
    }
    out.LimitEvents(found);
}

// The chosen signal through the library, `repeat` being the step between its own values
// among the file's highest rate.
std::vector<float> ReadThroughLibrary(HDRTYPE* hdr, size_t records, size_t perRecord, size_t repeat,
                                      double total, const Progress& progress) {
    const size_t recordsPerRead =
        std::clamp<size_t>(kValuesPerRead / perRecord, 1, kRecordsPerRead);
    std::vector<float> values;
    values.reserve(size_t(total));
    std::vector<biosig_data_type> block(recordsPerRead * perRecord);
    if (progress) progress(0, int64_t(total));
    for (size_t start = 0; start < records; start += recordsPerRead) {
        const size_t want = std::min(recordsPerRead, records - start);
        size_t got = sread(block.data(), start, want, hdr);
        if (got > want) got = 0;  // the library's error return
        if (got < want || biosig_check_error(hdr)) {
            throw DecodeError("the data end or are unreadable after record " +
                              std::to_string(start + got) + " of the " + std::to_string(records) +
                              " the header announces.");
        }
        for (size_t i = 0; i < got * perRecord; i += repeat) {
            values.push_back(static_cast<float>(block[i]));
        }
        if (progress) progress(int64_t(values.size()), int64_t(total));
    }
    return values;
}

}  // namespace

ImportCatalogue ReadBiosigCatalogue(const std::filesystem::path& file) {
    std::lock_guard lock(LibraryLock());
    const Header hdr = Open(file);
    return CatalogueOf(hdr.get(), file);
}

void DecodeBiosig(const std::filesystem::path& file, const ChannelSelection& selection,
                  StagedRecording& out, const Progress& progress) {
    out.Reset();
    std::lock_guard lock(LibraryLock());
    const Header hdr = Open(file);
    const ImportCatalogue catalogue = CatalogueOf(hdr.get(), file);
    const auto channel = size_t(*CompleteSelection(catalogue, selection).channel);
    const std::vector<size_t> signals = Signals(hdr.get());
    // Only the chosen signal is read; the others are switched off.
    const size_t index = signals[channel];
    CHANNEL_TYPE* chosen = &hdr->CHANNEL[index];
    for (const size_t k : signals) hdr->CHANNEL[k].OnOff = k == index ? 1 : 0;
    const double rate = RateOf(hdr.get(), chosen);
    const size_t ownPerRecord = chosen->SPR;
    // The library gives every signal at the file's highest rate, repeating samples of
    // slower ones: every `repeat`-th value is one of the signal's own.
    const size_t perRecord = hdr->SPR;
    const size_t records = biosig_get_number_of_records(hdr.get());
    if (ownPerRecord == 0 || perRecord % ownPerRecord != 0 || !(rate > 0.0)) {
        throw DecodeError("the signal \"" + Trimmed(biosig_channel_get_label(chosen)) +
                          "\" has no regular sampling rate.");
    }
    if (perRecord > kLongestRecord) {
        throw DecodeError("the signals' samples per record have a least common multiple of " +
                          format::GroupThousands(int64_t(perRecord)) +
                          ", more than a record the program can read.");
    }
    const size_t repeat = perRecord / ownPerRecord;
    const double total = double(records) * double(ownPerRecord);
    if (total > double(model::kMaxSamples)) {
        throw DecodeError("the signal holds more than the " +
                          format::GroupThousands(model::kMaxSamples) +
                          " samples a recording can have.");
    }
    // EDF and BDF data records are read here; the library's reader fails on files of many
    // records. Other formats go through the library.
    const std::optional<EdfLayout> layout = ReadEdfLayout(file);
    const bool own = layout && index < layout->signals.size() &&
                     layout->signals[index].label == Trimmed(biosig_channel_get_label(chosen)) &&
                     layout->signals[index].perRecord == int64_t(ownPerRecord) &&
                     layout->records == int64_t(records);
    std::vector<float> values =
        own ? ReadEdfSignal(file, *layout, index, progress)
            : ReadThroughLibrary(hdr.get(), records, perRecord, repeat, total, progress);
    if (values.empty()) throw DecodeError("the signal holds no samples.");
    out.channelName = catalogue.channels[channel].name;
    out.channelUnit = catalogue.channels[channel].unit;
    out.fileChannels = int32_t(catalogue.channels.size());
    StageSeries(values, nullptr, rate, out);
    if (const std::string note = UnitNote(out.channelName, catalogue.channels[channel].unit);
        !note.empty()) {
        out.notes.push_back(note);
    }
    // EDF+ and BDF+ annotations are read as written; other files bring the library's table.
    if (layout && HasAnnotationSignal(*layout)) {
        EdfAnnotations annotations = ReadEdfAnnotations(file, *layout);
        out.events = std::move(annotations.events);
        out.notes.insert(out.notes.end(), annotations.notes.begin(), annotations.notes.end());
        out.LimitEvents(annotations.found);
    } else {
        ReadEvents(hdr.get(), out);
    }
}

}  // namespace mirel::files
