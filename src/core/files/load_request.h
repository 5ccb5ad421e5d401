#pragma once
// A load as a caller names it: the channel and time base by name or number, counting from 1,
// as the batch tool's options and the Python module's arguments give them.

#include <optional>
#include <string>
#include <string_view>

#include "core/files/loader.h"

namespace mirel::files {

struct LoadRequest {
    std::optional<int> format;   // the input format, else by the file's extension
    std::string channel;         // a channel's name or number K ("" = the reader's default)
    std::string timeColumn;      // MATLAB and CSV files: the time column's name or number
    std::optional<double> rate;  // MATLAB and CSV files: the sampling rate in Hz
    int block = 1;               // LabChart files: the block, from 1
    int moorColumn = 1;          // Moor text files: the column, from 1
    int periSoftChannel = 1;     // PeriSoft files: the channel, from 1
};

// The load options of `file`: names and numbers resolved against the file's channels.
// Throws FileError naming the file; messages name the arguments with `prefix` before them
// ("--channel" for the batch tool).
LoadOptions ResolveLoadOptions(const std::string& file, const LoadRequest& request,
                               std::string_view prefix = "--");

}  // namespace mirel::files
