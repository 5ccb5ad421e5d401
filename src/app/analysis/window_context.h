#pragma once
// What every analysis window is built with: the session, the state the windows share
// while the program runs, the prompts and the main window.

#include "app/analysis/analysis_host.h"
#include "core/session/session.h"
#include "core/statistics/runs.h"

namespace mirel::app {

class UserPrompts;

// View state that outlives one analysis window (and is not a setting).
struct AnalysisMemory {
    statistics::TTestState ttest;  // the last t-test, until the time diagram is shown again
    bool histogramTableShown = false;
    bool flowmotionCourses = false;  // the band powers over time instead of bars
};

struct WindowContext {
    session::Session& session;
    AnalysisMemory& memory;
    UserPrompts& prompts;
    AnalysisHost& host;
};

}  // namespace mirel::app
