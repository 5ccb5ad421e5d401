// The main window's preferences: the time diagram's page under the Custom set (with its
// live preview) and the System page with the folders and the binary-file parameters.

#include <qcustomplot.h>

#include "app/preferences/desktop_form.h"
#include "app/preferences/preference_pages.h"
#include "app/shell/main_form.h"
#include "app/timediagram/time_diagram_view.h"
#include "core/config/apply_settings.h"
#include "core/files/loader.h"

namespace mirel::app {

// Creates the preferences form, whose preview applies the time diagram look from the settings
// being edited and replots at once. The Preferences command rereads options only when the edit is
// accepted, and replots either way.
void TMainForm::ConnectPreferences() {
    desktop_ = new TDesktopForm(prompts_, this);
    desktop_->preview = [this](const config::ConfigStore& store) {
        diagram_->ApplyLook(config::ReadSettings<config::TimeDiagramLook>(store));
        diagram_->Chart()->replot();
    };
    const MainActions& a = actions_;
    connect(a.Preferences1, &QAction::triggered, this, [this] {
        if (EditPreferences(kTimeDiagramPage)) ReadOptions();
        diagram_->Chart()->replot();
    });
    connect(a.System1, &QAction::triggered, this, &TMainForm::System1Click);
}

// Binary-file settings are edited alongside the configuration but written back only for the System
// page. A false result means the edit was cancelled and nothing was written.
bool TMainForm::EditPreferences(int page) {
    auto binary = config::ReadSettings<config::BinaryFileSettings>(state_.config);
    if (!desktop_->Edit(page, state_.config, binary)) return false;
    if (page == kSystemPage) config::WriteSettings(state_.config, binary);
    return true;
}

// After an accepted System edit, folders and common settings are applied, options are reread, and
// the open recording is reloaded so it is read with the new parameters.
void TMainForm::System1Click() {
    if (EditPreferences(kSystemPage)) {
        config::ApplyFolders(state_.config, state_.folders);
        config::ApplyCommonSettings(state_.config, state_.recording);
        ReadOptions();
        ReloadRecording();
    }
    diagram_->Chart()->replot();
}

// Reloads without dialogs, taking the Moor column and the first PeriSoft channel from the stored
// settings. It does nothing before a recording has been loaded.
void TMainForm::ReloadRecording() {
    if (!loaded_) return;
    const QString path = QString::fromStdString(state_.recording.FileName);
    const int format = files::EffectiveFormat(path.toStdString(), {});
    const auto import = config::ReadSettings<config::ImportSettings>(state_.config);
    files::LoadOptions options;
    options.format = format == 0 ? std::nullopt : std::optional<int>(format);
    options.moorColumn = import.moorColumn;
    options.periSoftChannel = import.periSoftChannel1;
    Load(path, options);
}

}  // namespace mirel::app
