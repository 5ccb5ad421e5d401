// libFuzzer target for the events a recording carries: the events sidecar (CSV) and the
// annotation lists of an EDF+ record. Any input must give events inside the recording, in
// order, with printable labels, or be refused with mirel::Error.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/events_file.h"
#include "core/model/errors.h"
#include "core/model/events.h"
#include "decoder/edf_annotations.h"

namespace {

constexpr double kDuration = 600.0;

void CheckEvents(const std::vector<mirel::model::Event>& events) {
    double previous = 0.0;
    for (const auto& e : events) {
        const double end = e.end.value_or(e.start);
        if (!(e.start >= 0.0 && e.start <= end && end <= kDuration && e.start >= previous))
            std::abort();
        previous = e.start;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace mirel;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> notes;
    try {
        CheckEvents(files::ParseEventsCsv(text, "fuzz.events.csv", kDuration, notes));
    } catch (const Error&) {
    }
    files::EdfAnnotations annotations;
    std::optional<double> first;
    files::ParseAnnotationRecord(text, 1, first, annotations);
    std::vector<model::Event> events = annotations.events;
    for (model::Event& e : events) {
        e.label = model::PrintableLabel(e.label);
        for (const char c : e.label) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) std::abort();
        }
    }
    model::ClipEventsToRecording(events, kDuration);
    CheckEvents(events);
    return 0;
}
