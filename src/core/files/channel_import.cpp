/*
 * Matches a user's channel choices against an ImportCatalogue and fills in what was left out.
 * ResolveChannel turns a channel name into an index. CompleteSelection checks the indices and
 * picks a time base and a signal channel. The name tests recognise time and rate columns by their
 * lower-cased stem. Failures are DecodeError messages that list the file's channels by 1-based
 * number and name.
 */
#include "core/files/channel_import.h"

#include <algorithm>
#include <cctype>

#include "core/files/staged_recording.h"

namespace mirel::files {

namespace {

// The name without a trailing unit in parentheses or brackets and without blanks around.
std::string Stem(const std::string& name) {
    // For example, " Time (s)" is cut to " Time " and then trimmed and lowered to "time";
    // underscores are also trimmed from the ends, so "_fs_" becomes "fs".
    std::string stem = name.substr(0, name.find_first_of("(["));
    const auto first = stem.find_first_not_of(" \t_");
    const auto last = stem.find_last_not_of(" \t_");
    return first == std::string::npos ? std::string()
                                      : model::LowerCase(stem.substr(first, last - first + 1));
}

std::string ChannelList(const ImportCatalogue& catalogue) {
    std::string list;
    for (size_t i = 0; i < catalogue.channels.size(); ++i) {
        if (i > 0) list += ", ";
        list += std::to_string(i + 1) + " \"" + catalogue.channels[i].name + "\"";
    }
    // An empty catalogue is listed as "none".
    return list.empty() ? "none" : list;
}

}  // namespace

int ResolveChannel(const ImportCatalogue& catalogue, const std::string& text, const char* what) {
    std::vector<std::string> names;
    for (const ImportChannel& c : catalogue.channels) names.push_back(c.name);
    // A match returns the position in the catalogue's order; anything else throws with the full
    // channel list.
    if (const std::optional<size_t> k = model::MatchChannelName(names, text)) return int(*k);
    throw DecodeError(std::string("the file has no ") + what + " \"" + text +
                      "\"; its channels are " + ChannelList(catalogue) + ".");
}

ChannelSelection CompleteSelection(const ImportCatalogue& catalogue, ChannelSelection choice) {
    const int count = int(catalogue.channels.size());
    if (count == 0) throw DecodeError("the file holds no channel the program can read.");
    // Indices are 0-based, while messages show them 1-based, matching ChannelList.
    auto check = [&](const std::optional<int>& index, const char* what) {
        if (index && (*index < 0 || *index >= count)) {
            throw DecodeError(std::string("the file has no ") + what + " " +
                              std::to_string(*index + 1) + "; its channels are " +
                              ChannelList(catalogue) + ".");
        }
    };
    check(choice.channel, "channel");
    check(choice.timeColumn, "time column");
    // This applies only when the file needs a time base and the caller gave neither one. A
    // proposed time column is taken only if another column is left for the signal; otherwise the
    // proposed rate is used; with neither, the call fails.
    if (catalogue.timeBaseNeeded && !choice.timeColumn && !choice.rate) {
        if (catalogue.proposedTime && count > 1) {
            choice.timeColumn = catalogue.proposedTime;
        } else if (catalogue.proposedRate) {
            choice.rate = catalogue.proposedRate;
        } else {
            throw DecodeError(
                "the file names no time column and no sampling rate; choose a time column "
                "or give the sampling rate.");
        }
    }
    if (choice.rate && !(*choice.rate > 0.0)) {
        throw DecodeError("the sampling rate must be a positive number of Hz.");
    }
    // The default signal is the first column, or the second when the time column is the first:
    // with time column 0 and 3 channels, channel 1 is chosen.
    if (!choice.channel) {
        const int time = choice.timeColumn.value_or(-1);
        choice.channel = time == 0 && count > 1 ? 1 : 0;
    }
    // Reached only with an explicit channel, or with a single column whose time column was given
    // explicitly as 0.
    if (choice.timeColumn && *choice.timeColumn == *choice.channel) {
        throw DecodeError("the channel \"" + catalogue.channels[size_t(*choice.channel)].name +
                          "\" cannot be its own time column.");
    }
    return choice;
}

int32_t SignalChannelCount(const ImportCatalogue& catalogue, const ChannelSelection& chosen) {
    // For example, 4 columns, one of them the time column, give 3 signal channels.
    return int32_t(catalogue.channels.size()) - (chosen.timeColumn ? 1 : 0);
}

std::string UnitNote(const std::string& channel, const std::string& unit) {
    // Returns an empty string for a perfusion unit; otherwise it returns a sentence naming the
    // unit.
    if (IsPerfusionUnit(unit)) return {};
    return "The channel \"" + channel + "\" is in " + unit +
           ", not in perfusion units; its values and results are given in " + unit + ".";
}

bool LooksLikeTimeName(const std::string& name) {
    // The test is on the stem, so "Time [s]", " TIME " and "_t_" all match.
    const std::string s = Stem(name);
    return s == "t" || s == "time" || s == "times" || s == "tt" || s == "sec" || s == "seconds" ||
           s == "time_s" || s == "timestamp" || s == "tvec" || s == "time s";
}

bool LooksLikeRateName(const std::string& name) {
    const std::string s = Stem(name);
    return s == "fs" || s == "rate" || s == "srate" || s == "samplerate" || s == "samplingrate" ||
           s == "sample_rate" || s == "sampling_rate" || s == "samplingfrequency" || s == "sf";
}

}  // namespace mirel::files
