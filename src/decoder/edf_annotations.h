#pragma once
// The annotations of an EDF+ or BDF+ file, read from its annotation signals by the format's
// rules (time-stamped annotation lists). The biosignal library keeps onsets as unsigned
// sample positions, so a negative or huge onset would come out as another time; here every
// onset and duration is checked as written, and an annotation that breaks the rules is left
// out with a note naming it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/events.h"
#include "decoder/edf_layout.h"

namespace mirel::files {

struct EdfAnnotations {
    std::vector<model::Event> events;  // times from the first sample; not yet clipped
    size_t found = 0;                  // annotations with a text, including those left out
    size_t refused = 0;                // annotations and lists left out
    std::vector<std::string> notes;
};

// The annotations of the layout's annotation signals ("EDF Annotations", "BDF Annotations"),
// read from `file`. An annotation with a duration is a phase, one without a mark.
EdfAnnotations ReadEdfAnnotations(const std::filesystem::path& file, const EdfLayout& layout);

// Whether the layout has an annotation signal.
bool HasAnnotationSignal(const EdfLayout& layout);

// The annotations of one record's annotation bytes (exposed for the tests and the fuzz
// target): `record` numbers the record from 1 in notes; `firstOnset` is the onset of the
// file's first record, set from the first record's time-keeping list.
void ParseAnnotationRecord(std::string_view bytes, int64_t record,
                           std::optional<double>& firstOnset, EdfAnnotations& out);

}  // namespace mirel::files
