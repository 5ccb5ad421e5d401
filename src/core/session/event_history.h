#pragma once
// The user's changes to a recording's events: each is written to the recording's sidecar
// at once and can be undone, so a phase lost by a slip comes back with Ctrl+Z.

#include <optional>
#include <string>
#include <vector>

#include "core/model/errors.h"
#include "core/model/recording.h"

namespace mirel::session {

class EventHistory {
public:
    // Makes `events` the recording's events (sorted, exclusions merged), remembering the
    // ones before, and writes the sidecar. Returns why it could not be written (a damaged
    // sidecar is never overwritten; a read-only folder): the events still hold for the
    // session.
    std::optional<std::string> Change(model::Recording& rec, std::vector<model::Event> events);
    bool CanUndo() const { return !undo_.empty(); }
    // Back to the events before the last change (and the sidecar with them).
    std::optional<std::string> Undo(model::Recording& rec);
    // A new recording: nothing to undo.
    void Clear() { undo_.clear(); }

private:
    std::vector<std::vector<model::Event>> undo_;
};

// Writes the recording's events to its sidecar; returns why it could not.
std::optional<std::string> SaveEvents(const model::Recording& rec);

}  // namespace mirel::session
