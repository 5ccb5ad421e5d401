#pragma once
// The menu items and tool-bar buttons of the main window, by the names the program uses
// for them. Each is a QAction whose object name is that name.

#include <QList>
#include <vector>

#include "app/analysis/analysis_host.h"

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

namespace mirel::app {

struct MainActions {
    // File.
    QAction* FileOpenItem = nullptr;
    QAction* FileSaveAsItem = nullptr;
    QAction* SaveAsBMP1 = nullptr;
    QAction* CopytoClipboard1 = nullptr;
    QAction* PatientRecord1 = nullptr;
    QAction* PrintForm1 = nullptr;
    QAction* PrintPreviewItem = nullptr;
    QAction* PrintSlideItem = nullptr;
    QAction* FilePrintSetupItem = nullptr;
    QAction* SaveAsPdf1 = nullptr;
    QAction* BatchAnalysis1 = nullptr;
    QMenu* DefaultInputFormat1 = nullptr;
    QList<QAction*> InputFormatItems;  // W0, w1 ... w6
    QMenu* RecentFilesMenu = nullptr;
    QAction* FileExitItem = nullptr;
    // Graph.
    QAction* Zoom1 = nullptr;
    QAction* Unzoom1 = nullptr;
    QAction* ZoomIn1 = nullptr;
    QAction* ZoomOut1 = nullptr;
    QAction* Back1 = nullptr;
    QAction* SetMarkers1 = nullptr;
    QAction* Yscale1 = nullptr;
    QAction* Grid1 = nullptr;
    QAction* ShowTimeSegments1 = nullptr;
    QAction* TimeSegments1 = nullptr;
    // Filter.
    QAction* FilterON1 = nullptr;
    QAction* FilterOff1 = nullptr;
    QAction* LowPass1 = nullptr;
    QAction* BandPass1 = nullptr;
    QAction* HighPass1 = nullptr;
    QAction* Settings1 = nullptr;
    // Events.
    QAction* AddMark1 = nullptr;
    QAction* AddPhase1 = nullptr;
    QAction* ExcludeStretch1 = nullptr;
    QAction* EditEvents1 = nullptr;
    QAction* Channels1 = nullptr;
    QAction* FindPhases1 = nullptr;
    QAction* AddConductance1 = nullptr;
    QAction* FindArtefacts1 = nullptr;
    QMenu* GoToMenu = nullptr;
    QAction* UndoEvent1 = nullptr;
    // Options.
    QAction* Standard1 = nullptr;
    QAction* Presentation2 = nullptr;
    QAction* Custom2 = nullptr;
    QAction* Preferences1 = nullptr;
    QAction* System1 = nullptr;
    // Analyse.
    QAction* TimeDiagramItem = nullptr;
    // Help.
    QAction* HelpContents1 = nullptr;
    QAction* About2 = nullptr;

    // Tool bar.
    QToolBar* ToolBar = nullptr;
    QAction* SbOpen = nullptr;
    QAction* SbSaveAs = nullptr;
    QAction* SbExit = nullptr;
    QAction* SbPrint = nullptr;
    QAction* sbPreview = nullptr;
    QAction* SbZoom = nullptr;
    QAction* SbUnzoom = nullptr;
    QAction* sbYScale = nullptr;
    QAction* sbShowSeg = nullptr;
    QAction* sbTseg = nullptr;
    QAction* sbPatient = nullptr;
    QAction* sbFilter = nullptr;
    QAction* sbLP = nullptr;
    QAction* sbBP = nullptr;
    QAction* sbHP = nullptr;
    // Analysis row.
    QAction* sbTD = nullptr;

    // The Analyse menu item and switch button of each row of the table of windows.
    struct Analysis {
        AnalysisKind kind;
        QAction* item;
        QAction* button;
    };
    std::vector<Analysis> Analyses;
    // The item and button of an analysis (not of the time diagram).
    const Analysis& AnalysisOf(AnalysisKind kind) const;
};

// Builds the menu bar and the tool bar of `window` into `actions`.
void BuildMainActions(QMainWindow& window, MainActions& actions);

}  // namespace mirel::app
