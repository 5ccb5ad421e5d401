/*
 * Trims a reader's events to kMostFileEvents and adds a note that gives the count the file
 * carried.
 */
#include "core/files/staged_recording.h"

#include "core/format/number_format.h"

namespace mirel::files {

void StagedRecording::LimitEvents(size_t found) {
    if (found <= kMostFileEvents && events.size() <= kMostFileEvents) return;
    notes.push_back("The file carries " + format::GroupThousands(int64_t(found)) +
                    " events; the first " + format::GroupThousands(int64_t(kMostFileEvents)) +
                    " are used.");
    events.resize(kMostFileEvents);
}

}  // namespace mirel::files
