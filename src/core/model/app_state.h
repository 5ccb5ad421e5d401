#pragma once
// The process-wide records of one run: the recording, the settings and the staging buffer
// of the loader. Created once in main and handed to whoever needs it.

#include "config/config_store.h"
#include "files/staged_recording.h"
#include "model/recording.h"

namespace mirel::model {

struct AppState {
    AppState() { staging.samples.reserve(kMaxSamples); }
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    Recording recording;
    config::ConfigStore config;
    files::StagedRecording staging;
};

}  // namespace mirel::model
