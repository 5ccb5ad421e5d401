#pragma once
// The main window: menus and tool bar, the start panel, the time diagram page and the
// page of the one open analysis window; opening recordings, option sets, help, about,
// exit and the closing sequence.

#include <QMainWindow>
#include <memory>
#include <optional>
#include <string>

#include "app/analysis/window_context.h"
#include "app/reports/report.h"
#include "app/shell/main_actions.h"
#include "app/shell/recent_files.h"
#include "core/files/loader.h"
#include "core/session/session.h"
#include "core/timediagram/navigation.h"

class QProgressBar;
class QStackedWidget;

namespace mirel::app {

class ProgramRegistry;
class TArtefactsDlgForm;
class TPatientDlgForm;
class TPeriSDlgForm;
class TChannelDlgForm;
class TTXTFileDlgForm;
class TFiltDlgForm;
class TMarkerDlgForm;
class TTsegDlgForm;
class TYAxisDlgForm;
class StartPanel;
class TDesktopForm;
class THelpForm;
class TimeDiagramView;
class UserPrompts;

class TAnalysisForm;
class ToolBarRows;

class TMainForm : public QMainWindow, public AnalysisHost {
    Q_OBJECT
public:
    TMainForm(session::Session& session, UserPrompts& prompts, ProgramRegistry& registry,
              QWidget* parent = nullptr);

    // Open: the open dialog, then the reader of the chosen format.
    void FileOpen();
    // Opens `path` with the reader its extension (and, for .txt, its first line) calls for,
    // through the Moor or PeriSoft dialog where the format has one. False (after a message)
    // when nothing was loaded; the loaded recording then stays as it was.
    bool LoadFile(const QString& path);
    // Save As: the analysed range as .ldf or .prn.
    void FileSaveAs();
    // The Patient Record dialog.
    void sbPatientClick();

    // Time diagram commands.
    void Zoom1Click();
    void Unzoom1Click();
    // Shows from..to through the same path as Zoom (markers, analysis range, t-test
    // cleared); `remember` keeps the view left for Back1Click.
    void ShowView(double from, double to, bool remember = true);
    // Makes channel k the analysed one (its strip's name was clicked): the diagram shows it
    // whole, unfiltered; the others stay in their strips.
    void AnalyseChannel(int k);
    // Channels > Add Conductance: FLUX/MAP of the channels chosen, then analysed.
    void Channels1Click();
    void AddConductance1Click();
    // Events: a mark at the cursor (else marker 1), a phase or an excluded stretch between
    // the markers (the label asked for), the table of events edited, the Hampel rule's
    // artefacts proposed for exclusion, the last change undone, the view and markers set to
    // a phase.
    void AddMark1Click();
    void AddPhase1Click();
    void ExcludeStretch1Click();
    void EditEvents1Click();
    void FindArtefacts1Click();
    // Proposes the phases found in the protocol's channels.
    void FindPhases1Click();
    void UndoEvent1Click();
    void GoToPhase(size_t index);
    // Excludes from..to (a right-drag with Ctrl held).
    void ExcludeStretch(double from, double to);
    void ZoomBy(double factor);
    void Back1Click();
    // "Set Markers...": the two marker times typed.
    void SetMarkers1Click();
    void Yscale1Click();
    void TimeSegments1Click();
    void ShowTimeSegments1Click();
    // Filter commands.
    void FilterON1Click();
    void SelectFilter(model::FilterKind type);
    void Settings1Click();
    // Exit: asks "Do you wish to exit?" and closes on Yes.
    void FileExit();
    // Return from an analysis window to the time diagram.
    void Timedomainplot1Click() override;
    // Opens the analysis window of `kind` in place of the current page.
    void SwitchTo(AnalysisKind kind) override;
    void SwitchChannel(int k) override;
    void OpenRecording() override;
    void ExitProgram() override { FileExit(); }
    void ShowHelp() override { HelpContents1Click(); }
    THelpForm* Help() const { return help_; }
    void ShowAbout() override { About2Click(); }
    ~TMainForm() override;
    QPrinter& Printer() override;
    bool EditPreferences(int page) override;
    std::span<const AnalysisWindowRow> Windows() const override;
    // "&System": folders, save-on-exit mode and binary-file parameters; a loaded recording
    // is read again with the new parameters.
    void System1Click();
    // "Batch Analysis...": recordings chosen, every analysis of each into one table (CSV),
    // with progress and a cancel button.
    void BatchAnalysis1Click();
    TDesktopForm* Preferences() const { return desktop_; }
    // The time diagram's printed report.
    reports::Report BuildReport() const;
    // The open analysis window, or nullptr on the time diagram.
    TAnalysisForm* Analysis() const { return analysis_; }
    // Makes option set 1..3 current and applies it.
    void SetOptionSet(int set);
    // Applies the current option set and the common settings to this window.
    void ReadOptions();

    const MainActions& Actions() const { return actions_; }
    TimeDiagramView* Diagram() const { return diagram_; }
    StartPanel* Start() const { return startPanel_; }
    const RecentFiles& Recent() const { return recent_; }
    // View state the analysis windows share while the program runs.
    AnalysisMemory& Memory() { return memory_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // After the events changed: the sidecar's problem (if any) in the status bar, the
    // Go To menu and Undo brought up to date, the diagram redrawn.
    void EventsChanged(const std::optional<std::string>& problem);
    // The Go To menu of the recording's phases, and Undo enabled when there is a change.
    void UpdateEventMenu();
    // A phase (its label asked) or an excluded stretch between the markers.
    void AddMarkedStretch(model::EventKind kind);
    // The label for a new event, asked in a dialog; nullopt when cancelled.
    std::optional<std::string> AskEventLabel(const QString& title, const QString& proposal);
    enum class LoadResult { kLoaded, kFailed, kEmptyChannel };
    enum class ImportOutcome { kDone, kBack };

    // Runs the import of `format` for `path`; kBack when the user asked for the open dialog.
    ImportOutcome Import(const QString& path, int format);
    // The Moor import: the dialog, then the data of the chosen column.
    ImportOutcome ImportMoor(const QString& path);
    // The imports of biosignal, MATLAB, LabChart and CSV files: the channel dialog (unless
    // the file has one channel and its own time base), then the chosen channel.
    ImportOutcome ImportChannels(const QString& path, int format);
    // The PeriSoft header step: the chosen channel, or -1 when the load ends.
    int PeriSoftChannel(const QString& path);
    LoadResult Load(const QString& path, const files::LoadOptions& options);
    void ConnectActions();
    void ConnectPrinting();
    void ConnectPreferences();
    // Removes the open analysis window (it is deleted once its event handler returns).
    void ReleaseAnalysis();
    // Lists `proposals` in `dialog`, showing each row selected, the view back after; true with
    // the ticked ones in `accepted` on OK.
    bool ChooseProposals(TArtefactsDlgForm& dialog, const std::vector<model::Event>& proposals,
                         const QString& summary, std::vector<model::Event>& accepted);
    // What the user should know, in the status bar until the next message.
    void ShowNotes(const std::vector<std::string>& notes);
    // The working signal for the filter state, then the chart refilled. A filter frequency at
    // or above the recording's Nyquist frequency turns the filter off with a message.
    void Redraw();
    // Check marks of the filter type (the selection step).
    void CheckFilterButtons();
    // Enabling of the filter controls and the segmented-statistics button after a redraw.
    void AfterDiagramRedraw();
    void ChooseInputFormat(int format);
    void HelpContents1Click();
    void About2Click();
    void Grid1Click();
    void OpenRecent(const QString& path);
    void RebuildRecentMenu();
    void UpdateCaption();
    void UpdateActionStates();
    void PlaceStartPanel();
    void SaveOnClose();
    void ShowLoadError(const QString& text);
    // The message for a failed load of `path`.
    static QString LoadErrorText(const QString& path, const Error& error);

    session::Session& state_;
    AnalysisMemory memory_;
    UserPrompts& prompts_;
    ProgramRegistry& registry_;
    MainActions actions_;
    ToolBarRows* toolRows_ = nullptr;  // the tool bar in as many rows as the width needs
    QStackedWidget* pages_ = nullptr;
    TimeDiagramView* diagram_ = nullptr;
    StartPanel* startPanel_ = nullptr;
    QProgressBar* progress_ = nullptr;
    TTXTFileDlgForm* moorDialog_ = nullptr;
    TPeriSDlgForm* periSoftDialog_ = nullptr;
    TChannelDlgForm* channelDialog_ = nullptr;
    TPatientDlgForm* patientDialog_ = nullptr;
    TYAxisDlgForm* yAxisDialog_ = nullptr;
    TTsegDlgForm* segmentDialog_ = nullptr;
    TFiltDlgForm* filterDialog_ = nullptr;
    TMarkerDlgForm* markerDialog_ = nullptr;
    timediagram::ViewHistory history_;
    RecentFiles recent_;
    bool loaded_ = false;
    bool closing_ = false;
    bool lastLoadSucceeded_ = false;
    TAnalysisForm* analysis_ = nullptr;
    std::unique_ptr<QPrinter> printer_;
    TDesktopForm* desktop_ = nullptr;
    THelpForm* help_ = nullptr;
    // Reads the loaded file again through the staging loader (a failure keeps it).
    void ReloadRecording();
};

}  // namespace mirel::app
