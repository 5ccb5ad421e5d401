/*
 * Builds and runs the program's main window. The constructor puts a stacked page holder in the
 * central widget, with the time diagram as its standing page, and floats a start panel over that
 * widget. It creates the dialogs once, hides a progress bar in the status bar, wires every action,
 * and then shows the diagram page. SwitchTo creates an analysis window from its row in the
 * analysis window table, puts it on top of the stack and hides the menus and tool rows;
 * Timedomainplot1Click releases that window and applies the options and command states again. The
 * loaded_ flag decides which commands are enabled, and closing runs SaveOnClose a single time to
 * store settings, recent files and geometry.
 */
#include "app/shell/main_form.h"

#include "app/help/help_window.h"

#include <qcustomplot.h>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStorageInfo>
#include <QToolBar>
#include <cctype>

#include "app/analysis/analysis_form.h"
#include "app/files/channel_dialog.h"
#include "app/files/moor_dialog.h"
#include "app/files/perisoft_dialog.h"
#include "app/shell/patient_dialog.h"
#include "app/shell/registry.h"
#include "app/shell/start_panel.h"
#include "app/shell/system_info.h"
#include "app/shell/window_table.h"
#include "app/timediagram/diagram_dialogs.h"
#include "app/timediagram/time_diagram_view.h"
#include "app/widgets/chart_export.h"
#include "app/widgets/tool_bar_rows.h"
#include "app/widgets/user_prompts.h"
#include "app/widgets/wait_cursor.h"
#include "core/analysis/analyses.h"
#include "core/config/apply_settings.h"
#include "core/config/config_files.h"
#include "core/config/settings.h"
#include "core/format/number_format.h"
#include "core/occlusion/porh.h"

namespace mirel::app {

// recent_ starts from the registry's stored list. SaveOnClose writes that list back when the
// window closes.
TMainForm::TMainForm(session::Session& session, UserPrompts& prompts, ProgramRegistry& registry,
                     QWidget* parent)
    : QMainWindow(parent),
      state_(session),
      prompts_(prompts),
      registry_(registry),
      recent_(registry.RecentFiles()) {
    setObjectName(QStringLiteral("MainForm"));
    // This size holds whenever restoreGeometry rejects the stored data, for example when nothing
    // has been stored yet.
    resize(1100, 720);
    restoreGeometry(registry_.WindowGeometry());
    BuildMainActions(*this, actions_);
    // Must follow BuildMainActions, because actions_.ToolBar only exists once that call has filled
    // actions_.
    toolRows_ = new ToolBarRows(*this, *actions_.ToolBar);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget(central);
    // The diagram stays on the stack for the window's whole life; analysis pages are added on top
    // of it and removed again.
    diagram_ = new TimeDiagramView(state_, pages_);
    pages_->addWidget(diagram_);
    layout->addWidget(pages_);
    setCentralWidget(central);
    // Resizes of the central widget reach eventFilter, which moves the start panel back into its
    // corner.
    central->installEventFilter(this);
    // The diagram stays hidden until a recording is loaded; Timedomainplot1Click ties its
    // visibility to loaded_.
    diagram_->hide();

    // The panel is a child of the central widget but sits outside its layout, so it floats above
    // the pages and PlaceStartPanel positions it.
    startPanel_ = new StartPanel(central);
    startPanel_->ListSamples(QDir(QString::fromStdString(state_.folders.ProgramDir))
                                 .filePath(QStringLiteral("Samples")));
    connect(startPanel_, &StartPanel::sampleChosen, this, [this](const QString& path) {
        LoadFile(path);
        // Runs whether or not LoadFile succeeded, so the caption and command states always match
        // loaded_ afterwards.
        Timedomainplot1Click();
    });
    startPanel_->show();

    // Dialogs are created once and reused.
    moorDialog_ = new TTXTFileDlgForm(this);
    periSoftDialog_ = new TPeriSDlgForm(this);
    channelDialog_ = new TChannelDlgForm(this);
    patientDialog_ = new TPatientDlgForm(this);
    yAxisDialog_ = new TYAxisDlgForm(prompts_, this);
    segmentDialog_ = new TTsegDlgForm(prompts_, this);
    filterDialog_ = new TFiltDlgForm(prompts_, this);
    markerDialog_ = new TMarkerDlgForm(prompts_, this);

    // The bar takes stretch 1 among the permanent status bar widgets and starts hidden.
    progress_ = new QProgressBar(this);
    progress_->setMinimum(0);
    progress_->setTextVisible(false);
    statusBar()->addPermanentWidget(progress_, 1);
    progress_->hide();

    // The recent menu is rebuilt after the connections are made, and both come before the first
    // Timedomainplot1Click so its state updates find every action wired.
    ConnectActions();
    RebuildRecentMenu();
    Timedomainplot1Click();  // the apply step, captions and command states of the start
}

void TMainForm::ConnectActions() {
    const MainActions& a = actions_;
    // Most commands have a menu item and a tool bar button; both are connected to the same
    // handler.
    connect(a.FileOpenItem, &QAction::triggered, this, &TMainForm::FileOpen);
    connect(a.SbOpen, &QAction::triggered, this, &TMainForm::FileOpen);
    connect(a.FileSaveAsItem, &QAction::triggered, this, &TMainForm::FileSaveAs);
    connect(a.SbSaveAs, &QAction::triggered, this, &TMainForm::FileSaveAs);
    connect(a.PatientRecord1, &QAction::triggered, this, &TMainForm::sbPatientClick);
    connect(a.sbPatient, &QAction::triggered, this, &TMainForm::sbPatientClick);
    ConnectPrinting();
    ConnectPreferences();
    connect(a.BatchAnalysis1, &QAction::triggered, this, &TMainForm::BatchAnalysis1Click);
    connect(a.FileExitItem, &QAction::triggered, this, &TMainForm::FileExit);
    connect(a.SbExit, &QAction::triggered, this, &TMainForm::FileExit);
    // Each option set action stores its set number and applies it through SetOptionSet, which
    // calls ReadOptions; ReadOptions then updates the three check marks.
    connect(a.Standard1, &QAction::triggered, this, [this] { SetOptionSet(config::kStandardSet); });
    connect(a.Presentation2, &QAction::triggered, this,
            [this] { SetOptionSet(config::kPresentationSet); });
    connect(a.Custom2, &QAction::triggered, this, [this] { SetOptionSet(config::kCustomSet); });
    connect(a.Grid1, &QAction::triggered, this, &TMainForm::Grid1Click);
    for (QAction* zoom : {a.Zoom1, a.SbZoom}) {
        connect(zoom, &QAction::triggered, this, &TMainForm::Zoom1Click);
    }
    for (QAction* unzoom : {a.Unzoom1, a.SbUnzoom}) {
        connect(unzoom, &QAction::triggered, this, &TMainForm::Unzoom1Click);
    }
    // ZoomBy receives the factor for the span shown: 0.5 from Zoom In, 2.0 from Zoom Out.
    connect(a.ZoomIn1, &QAction::triggered, this, [this] { ZoomBy(0.5); });
    connect(a.ZoomOut1, &QAction::triggered, this, [this] { ZoomBy(2.0); });
    connect(a.Back1, &QAction::triggered, this, &TMainForm::Back1Click);
    connect(a.SetMarkers1, &QAction::triggered, this, &TMainForm::SetMarkers1Click);
    connect(a.AddMark1, &QAction::triggered, this, &TMainForm::AddMark1Click);
    connect(a.AddPhase1, &QAction::triggered, this, &TMainForm::AddPhase1Click);
    connect(a.ExcludeStretch1, &QAction::triggered, this, &TMainForm::ExcludeStretch1Click);
    connect(a.UndoEvent1, &QAction::triggered, this, &TMainForm::UndoEvent1Click);
    connect(a.EditEvents1, &QAction::triggered, this, &TMainForm::EditEvents1Click);
    connect(a.Channels1, &QAction::triggered, this, &TMainForm::Channels1Click);
    connect(a.FindPhases1, &QAction::triggered, this, &TMainForm::FindPhases1Click);
    connect(a.AddConductance1, &QAction::triggered, this, &TMainForm::AddConductance1Click);
    connect(a.FindArtefacts1, &QAction::triggered, this, &TMainForm::FindArtefacts1Click);
    connect(diagram_, &TimeDiagramView::viewRequested, this, &TMainForm::ShowView);
    connect(diagram_, &TimeDiagramView::channelRequested, this, &TMainForm::AnalyseChannel);
    connect(diagram_, &TimeDiagramView::exclusionRequested, this, &TMainForm::ExcludeStretch);
    for (QAction* y : {a.Yscale1, a.sbYScale}) {
        connect(y, &QAction::triggered, this, &TMainForm::Yscale1Click);
    }
    for (QAction* seg : {a.TimeSegments1, a.sbTseg}) {
        connect(seg, &QAction::triggered, this, &TMainForm::TimeSegments1Click);
    }
    connect(a.sbShowSeg, &QAction::triggered, this, &TMainForm::ShowTimeSegments1Click);
    // On, Off and the button all call the same toggle. AfterDiagramRedraw enables only the menu
    // item that matches the current state, so each one still acts as its label says.
    for (QAction* flip : {a.FilterON1, a.FilterOff1, a.sbFilter}) {
        connect(flip, &QAction::triggered, this, &TMainForm::FilterON1Click);
    }
    using model::FilterKind;
    // Each filter kind is reached from a menu item and a button, so the table holds two rows per
    // kind.
    const std::pair<QAction*, FilterKind> kinds[] = {
        {a.LowPass1, FilterKind::kLowPass},   {a.sbLP, FilterKind::kLowPass},
        {a.BandPass1, FilterKind::kBandPass}, {a.sbBP, FilterKind::kBandPass},
        {a.HighPass1, FilterKind::kHighPass}, {a.sbHP, FilterKind::kHighPass}};
    for (auto [action, type] : kinds) {
        // The init-capture copies the structured binding into the lambda, because the binding
        // cannot be captured by name in C++17.
        connect(action, &QAction::triggered, this, [this, type = type] { SelectFilter(type); });
    }
    connect(a.Settings1, &QAction::triggered, this, &TMainForm::Settings1Click);
    connect(a.SaveAsBMP1, &QAction::triggered, this, [this] {
        SaveChartAsBmp(this, prompts_, *diagram_->Chart(),
                       ProposedSavePath(state_, QStringLiteral("png")));
    });
    connect(a.CopytoClipboard1, &QAction::triggered, this,
            [this] { CopyChartToClipboard(*diagram_->Chart()); });
    connect(diagram_, &TimeDiagramView::redrawn, this, &TMainForm::AfterDiagramRedraw);
    // Each analysis kind has a menu item and a button; both open that kind through SwitchTo.
    for (const MainActions::Analysis& analysis : a.Analyses) {
        for (QAction* action : {analysis.item, analysis.button}) {
            connect(action, &QAction::triggered, this,
                    [this, kind = analysis.kind] { SwitchTo(kind); });
        }
    }
    connect(a.HelpContents1, &QAction::triggered, this, &TMainForm::HelpContents1Click);
    connect(a.About2, &QAction::triggered, this, &TMainForm::About2Click);
    for (QAction* item : a.InputFormatItems) {
        // Each input format item carries its format number in data(), and ReadOptions sets its
        // check mark by the same number.
        connect(item, &QAction::triggered, this,
                [this, item] { ChooseInputFormat(item->data().toInt()); });
    }
}

// Example: with no Moor load, file C:/d/x.ldf and several channels, the caption is the title, " -
// x.ldf", then " - " and the analysed channel's caption. A Moor load gives the title, a space and
// its display name.
void TMainForm::UpdateCaption() {
    const model::Recording& rec = state_.recording;
    QString caption = QString::fromLatin1(kProductTitle);
    if (loaded_) {
        caption += rec.MoorLoaded ? QStringLiteral(" ") + QString::fromStdString(rec.DisplayName)
                                  : QStringLiteral(" - ") +
                                        QFileInfo(QString::fromStdString(rec.FileName)).fileName();
        // A Moor export's name already holds its column.
        if (!rec.MoorLoaded && rec.SeveralChannels() &&
            size_t(rec.AnalysedChannel) < rec.Channels.size()) {
            caption += QStringLiteral(" - ") + QString::fromStdString(model::ChannelCaption(
                                                   rec.Channels[size_t(rec.AnalysedChannel)]));
        }
    }
    setWindowTitle(caption);
}

// The order of steps matters. First every tool row action and menu item follows loaded_, then the
// always-available commands are enabled again, and last AfterDiagramRedraw narrows the filter and
// analysis controls.
void TMainForm::UpdateActionStates() {
    const MainActions& a = actions_;
    const QList<QAction*> always = {a.FileOpenItem,   a.SbOpen,        a.FilePrintSetupItem,
                                    a.BatchAnalysis1, a.FileExitItem,  a.SbExit,
                                    a.System1,        a.HelpContents1, a.About2};
    for (QAction* action : toolRows_->Actions()) action->setEnabled(loaded_);
    // findChildren also finds submenus. Items that open a submenu are skipped so that the submenu
    // itself stays reachable.
    for (QMenu* menu : menuBar()->findChildren<QMenu*>()) {
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator() && !action->menu()) action->setEnabled(loaded_);
        }
    }
    for (QAction* action : always) action->setEnabled(true);
    for (QAction* item : a.InputFormatItems) item->setEnabled(true);
    for (QAction* action : a.RecentFilesMenu->actions()) action->setEnabled(true);
    // Only Timedomainplot1Click calls this, so the command that shows the time diagram is disabled
    // while the diagram is already shown.
    a.TimeDiagramItem->setEnabled(false);
    a.sbTD->setEnabled(false);
    a.Preferences1->setEnabled(loaded_ && state_.config.CurrentOptionSet == config::kCustomSet);
    if (loaded_) AfterDiagramRedraw();
}

// The check marks are set before the settings are applied. The horizontal cross cursor is forced
// off in the stored time diagram settings before diagram_->ReadOptions runs, so the diagram reads
// the changed value.
void TMainForm::ReadOptions() {
    config::ConfigStore& store = state_.config;
    model::Recording& rec = state_.recording;
    const MainActions& a = actions_;
    a.Standard1->setChecked(store.CurrentOptionSet == config::kStandardSet);
    a.Presentation2->setChecked(store.CurrentOptionSet == config::kPresentationSet);
    a.Custom2->setChecked(store.CurrentOptionSet == config::kCustomSet);
    a.Preferences1->setEnabled(loaded_ && store.CurrentOptionSet == config::kCustomSet);
    config::ApplyFolders(store, state_.folders);
    config::UpdateSettings<config::TimeDiagramSettings>(
        store, [](auto& s) { s.crossCursorHorizontal = false; });
    config::ApplyCommonSettings(store, rec);
    a.Grid1->setChecked(config::ReadSettings<config::TimeDiagramSettings>(store).grid);
    a.ShowTimeSegments1->setChecked(rec.ShowSegments);
    a.sbShowSeg->setChecked(rec.ShowSegments);
    for (QAction* item : a.InputFormatItems) {
        item->setChecked(item->data().toInt() == rec.InputFormat);
    }
    a.sbFilter->setChecked(rec.FilterOn);
    CheckFilterButtons();
    diagram_->ReadOptions();
}

void TMainForm::SetOptionSet(int set) {
    // The set number is stored in a byte; the callers pass the config::k...Set constants.
    state_.config.CurrentOptionSet = static_cast<uint8_t>(set);
    ReadOptions();
}

// Without a recording nothing is touched, because UpdateActionStates has already disabled these
// actions.
void TMainForm::AfterDiagramRedraw() {
    if (!loaded_) return;
    const MainActions& a = actions_;
    const model::Recording& rec = state_.recording;
    // While zoomed, every filter control is disabled, so the filter cannot change while the view
    // shows only part of the recording.
    if (rec.Zoomed) {
        for (QAction* action : {a.sbFilter, a.sbLP, a.sbBP, a.sbHP, a.FilterON1, a.FilterOff1,
                                a.LowPass1, a.BandPass1, a.HighPass1}) {
            action->setEnabled(false);
        }
    } else {
        a.sbFilter->setEnabled(true);
        // The kind choices only apply while the filter is on. Of the two menu items, only the one
        // that changes the current state is enabled.
        for (QAction* kind : {a.sbLP, a.sbBP, a.sbHP, a.LowPass1, a.BandPass1, a.HighPass1}) {
            kind->setEnabled(rec.FilterOn);
        }
        a.FilterON1->setEnabled(!rec.FilterOn);
        a.FilterOff1->setEnabled(rec.FilterOn);
    }
    a.sbFilter->setChecked(rec.FilterOn);
    // Only rows that supply a buttonEnabled test change their button; the others keep the state
    // UpdateActionStates gave them.
    for (const MainActions::Analysis& analysis : a.Analyses) {
        const AnalysisWindowRow& row = *AnalysisWindow(analysis.kind);
        if (row.buttonEnabled) analysis.button->setEnabled(row.buttonEnabled(rec));
    }
}

// Accelerators run from 1 to 9 and then 0, because number % 10 turns 10 into 0; an eleventh entry
// would get 1 again. Each lambda keeps its own copy of the path.
void TMainForm::RebuildRecentMenu() {
    QMenu* menu = actions_.RecentFilesMenu;
    menu->clear();
    int number = 1;
    for (const QString& file : recent_.Files()) {
        QAction* item = menu->addAction(
            QStringLiteral("&%1 %2").arg(number++ % 10).arg(QDir::toNativeSeparators(file)));
        connect(item, &QAction::triggered, this, [this, file] { OpenRecent(file); });
    }
    menu->setEnabled(!recent_.Files().isEmpty());
}

// Removing the page first makes the stack show another page. deleteLater defers the deletion,
// because this can be reached from inside the analysis window's own handlers.
void TMainForm::ReleaseAnalysis() {
    if (!analysis_) return;
    pages_->removeWidget(analysis_);
    analysis_->hide();
    analysis_->deleteLater();
    analysis_ = nullptr;
}

// The joined notes replace any status bar message and have no timeout.
void TMainForm::ShowNotes(const std::vector<std::string>& notes) {
    QStringList shown;
    for (const std::string& note : notes) shown << QString::fromStdString(note);
    statusBar()->showMessage(shown.join(QStringLiteral("  ")));
}

// The two checks run in order: first the refusal for a recording that is entirely excluded, then
// the row's own refusal. When that refusal can be met by placing markers, creation goes ahead
// without asking the row again.
void TMainForm::SwitchTo(AnalysisKind kind) {
    const AnalysisWindowRow* row = AnalysisWindow(kind);
    if (!loaded_ || !row) return;
    if (const auto excluded = model::AllExcludedRefusal(state_.recording)) {
        prompts_.Beep();
        std::string why = *excluded;
        // The refusal text starts in lower case; its first letter is raised so it can stand as a
        // sentence in the message box.
        why[0] = char(std::toupper(static_cast<unsigned char>(why[0])));
        prompts_.Message(this, MessageKind::Warning, QString::fromStdString(why));
        return;
    }
    if (row->refusal) {
        // The row is told whether an analysis window is already open, so it can judge its refusal
        // differently from the diagram and from another analysis.
        if (const auto why = row->refusal(state_.recording, analysis_ != nullptr)) {
            // The occlusion response needs its markers: a cuff channel's occlusion places them,
            // else the finder can.
            std::string cuff;
            // For any other kind fromCuff is nullopt, so the code falls through to the finder
            // branch (kPorh) or to the plain warning.
            const auto fromCuff = kind == AnalysisKind::kPorh
                                      ? occlusion::CuffOcclusion(state_.recording, cuff)
                                      : std::nullopt;
            if (fromCuff) {
                diagram_->PlaceMarkerAt(1, fromCuff->t1);
                diagram_->PlaceMarkerAt(2, fromCuff->t2);
                ShowNotes({"The occlusion is taken from the cuff channel \"" + cuff +
                           "\": " + format::FormatGeneral(fromCuff->t1) + " to " +
                           format::FormatGeneral(fromCuff->t2) + " s."});
            } else if (kind == AnalysisKind::kPorh) {
                prompts_.Beep();
                if (!prompts_.AskYesNo(this, MessageKind::Confirmation,
                                       QString::fromStdString(*why) +
                                           QStringLiteral("\n\nFind the occlusion in the "
                                                          "signal and place the markers there?"))) {
                    return;
                }
                // The finder uses the stored response settings. When the user declines or nothing
                // is found, no marker moves and the current page stays.
                const auto found = occlusion::FindOcclusion(
                    state_.recording,
                    config::ReadSettings<config::ResponseSettings>(state_.config));
                if (!found) {
                    prompts_.Message(
                        this, MessageKind::Information,
                        QStringLiteral("No occlusion and release were found in the signal."));
                    return;
                }
                diagram_->PlaceMarkerAt(1, found->t1);
                diagram_->PlaceMarkerAt(2, found->t2);
            } else {
                prompts_.Beep();
                prompts_.Message(this, MessageKind::Warning, QString::fromStdString(*why));
                return;
            }
        }
    }
    // The new window is created before the old one is released, so a cancel or an error leaves the
    // current page (diagram or earlier analysis) as it was.
    TAnalysisForm* window = nullptr;
    {
        // The wait cursor is scoped to creation only and is restored before the page switch and
        // before any message from the catch blocks.
        WaitCursor wait;
        WindowContext context{state_, memory_, prompts_, *this};
        try {
            window = row->create(context, pages_);
        } catch (const Cancelled&) {  // the user stopped a long run: the diagram stays
            return;
        } catch (const Error& e) {  // an analysis the range cannot carry
            prompts_.Beep();
            prompts_.Message(this, MessageKind::Error, QString::fromStdString(e.what()));
            return;
        }
    }
    ReleaseAnalysis();
    analysis_ = window;
    pages_->addWidget(window);
    pages_->setCurrentWidget(window);
    toolRows_->SetShown(false);
    menuBar()->hide();  // the analysis window brings its own menus
    UpdateCaption();
}

// Tries the same analysis kind on channel k. If SwitchTo replaced the window, the switch
// succeeded; if analysis_ is still the old window, the channel is set back to the one analysed
// before.
void TMainForm::SwitchChannel(int k) {
    TAnalysisForm* before = analysis_;
    if (!before) return;
    const int analysed = state_.recording.AnalysedChannel;
    AnalyseChannel(k);
    SwitchTo(before->Kind());
    if (analysis_ != before) return;
    AnalyseChannel(analysed);  // refused: the window stays with its channel
    // AnalyseChannel has changed the channel twice by now, so the window is told to show the
    // analysed channel again and the caption is refreshed.
    before->ShowAnalysedChannel();
    UpdateCaption();
}

void TMainForm::OpenRecording() {
    // The return to the diagram runs whatever FileOpen did, which also drops any open analysis
    // window.
    FileOpen();
    Timedomainplot1Click();
}

void TMainForm::Timedomainplot1Click() {
    // Leaving the segmented analysis window clears the shared t-test flag in memory_; other kinds
    // leave it as it was.
    if (analysis_ && analysis_->Kind() == AnalysisKind::kSegmented) memory_.ttest.shown = false;
    ReleaseAnalysis();
    menuBar()->show();
    // Options are applied before the page is shown and the action states are updated last, so the
    // enabling reflects the options just applied.
    ReadOptions();
    pages_->setCurrentWidget(diagram_);
    diagram_->setVisible(loaded_);
    UpdateCaption();
    toolRows_->SetShown(true);
    UpdateActionStates();
}

void TMainForm::HelpContents1Click() {
    // The help window is created on first use and kept; later calls only change its page and bring
    // it to the front.
    if (!help_) help_ = new THelpForm(this);
    // F1 in an analysis window opens that window's page, elsewhere the contents.
    const bool inAnalysis = analysis_ && pages_->currentWidget() == analysis_;
    help_->ShowPage(inAnalysis ? QString::fromLatin1(analysis::Analysis(analysis_->Kind()).helpPage)
                               : QStringLiteral("index.html"));
    help_->show();
    help_->raise();
    help_->activateWindow();
}

void TMainForm::About2Click() {
    AboutDialog about(this);
    prompts_.Exec(about);
}

void TMainForm::FileExit() {
    if (prompts_.AskYesNo(this, MessageKind::Information, QStringLiteral("Do you wish to exit?"))) {
        close();
    }
}

// The data folder and option set are written into the system lines before the system settings are
// saved. The program folder is copied first and passed to both saves.
void TMainForm::SaveOnClose() {
    config::ConfigStore& store = state_.config;
    const std::string programDir = state_.folders.ProgramDir;
    store.System(config::kDataDirLine) = state_.folders.DataDir;
    store.System(config::kOptionSetLine) = std::to_string(store.CurrentOptionSet);
    try {
        config::SaveSystemSettings(store, programDir);
        int32_t saveMode = -1;
        // A save-on-exit line that does not parse counts as -1. Mode 0 saves the settings without
        // asking, 1 asks first, and any other value skips the save.
        if (!config::FirstInteger(store.System(config::kSaveOnExitLine), saveMode)) saveMode = -1;
        if (saveMode == 0 ||
            (saveMode == 1 && prompts_.AskYesNo(this, MessageKind::Confirmation,
                                                QStringLiteral("Save Setting Changes?")))) {
            config::SaveSettings(store, programDir);
        }
    } catch (const Error& e) {
        prompts_.Beep();
        prompts_.Message(this, MessageKind::Error,
                         QStringLiteral("The settings could not be saved:\n") +
                             QString::fromStdString(e.what()));
    }
    registry_.SetRecentFiles(recent_.Files());
    registry_.SetWindowGeometry(saveGeometry());
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // closing_ ensures the save sequence runs only once, even if more than one close event
    // arrives.
    if (!closing_) {
        closing_ = true;
        SaveOnClose();
    }
    // The event is always accepted; the exit question, when there is one, was asked earlier in
    // FileExit.
    event->accept();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == centralWidget() && event->type() == QEvent::Resize) PlaceStartPanel();
    // Returns the base class result, so the resize itself is not swallowed.
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::PlaceStartPanel() {
    const QRect area = centralWidget()->rect();
    // Puts the panel's bottom-right corner on the area's. Example: a 1000×600 area and a 300×200
    // panel give position (700, 400).
    startPanel_->move(area.width() - startPanel_->width(), area.height() - startPanel_->height());
}

std::span<const AnalysisWindowRow> TMainForm::Windows() const {
    // Serves the analysis window table through the AnalysisHost interface.
    return AnalysisWindows();
}

}  // namespace mirel::app
