#pragma once
// The configuration steps of program start: program folder, factory restore on request,
// the five configuration files, and their effect on the recording.

#include <QStringList>

#include "app/shell/registry.h"
#include "core/session/session.h"

namespace mirel::app {

// Returns notes on configuration files that fell back to factory values.
QStringList StartUp(session::Session& state, ProgramRegistry& registry);

}  // namespace mirel::app
