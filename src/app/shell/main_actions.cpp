#include "app/shell/main_actions.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <stdexcept>

#include "app/shell/window_table.h"
#include "core/files/loader.h"

namespace mirel::app {

namespace {

using Member = QAction* MainActions::*;

struct Item {
    Member member;
    const char* name;
    const char* caption;  // menu caption, or the hint of a tool-bar button
};

// The part of a hint shown as tooltip: the text before "|".
QString ShortHint(const char* hint) {
    return QString::fromUtf8(hint).section('|', 0, 0);
}

QAction* MakeAction(QObject* parent, const char* name, const QString& text) {
    auto* action = new QAction(text, parent);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

void AddItems(QMenu* menu, MainActions& a, std::initializer_list<Item> items) {
    for (const Item& item : items) {
        if (!item.member) {
            menu->addSeparator();
            continue;
        }
        a.*item.member = MakeAction(menu, item.name, QString::fromUtf8(item.caption));
        menu->addAction(a.*item.member);
    }
}

struct Button {
    Member member;
    const char* name;
    const char* hint;
    const char* caption;  // shown on the button when it has no standard icon
    QStyle::StandardPixmap icon;
};

constexpr QStyle::StandardPixmap kNoIcon = QStyle::SP_CustomBase;

void AddButtons(QToolBar* bar, MainActions& a, std::initializer_list<Button> buttons) {
    for (const Button& b : buttons) {
        if (!b.member) {
            bar->addSeparator();
            continue;
        }
        QAction* action = MakeAction(bar, b.name, QString::fromUtf8(b.caption));
        action->setToolTip(ShortHint(b.hint));
        action->setStatusTip(ShortHint(b.hint));
        bar->addAction(action);
        if (b.icon != kNoIcon) {
            action->setIcon(bar->style()->standardIcon(b.icon));
            if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action))) {
                button->setToolButtonStyle(Qt::ToolButtonIconOnly);
            }
        }
        a.*b.member = action;
    }
}

}  // namespace

const MainActions::Analysis& MainActions::AnalysisOf(AnalysisKind kind) const {
    for (const Analysis& analysis : Analyses) {
        if (analysis.kind == kind) return analysis;
    }
    // Every analysis has a row; the time diagram has its own members (TimeDiagramItem, sbTD).
    throw std::logic_error("no analysis row for this kind");
}

void BuildMainActions(QMainWindow& window, MainActions& a) {
    QMenuBar* bar = window.menuBar();

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    AddItems(file, a,
             {{&MainActions::FileOpenItem, "FileOpenItem", "&Open..."},
              {&MainActions::FileSaveAsItem, "FileSaveAsItem", "&Save As..."},
              {nullptr, nullptr, nullptr},
              {&MainActions::SaveAsBMP1, "SaveAsBMP1", "Save P&icture..."},
              {&MainActions::CopytoClipboard1, "CopytoClipboard1", "&Copy to Clipboard"},
              {nullptr, nullptr, nullptr},
              {&MainActions::PatientRecord1, "PatientRecord1", "Patient Record"},
              {nullptr, nullptr, nullptr},
              {&MainActions::PrintForm1, "PrintForm1", "&Print"},
              {&MainActions::PrintPreviewItem, "PrintPreviewItem", "Print Pre&view"},
              {&MainActions::PrintSlideItem, "PrintSlideItem", "Prin&t Slide"},
              {&MainActions::FilePrintSetupItem, "FilePrintSetupItem", "P&rinter Setup..."},
              {&MainActions::SaveAsPdf1, "SaveAsPdf1", "Save as P&DF..."},
              {nullptr, nullptr, nullptr},
              {&MainActions::BatchAnalysis1, "BatchAnalysis1", "Batch Anal&ysis..."},
              {nullptr, nullptr, nullptr}});
    a.DefaultInputFormat1 = file->addMenu(QStringLiteral("Default Input File Format"));
    a.DefaultInputFormat1->setObjectName(QStringLiteral("DefaultInputFormat1"));
    auto* formats = new QActionGroup(a.DefaultInputFormat1);
    for (int f = 1; f <= files::kInputFormatCount; ++f) {
        QAction* item = MakeAction(a.DefaultInputFormat1,
                                   QStringLiteral("InputFormat%1").arg(f).toLatin1().constData(),
                                   QString::fromUtf8(files::InputFormatCaption(f)));
        item->setCheckable(true);
        item->setData(f);
        formats->addAction(item);
        a.DefaultInputFormat1->addAction(item);
        a.InputFormatItems << item;
    }
    file->addSeparator();
    a.RecentFilesMenu = file->addMenu(QStringLiteral("Recent Files"));
    a.RecentFilesMenu->setObjectName(QStringLiteral("RecentFiles"));
    file->addSeparator();
    AddItems(file, a, {{&MainActions::FileExitItem, "FileExitItem", "E&xit"}});
    a.FileOpenItem->setShortcut(QKeySequence::Open);
    a.FileSaveAsItem->setShortcut(QKeySequence::Save);
    a.PrintForm1->setShortcut(QKeySequence::Print);
    a.FileExitItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    AddItems(bar->addMenu(QStringLiteral("&Graph")), a,
             {{&MainActions::Zoom1, "Zoom1", "&Zoom"},
              {&MainActions::Unzoom1, "Unzoom1", "&Unzoom"},
              {&MainActions::ZoomIn1, "ZoomIn1", "Zoom &In"},
              {&MainActions::ZoomOut1, "ZoomOut1", "Zoom &Out"},
              {&MainActions::Back1, "Back1", "&Back"},
              {&MainActions::SetMarkers1, "SetMarkers1", "Set &Markers..."},
              {&MainActions::Yscale1, "Yscale1", "&Y Axis Scale"},
              {&MainActions::Grid1, "Grid1", "Grid"},
              {nullptr, nullptr, nullptr},
              {&MainActions::ShowTimeSegments1, "ShowTimeSegments1", "Show Time Segments"},
              {&MainActions::TimeSegments1, "TimeSegments1", "Set Time Segments"}});
    a.Grid1->setCheckable(true);
    a.ShowTimeSegments1->setCheckable(true);
    // Standard keys: the zoom pair, Home for the whole recording, Back as in a browser.
    a.ZoomIn1->setShortcuts({QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal)});
    a.ZoomOut1->setShortcut(QKeySequence(Qt::Key_Minus));
    a.Unzoom1->setShortcut(QKeySequence(Qt::Key_Home));
    a.Back1->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Backspace)});

    AddItems(bar->addMenu(QStringLiteral("Fil&ter")), a,
             {{&MainActions::FilterON1, "FilterON1", "On"},
              {&MainActions::FilterOff1, "FilterOff1", "Off"},
              {nullptr, nullptr, nullptr},
              {&MainActions::LowPass1, "LowPass1", "Low Pass"},
              {&MainActions::BandPass1, "BandPass1", "Band Pass"},
              {&MainActions::HighPass1, "HighPass1", "High Pass"},
              {nullptr, nullptr, nullptr},
              {&MainActions::Settings1, "Settings1", "Settings"}});
    for (QAction* kind : {a.LowPass1, a.BandPass1, a.HighPass1}) kind->setCheckable(true);

    QMenu* events = bar->addMenu(QStringLiteral("&Events"));
    events->setObjectName(QStringLiteral("EventsMenu"));
    AddItems(events, a,
             {{&MainActions::AddMark1, "AddMark1", "Add &Mark at the Cursor..."},
              {&MainActions::AddPhase1, "AddPhase1", "Add &Phase from the Markers..."},
              {&MainActions::ExcludeStretch1, "ExcludeStretch1", "E&xclude the Marked Stretch"},
              {nullptr, nullptr, nullptr},
              {&MainActions::EditEvents1, "EditEvents1", "&Edit Events..."},
              {&MainActions::FindArtefacts1, "FindArtefacts1", "&Find Artefacts..."},
              {&MainActions::FindPhases1, "FindPhases1", "Find P&hases..."},
              {nullptr, nullptr, nullptr}});
    a.AddMark1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    a.ExcludeStretch1->setStatusTip(
        QStringLiteral("Exclude the stretch between the markers; a right-drag with Ctrl held "
                       "excludes the stretch it selects"));
    a.GoToMenu = events->addMenu(QStringLiteral("&Go To"));
    a.GoToMenu->setObjectName(QStringLiteral("GoToMenu"));
    events->addSeparator();
    AddItems(events, a, {{&MainActions::UndoEvent1, "UndoEvent1", "&Undo Event Change"}});
    a.UndoEvent1->setShortcut(QKeySequence::Undo);

    AddItems(bar->addMenu(QStringLiteral("&Channels")), a,
             {{&MainActions::Channels1, "Channels1", "C&hannels..."},
              {&MainActions::AddConductance1, "AddConductance1", "Add &Conductance..."}});
    a.Channels1->setStatusTip(QStringLiteral("Show, hide and order the channels' strips"));

    AddItems(bar->addMenu(QStringLiteral("&Options")), a,
             {{&MainActions::Standard1, "Standard1", "&Standard"},
              {&MainActions::Presentation2, "Presentation2", "&Presentation"},
              {&MainActions::Custom2, "Custom2", "&Custom"},
              {nullptr, nullptr, nullptr},
              {&MainActions::Preferences1, "Preferences1", "Preferences"},
              {&MainActions::System1, "System1", "S&ystem"}});
    for (QAction* set : {a.Standard1, a.Presentation2, a.Custom2}) set->setCheckable(true);

    QMenu* analyse = bar->addMenu(QStringLiteral("A&nalyse"));
    AddItems(analyse, a,
             {{&MainActions::TimeDiagramItem, kTimeDiagramRow.menu.itemName,
               kTimeDiagramRow.menu.itemCaption},
              {nullptr, nullptr, nullptr}});
    for (const AnalysisWindowRow& row : AnalysisWindows()) {
        QAction* item =
            MakeAction(analyse, row.menu.itemName, QString::fromUtf8(row.menu.itemCaption));
        analyse->addAction(item);
        a.Analyses.push_back({row.kind, item, nullptr});
    }

    AddItems(bar->addMenu(QStringLiteral("&Help")), a,
             {{&MainActions::HelpContents1, "HelpContents1", "Help Contents"},
              {&MainActions::About2, "About2", "About"}});
    a.HelpContents1->setShortcut(QKeySequence::HelpContents);

    a.ToolBar = window.addToolBar(QStringLiteral("Tools"));
    a.ToolBar->setObjectName(QStringLiteral("ToolBar"));
    a.ToolBar->setMovable(false);
    a.ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    AddButtons(
        a.ToolBar, a,
        {{&MainActions::SbOpen, "SbOpen", "Open|", "Open", QStyle::SP_DialogOpenButton},
         {&MainActions::SbSaveAs, "SbSaveAs", "Save As|", "Save As", QStyle::SP_DialogSaveButton},
         {&MainActions::SbPrint, "SbPrint", "Print", "Print", QStyle::SP_FileIcon},
         {&MainActions::sbPreview, "sbPreview", "Print Preview", "Preview",
          QStyle::SP_FileDialogContentsView},
         {&MainActions::SbExit, "SbExit", "Exit|", "Exit", QStyle::SP_DialogCloseButton},
         {nullptr, nullptr, nullptr, nullptr, kNoIcon},
         {&MainActions::SbZoom, "SbZoom", "Zoom", "Zoom", kNoIcon},
         {&MainActions::SbUnzoom, "SbUnzoom", "Unzoom", "Unzoom", kNoIcon},
         {&MainActions::sbYScale, "sbYScale", "Set Y Axis Scale", "Y", kNoIcon},
         {&MainActions::sbShowSeg, "sbShowSeg", "Show Time Segments", "Seg", kNoIcon},
         {&MainActions::sbTseg, "sbTseg", "Set Time Segment", "T", kNoIcon},
         {&MainActions::sbPatient, "sbPatient", "Patient Record", "Patient", kNoIcon},
         {nullptr, nullptr, nullptr, nullptr, kNoIcon},
         {&MainActions::sbFilter, "sbFilter", "Filter ON/OFF", "Filter", kNoIcon},
         {&MainActions::sbLP, "sbLP", "Low Pass Filter", "LP", kNoIcon},
         {&MainActions::sbBP, "sbBP", "Band Pass Filter", "BP", kNoIcon},
         {&MainActions::sbHP, "sbHP", "High Pass Filter", "HP", kNoIcon},
         {nullptr, nullptr, nullptr, nullptr, kNoIcon},
         {&MainActions::sbTD, kTimeDiagramRow.menu.buttonName, kTimeDiagramRow.menu.hint,
          kTimeDiagramRow.menu.buttonCaption, kNoIcon}});
    for (MainActions::Analysis& analysis : a.Analyses) {
        const AnalysisWindowRow& row = *AnalysisWindow(analysis.kind);
        analysis.button =
            MakeAction(a.ToolBar, row.menu.buttonName, QString::fromUtf8(row.menu.buttonCaption));
        analysis.button->setToolTip(QString::fromUtf8(row.menu.hint));
        analysis.button->setStatusTip(QString::fromUtf8(row.menu.hint));
        a.ToolBar->addAction(analysis.button);
    }
    for (QAction* latched : {a.sbShowSeg, a.sbFilter, a.sbLP, a.sbBP, a.sbHP}) {
        latched->setCheckable(true);
    }
    auto* filterKinds = new QActionGroup(a.ToolBar);
    for (QAction* kind : {a.sbLP, a.sbBP, a.sbHP}) filterKinds->addAction(kind);
}

}  // namespace mirel::app
