#pragma once
// The process-wide records of one run: the recording, the settings, the staging buffer of
// the loader and the statistics state. Created once in main and handed to whoever needs it.

#include "config/config_store.h"
#include "files/staged_recording.h"
#include "model/recording.h"
#include "statistics/result_files.h"
#include "statistics/stat_kernel.h"

namespace mirel::model {

struct AppState {
    AppState() { staging.samples.reserve(kMaxSamples); }
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    Recording recording;
    config::ConfigStore config;
    files::StagedRecording staging;

    // Statistics: the kernel with its sort buffer, the last results, the decimal places and
    // the state the statistics windows keep while the program runs.
    statistics::StatisticsKernel statisticsKernel;
    statistics::StatResults statResults;
    int DecimalsBasic = 2;
    int DecimalsExtended = 4;
    statistics::TTestState ttest;
    bool histogramTableShown = false;
};

}  // namespace mirel::model
