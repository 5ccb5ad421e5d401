#include "shell/startup.h"

#include <QDir>
#include <algorithm>

#include "config/apply_settings.h"
#include "config/config_files.h"
#include "config/slots.h"
#include "model/errors.h"

namespace mirel::app {

QStringList StartUp(model::AppState& state, ProgramRegistry& registry) {
    QStringList notes;
    model::Recording& rec = state.recording;
    QString programDir = QDir::currentPath();
    if (registry.KeyExists()) {
        const QString value = ProgramDirFromValue(registry.ProgramDirValue());
        if (!value.isEmpty()) programDir = value;
        if (registry.TakeFactoryRestoreRequest()) {
            try {
                config::RestoreFactorySettings(programDir.toStdString());
            } catch (const Error& e) {
                notes << QString::fromStdString(e.what());
            }
        }
    }
    rec.ProgramDir = programDir.toStdString();
    for (const auto& note : config::LoadSettings(state.config, rec.ProgramDir)) {
        notes << QString::fromStdString(note);
    }
    const int format = state.config.Common(config::slot::kInputFormat);
    rec.InputFormat = static_cast<uint8_t>(format >= 1 && format <= 7 ? format : 2);
    config::ApplyCommonSettings(state.config, rec);
    state.DecimalsBasic = std::clamp(state.config.Common(config::slot::kDecimalsBasic), 0, 10);
    state.DecimalsExtended =
        std::clamp(state.config.Common(config::slot::kDecimalsExtended), 0, 10);
    config::ApplyFolders(state.config, rec);
    return notes;
}

}  // namespace mirel::app
