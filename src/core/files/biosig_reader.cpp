#include "core/files/biosig_reader.h"

#include <biosig.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/files/time_base.h"
#include "core/format/number_format.h"
#include "core/model/recording.h"

namespace mirel::files {

namespace {

// Records read per call, so that progress moves and the buffer stays small.
constexpr size_t kRecordsPerRead = 256;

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

Header Open(const std::filesystem::path& file) {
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

}  // namespace

ImportCatalogue ReadBiosigCatalogue(const std::filesystem::path& file) {
    std::lock_guard lock(LibraryLock());
    const Header hdr = Open(file);
    ImportCatalogue catalogue;
    const size_t records = biosig_get_number_of_records(hdr.get());
    const std::vector<std::string> headerUnits = HeaderUnits(file);
    for (const size_t k : Signals(hdr.get())) {
        CHANNEL_TYPE* channel = &hdr->CHANNEL[k];
        catalogue.channels.push_back({Trimmed(biosig_channel_get_label(channel)),
                                      UnitOf(hdr.get(), headerUnits, k), RateOf(hdr.get(), channel),
                                      int64_t(records) * int64_t(channel->SPR)});
    }
    if (catalogue.channels.empty()) throw DecodeError("the file holds no signals.");
    return catalogue;
}

void DecodeBiosig(const std::filesystem::path& file, int channel, StagedRecording& out,
                  const Progress& progress) {
    out.Reset();
    std::lock_guard lock(LibraryLock());
    const Header hdr = Open(file);
    const std::vector<size_t> signals = Signals(hdr.get());
    if (channel < 0 || size_t(channel) >= signals.size()) {
        throw DecodeError("the file has no signal " + std::to_string(channel + 1) + ".");
    }
    // Only the chosen signal is read; the others are switched off.
    const size_t index = signals[size_t(channel)];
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
    const size_t repeat = perRecord / ownPerRecord;
    const double total = double(records) * double(ownPerRecord);
    if (total > double(model::kMaxSamples)) {
        throw DecodeError("the signal holds more than the " +
                          format::GroupThousands(model::kMaxSamples) +
                          " samples a recording can have.");
    }
    std::vector<float> values;
    values.reserve(size_t(total));
    std::vector<biosig_data_type> block(kRecordsPerRead * perRecord);
    if (progress) progress(0, int64_t(total));
    for (size_t start = 0; start < records; start += kRecordsPerRead) {
        const size_t want = std::min(kRecordsPerRead, records - start);
        const size_t got = sread(block.data(), start, want, hdr.get());
        if (got < want || biosig_check_error(hdr.get())) {
            throw DecodeError("the data end or are unreadable after record " +
                              std::to_string(start + got) + " of the " + std::to_string(records) +
                              " the header announces.");
        }
        for (size_t i = 0; i < got * perRecord; i += repeat) {
            values.push_back(static_cast<float>(block[i]));
        }
        if (progress) progress(int64_t(values.size()), int64_t(total));
    }
    if (values.empty()) throw DecodeError("the signal holds no samples.");
    out.channelName = Trimmed(biosig_channel_get_label(chosen));
    StageSeries(values, nullptr, rate, out);
    const std::string unit = UnitOf(hdr.get(), HeaderUnits(file), index);
    if (const std::string note = UnitNote(out.channelName, unit); !note.empty()) {
        out.notes.push_back(note);
    }
}

}  // namespace mirel::files
