#pragma once
// The base of the analysis windows: the menus and tool bar they share (File, Options,
// Analyse, Help; Save As, Exit, Print, Print Preview, Open and the analysis-switch
// buttons less the window's own), option-set switching and the result-file and picture
// commands. Each window adds its own controls, its apply step and its drawing.

#include <QMainWindow>
#include <QMap>
#include <QStringList>
#include <functional>

#include "app/analysis/window_context.h"

class QCustomPlot;
class QFormLayout;
class QLabel;
class QMenu;
class QToolBar;

namespace mirel::app {

class UserPrompts;

class TAnalysisForm : public QMainWindow {
    Q_OBJECT
public:
    TAnalysisForm(AnalysisKind kind, const QString& caption, WindowContext& context,
                  QWidget* parent = nullptr);

    AnalysisKind Kind() const { return kind_; }
    // Applies the current option set (menu checks and the window's own look).
    virtual void Opcija();
    // Makes option set 1..3 current and applies it.
    void SetOptionSet(int set);
    // Save As: asks for a file in the results folder and writes the window's result text.
    void FileSaveAsItemClick();

    QMenu* FileMenu() const { return fileMenu_; }
    QMenu* OptionsMenu() const { return optionsMenu_; }
    QToolBar* Tools() const { return tools_; }
    QAction* Action(const QString& name) const;

protected:
    // The window's result file: its dialog filter and its text.
    virtual QString ResultFilter() const = 0;
    virtual std::string ResultText() const = 0;
    // The window's chart, or nullptr when it has none on screen.
    virtual QCustomPlot* Chart() const { return nullptr; }
    // A menu of the window's own between Options and Analyse.
    QMenu* AddMenu(const QString& title);
    QAction* AddTool(const QString& name, const QString& text, const QString& hint,
                     bool checkable = false);
    // A view flag with a latching tool button `name` (short caption, hint as tooltip) and a
    // checkable item `name` + "Item" in `menu`; either sets the flag and runs `redraw`.
    void AddToggle(QMenu* menu, const char* name, const char* caption, const char* hint,
                   const char* item, bool* flag, const std::function<void()>& redraw);
    // The button and menu item of a toggle follow `on`.
    void ShowToggle(const char* name, bool on);
    // A checkable "Grid" item (object name "Grid1") that flips `flag` and runs `changed`.
    void AddGridItem(QMenu* menu, const QString& text, bool* flag,
                     const std::function<void()>& changed);
    // The window's page: the chart beside a panel on the right (and a widget on the left).
    void SetPage(QWidget* chart, QWidget* panel, QWidget* left = nullptr);
    // Right-aligned value labels in `form`, registered by their row label in `labels`.
    static void AddValueRows(QFormLayout* form, const QStringList& rows,
                             QMap<QString, QLabel*>& labels, const QString& initial = {});

    session::Session& session_;
    AnalysisMemory& memory_;
    UserPrompts& prompts_;
    AnalysisHost& host_;

private:
    void Build(const QString& caption);

    AnalysisKind kind_;
    QMenu* fileMenu_ = nullptr;
    QMenu* optionsMenu_ = nullptr;
    QMenu* analyseMenu_ = nullptr;
    QToolBar* tools_ = nullptr;
};

}  // namespace mirel::app
