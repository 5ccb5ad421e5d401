#pragma once
// The events of a recording in a sidecar file beside it, NAME.EXT.events.csv: UTF-8, the
// header "start_s,end_s,kind,label", one event per record, RFC 4180 quoting (labels may
// hold commas, quotes and line breaks). Events that belong to one channel add a fifth
// column, "channel" (empty: every channel). The file is replaced atomically when written.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/events.h"

namespace mirel::files {

inline constexpr std::string_view kEventsHeader = "start_s,end_s,kind,label";
inline constexpr std::string_view kEventsChannelColumn = "channel";
// Sidecars larger than this are refused.
inline constexpr size_t kMaxEventsFileBytes = size_t(1) << 20;

// NAME.EXT.events.csv beside the recording NAME.EXT.
std::filesystem::path EventsSidecarPath(const std::filesystem::path& recording);

// The file's text: the header, then the events in their order; the channel column only
// when an event names a channel.
std::string EventsCsv(const std::vector<model::Event>& events);

// One event from the texts of its four fields (start, end, kind, label). A refusal gives
// nullopt and the reason in `why` ("the end lies before the start."): a start or end that
// is no number, an end before the start, an unknown kind, a phase or excluded stretch
// without an end.
std::optional<model::Event> EventFromFields(const std::string& start, const std::string& end,
                                            const std::string& kind, const std::string& label,
                                            std::string& why);

// The events of `text` (read from `file`, which messages name). Times outside 0..duration
// are clipped with a note; end before start, an unknown kind, a non-number, a phase or
// excluded stretch without an end, or a wrong header is refused (FileError naming the line
// and the reason). Overlapping excluded stretches are merged.
std::vector<model::Event> ParseEventsCsv(std::string_view text, const std::filesystem::path& file,
                                         double duration, std::vector<std::string>& notes);

// The sidecar of `recording`: nullopt when there is none; FileError when it cannot be
// read, is larger than 1 MiB or is damaged.
std::optional<std::vector<model::Event>> ReadEventsSidecar(const std::filesystem::path& recording,
                                                           double duration,
                                                           std::vector<std::string>& notes);

// Reads an events file given by name (FileError when missing, too large or damaged).
std::vector<model::Event> ReadEventsFile(const std::filesystem::path& file, double duration,
                                         std::vector<std::string>& notes);

// Writes the sidecar of `recording` atomically (FileError on failure, the old file kept).
void WriteEventsSidecar(const std::filesystem::path& recording,
                        const std::vector<model::Event>& events);

}  // namespace mirel::files
