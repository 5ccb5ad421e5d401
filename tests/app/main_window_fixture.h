#pragma once
// A main window on a fresh program folder and settings store, with scripted prompts, for
// the GUI tests.

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/analysis/analysis_form.h"
#include "app/shell/main_form.h"
#include "app/shell/registry.h"
#include "app/shell/startup.h"
#include "core/config/settings_catalogue.h"
#include "scripted_prompts.h"

namespace mirel::test {

// The action of `window` with the object name `name` (the names the program gives them).
inline QAction* Act(const QObject* window, const char* name) {
    QAction* action = window->findChild<QAction*>(QString::fromLatin1(name));
    if (!action) qFatal("no action %s", name);
    return action;
}

struct MainWindowFixture {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<session::Session> state;
    std::unique_ptr<app::ProgramRegistry> registry;
    std::unique_ptr<ScriptedPrompts> prompts;
    std::unique_ptr<app::TMainForm> form;

    // A new program folder recorded as "ProgramDir" in a settings store of its own; nothing
    // else in it.
    void Prepare() {
        dir = std::make_unique<QTemporaryDir>();
        // The test's own settings store, whoever runs it: never the developer's.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir->path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir->path());
        QSettings settings(QStringLiteral("Pulsoria"), QStringLiteral("Mirel5"));
        settings.clear();
        settings.setValue(QStringLiteral("ProgramDir"), dir->path() + "/");
        settings.sync();
        prompts = std::make_unique<ScriptedPrompts>();
    }

    // Start-up and the main window, shown at `size`.
    void Start(QSize size = QSize(1000, 700)) {
        state = std::make_unique<session::Session>();
        registry = std::make_unique<app::ProgramRegistry>();
        app::StartUp(*state, *registry);
        form = std::make_unique<app::TMainForm>(*state, *prompts, *registry);
        form->resize(size);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void Finish() {
        form.reset();
        registry.reset();
        state.reset();
    }

    QString File(const QString& name) const { return dir->filePath(name); }

    // The stored value of the setting `name`, and storing one.
    int32_t Stored(const char* name) const { return state->config.Get(config::Setting(name)); }
    void Store(const char* name, int32_t value) { state->config.Set(config::Setting(name), value); }

    // Switches to the analysis window `kind`; null when it did not open as a W.
    template <typename W>
    W* Open(app::AnalysisKind kind) {
        form->SwitchTo(kind);
        return dynamic_cast<W*>(form->Analysis());
    }

    // The result file `window` writes through Save As with filter `filterIndex`.
    QByteArray SaveResult(const app::TAnalysisForm* window, const QString& name,
                          int filterIndex = 1) {
        const QString path = dir->filePath(name);
        prompts->files.enqueue({path, filterIndex});
        Act(window, "SbSaveAs")->trigger();
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Opens `path` through the open dialog with the filter of input format `format` (the
    // dialog's first filter is "All Supported Files").
    void OpenWithDialog(const QString& path, int format) {
        prompts->files.enqueue({path, format + 1});
        form->Actions().FileOpenItem->trigger();
    }
};

}  // namespace mirel::test
