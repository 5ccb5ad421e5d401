/*
 * Sets up the session at program start. It finds the program folder, runs a requested factory
 * restore, picks the patient-record code page, loads the configuration and applies it to the
 * recording and folders. Problems are collected as notes instead of stopping start-up.
 */
#include "app/shell/startup.h"

#include <QDir>

#include "core/config/apply_settings.h"
#include "core/config/config_files.h"
#include "core/config/settings.h"
#include "core/format/code_page.h"
#include "core/model/errors.h"

namespace mirel::app {

QStringList StartUp(session::Session& state, ProgramRegistry& registry) {
    QStringList notes;
    model::Recording& rec = state.recording;
    // The current folder is used when the key is missing or its value names no folder.
    QString programDir = QDir::currentPath();
    if (registry.KeyExists()) {
        const QString value = ProgramDirFromValue(registry.ProgramDirValue());
        if (!value.isEmpty()) programDir = value;
        // The restore runs before LoadSettings, so the files loaded are the restored ones.
        if (registry.TakeFactoryRestoreRequest()) {
            try {
                config::RestoreFactorySettings(programDir.toStdString());
            } catch (const Error& e) {
                notes << QString::fromStdString(e.what());
            }
        }
    }
    state.folders.ProgramDir = programDir.toStdString();
    if (const auto page = format::CodePageNamed(registry.PatientCodePage().toStdString())) {
        rec.PatientCodePage = *page;
    } else {
        notes << QStringLiteral(
                     "PatientRecordCodePage: unknown code page \"%1\", windows-1250 used")
                     .arg(registry.PatientCodePage());
    }
    for (const auto& note : config::LoadSettings(state.config, state.folders.ProgramDir)) {
        notes << QString::fromStdString(note);
    }
    // A stored format outside 1..11 takes the factory format.
    rec.InputFormat = static_cast<uint8_t>(
        config::ReadSettings<config::ImportSettings>(state.config).inputFormat);
    config::ApplyCommonSettings(state.config, rec);
    config::ApplyFolders(state.config, state.folders);
    return notes;
}

}  // namespace mirel::app
