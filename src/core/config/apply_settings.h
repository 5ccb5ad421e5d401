#pragma once
// The part of applying the settings that concerns the recording and the folders, shared
// by the main window's apply step and the batch tool.

#include <string>

#include "core/config/config_store.h"
#include "core/model/recording.h"

namespace mirel::config {

// Y axis, segments, binary-reader parameters and filter frequencies from the common slots.
// A segment length below 1 s is taken as 1 s, one above 10000 s as 10000 s.
void ApplyCommonSettings(const ConfigStore& store, model::Recording& rec);

// The folders the program works in: its own (with the configuration files and the demo
// recordings), the last data folder and the results folder.
struct Folders {
    std::string ProgramDir;
    std::string DataDir;
    std::string ResultsDir;
};

// DataDir and ResultsDir from system lines 1 and 2; an empty line, or one that is no text
// (control characters, not UTF-8), means ProgramDir + "/Samples".
void ApplyFolders(const ConfigStore& store, Folders& folders);

// The default folder for data and results below the program folder.
std::string DefaultSamplesDir(const std::string& programDir);

}  // namespace mirel::config
