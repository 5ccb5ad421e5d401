/*
 * Keeps a recording's events in step with their sidecar file. Change normalizes the new list,
 * pushes the old one on the undo stack and saves; Undo restores the last pushed list and saves.
 * Both return SaveEvents' message, and a failed write never rolls back the change in memory.
 */
#include "core/session/event_history.h"

#include "core/files/events_file.h"

namespace mirel::session {

std::optional<std::string> SaveEvents(const model::Recording& rec) {
    const std::string sidecar = files::EventsSidecarPath(rec.FileName).string();
    // A sidecar that failed to load is left unwritten so its contents are not replaced.
    if (!rec.EventsSidecarError.empty()) {
        return "The events file " + sidecar +
               " could not be read and is not overwritten; the events hold for this session "
               "only.";
    }
    try {
        files::WriteEventsSidecar(rec.FileName, rec.Events);
    } catch (const Error& e) {
        return std::string("The events could not be saved (") + e.what() +
               "); they hold for this session only.";
    }
    return std::nullopt;
}

std::optional<std::string> EventHistory::Change(model::Recording& rec,
                                                std::vector<model::Event> events) {
    model::NormalizeEvents(events);
    undo_.push_back(std::move(rec.Events));
    rec.Events = std::move(events);
    return SaveEvents(rec);
}

std::optional<std::string> EventHistory::Undo(model::Recording& rec) {
    if (undo_.empty()) return std::nullopt;
    rec.Events = std::move(undo_.back());
    undo_.pop_back();
    return SaveEvents(rec);
}

}  // namespace mirel::session
