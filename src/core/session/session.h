#pragma once
// One run of the program: the loaded recording, the settings, the folders and the loader's
// staging buffer. Created once in main (or per batch command) and handed by reference to whatever
// needs them; the subsystems below it never see the session, only its parts.

#include "core/config/apply_settings.h"
#include "core/config/config_store.h"
#include "core/files/staged_recording.h"
#include "core/model/recording.h"
#include "core/session/event_history.h"

namespace mirel::session {

struct Session {
    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    model::Recording recording;
    config::ConfigStore config;
    config::Folders folders;
    files::StagedRecording staging;
    EventHistory events;  // the user's changes to the recording's events
};

}  // namespace mirel::session
