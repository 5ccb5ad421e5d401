#include "shell/main_form.h"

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

#include "config/apply_settings.h"
#include "config/config_files.h"
#include "config/slots.h"
#include "files/moor_dialog.h"
#include "files/moor_reader.h"
#include "files/perisoft_dialog.h"
#include "files/recording_writer.h"
#include "shell/patient_dialog.h"
#include "shell/registry.h"
#include "shell/start_panel.h"
#include "shell/system_info.h"
#include "shell/user_prompts.h"
#include "shell/wait_cursor.h"
#include "statistics/hist_form.h"
#include "statistics/seg_stat_form.h"
#include "statistics/stat_form.h"
#include "statistics/trend_form.h"
#include "timediagram/butterworth.h"
#include "timediagram/diagram_dialogs.h"
#include "timediagram/time_diagram_view.h"
#include "widgets/chart_export.h"
#include "widgets/numeric_edit.h"

namespace mirel::app {

namespace {

// A file on an optical disc (CD-ROM, DVD).
bool OnOpticalDisc(const QString& path) {
    const QByteArray type = QStorageInfo(QFileInfo(path).absolutePath()).fileSystemType();
    return type == "iso9660" || type == "udf";
}

}  // namespace

TMainForm::TMainForm(model::AppState& state, UserPrompts& prompts, ProgramRegistry& registry,
                     QWidget* parent)
    : QMainWindow(parent),
      state_(state),
      prompts_(prompts),
      registry_(registry),
      recent_(registry.RecentFiles()) {
    setObjectName(QStringLiteral("MainForm"));
    resize(1100, 720);
    restoreGeometry(registry_.WindowGeometry());
    BuildMainActions(*this, actions_);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget(central);
    diagram_ = new TimeDiagramView(state_, pages_);
    pages_->addWidget(diagram_);
    layout->addWidget(pages_);
    setCentralWidget(central);
    central->installEventFilter(this);
    diagram_->hide();

    startPanel_ = new StartPanel(central);
    startPanel_->show();

    // Dialogs are created once and reused.
    moorDialog_ = new TTXTFileDlgForm(this);
    periSoftDialog_ = new TPeriSDlgForm(this);
    patientDialog_ = new TPatientDlgForm(this);
    yAxisDialog_ = new TYAxisDlgForm(prompts_, this);
    segmentDialog_ = new TTsegDlgForm(prompts_, this);
    filterDialog_ = new TFiltDlgForm(prompts_, this);

    progress_ = new QProgressBar(this);
    progress_->setMinimum(0);
    progress_->setTextVisible(false);
    statusBar()->addPermanentWidget(progress_, 1);
    progress_->hide();

    // Commands whose windows and dialogs are not part of this build yet.
    const MainActions& a = actions_;
    notYetBuilt_ = {a.PrintForm1, a.FilePrintItem, a.PrintPreview1, a.FilePrintSetupItem,
                    a.SbPrint,    a.sbPreview,     a.Preferences1,  a.System1,
                    a.AR1,        a.FFT1,          a.SbAR,          a.sbFFT};

    ConnectActions();
    RebuildRecentMenu();
    Timedomainplot1Click();  // the apply step, captions and command states of the start
}

void TMainForm::ConnectActions() {
    const MainActions& a = actions_;
    connect(a.FileOpenItem, &QAction::triggered, this, &TMainForm::FileOpen);
    connect(a.SbOpen, &QAction::triggered, this, &TMainForm::FileOpen);
    connect(a.FileSaveAsItem, &QAction::triggered, this, &TMainForm::FileSaveAs);
    connect(a.SbSaveAs, &QAction::triggered, this, &TMainForm::FileSaveAs);
    connect(a.PatientRecord1, &QAction::triggered, this, &TMainForm::sbPatientClick);
    connect(a.sbPatient, &QAction::triggered, this, &TMainForm::sbPatientClick);
    connect(a.FileExitItem, &QAction::triggered, this, &TMainForm::FileExit);
    connect(a.SbExit, &QAction::triggered, this, &TMainForm::FileExit);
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
    for (QAction* y : {a.Yscale1, a.sbYScale}) {
        connect(y, &QAction::triggered, this, &TMainForm::Yscale1Click);
    }
    for (QAction* seg : {a.TimeSegments1, a.sbTseg}) {
        connect(seg, &QAction::triggered, this, &TMainForm::TimeSegments1Click);
    }
    connect(a.sbShowSeg, &QAction::triggered, this, &TMainForm::ShowTimeSegments1Click);
    for (QAction* flip : {a.FilterON1, a.FilterOff1, a.sbFilter}) {
        connect(flip, &QAction::triggered, this, &TMainForm::FilterON1Click);
    }
    const std::pair<QAction*, int> kinds[] = {{a.LowPass1, 0}, {a.sbLP, 0},      {a.BandPass1, 1},
                                              {a.sbBP, 1},     {a.HighPass1, 2}, {a.sbHP, 2}};
    for (auto [action, type] : kinds) {
        connect(action, &QAction::triggered, this, [this, type = type] { SelectFilter(type); });
    }
    connect(a.Settings1, &QAction::triggered, this, &TMainForm::Settings1Click);
    connect(a.SaveAsBMP1, &QAction::triggered, this, [this] {
        SaveChartAsBmp(this, prompts_, *diagram_->Chart(),
                       QString::fromStdString(state_.recording.ResultsDir));
    });
    connect(a.CopytoClipboard1, &QAction::triggered, this,
            [this] { CopyChartToClipboard(*diagram_->Chart()); });
    connect(diagram_, &TimeDiagramView::redrawn, this, &TMainForm::AfterDiagramRedraw);
    const std::pair<QAction*, AnalysisKind> analyses[] = {
        {a.Statistics1, AnalysisKind::kStatistics}, {a.sbStatistics, AnalysisKind::kStatistics},
        {a.StatGraph1, AnalysisKind::kSegmented},   {a.sbEBars, AnalysisKind::kSegmented},
        {a.Trend1, AnalysisKind::kTrend},           {a.SbTrend, AnalysisKind::kTrend},
        {a.Histogram1, AnalysisKind::kHistogram},   {a.sbhistogram, AnalysisKind::kHistogram}};
    for (auto [action, kind] : analyses) {
        connect(action, &QAction::triggered, this, [this, kind = kind] { SwitchTo(kind); });
    }
    connect(a.HelpContents1, &QAction::triggered, this, &TMainForm::HelpContents1Click);
    connect(a.About2, &QAction::triggered, this, &TMainForm::About2Click);
    for (QAction* item : a.InputFormatItems) {
        connect(item, &QAction::triggered, this,
                [this, item] { ChooseInputFormat(item->data().toInt()); });
    }
}

void TMainForm::UpdateCaption() {
    const model::Recording& rec = state_.recording;
    QString caption = QString::fromLatin1(kProductTitle);
    if (loaded_) {
        caption += rec.MoorLoaded ? QStringLiteral(" ") + QString::fromStdString(rec.DisplayName)
                                  : QStringLiteral(" - ") +
                                        QFileInfo(QString::fromStdString(rec.FileName)).fileName();
    }
    setWindowTitle(caption);
}

void TMainForm::UpdateActionStates() {
    const MainActions& a = actions_;
    const QList<QAction*> always = {a.FileOpenItem, a.SbOpen,  a.FilePrintSetupItem, a.FileExitItem,
                                    a.SbExit,       a.System1, a.HelpContents1,      a.About2};
    for (QAction* action : a.ToolBar->actions()) action->setEnabled(loaded_);
    for (QMenu* menu : menuBar()->findChildren<QMenu*>()) {
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator() && !action->menu()) action->setEnabled(loaded_);
        }
    }
    for (QAction* action : always) action->setEnabled(true);
    for (QAction* item : a.InputFormatItems) item->setEnabled(true);
    for (QAction* action : a.RecentFilesMenu->actions()) action->setEnabled(true);
    a.imeDiagram1->setEnabled(false);
    a.sbTD->setEnabled(false);
    a.Preferences1->setEnabled(loaded_ && state_.config.CurrentOptionSet == config::kCustomSet);
    for (QAction* action : notYetBuilt_) action->setEnabled(false);
    if (loaded_) AfterDiagramRedraw();
}

void TMainForm::Opcija() {
    namespace slot = config::slot;
    config::ConfigStore& store = state_.config;
    model::Recording& rec = state_.recording;
    const MainActions& a = actions_;
    a.Standard1->setChecked(store.CurrentOptionSet == config::kStandardSet);
    a.Presentation2->setChecked(store.CurrentOptionSet == config::kPresentationSet);
    a.Custom2->setChecked(store.CurrentOptionSet == config::kCustomSet);
    a.Preferences1->setEnabled(loaded_ && store.CurrentOptionSet == config::kCustomSet &&
                               !notYetBuilt_.contains(a.Preferences1));
    config::ApplyFolders(store, rec);
    store.Common(slot::kCrossCursorHorizontal) = 0;
    config::ApplyCommonSettings(store, rec);
    a.Grid1->setChecked(store.Common(slot::kTimeDiagramGrid) == 1);
    a.ShowTimeSegments1->setChecked(rec.ShowSegments);
    a.sbShowSeg->setChecked(rec.ShowSegments);
    for (QAction* item : a.InputFormatItems) {
        item->setChecked(item->data().toInt() == rec.InputFormat);
    }
    a.sbFilter->setChecked(rec.FilterOn);
    Gumbi();
    diagram_->Opcija();
}

void TMainForm::SetOptionSet(int set) {
    state_.config.CurrentOptionSet = static_cast<uint8_t>(set);
    Opcija();
}

void TMainForm::ChooseInputFormat(int format) {
    state_.recording.InputFormat = static_cast<uint8_t>(format);
    state_.config.Common(config::slot::kInputFormat) = format;
    for (QAction* item : actions_.InputFormatItems) {
        item->setChecked(item->data().toInt() == format);
    }
    FileOpen();
}

void TMainForm::FileOpen() {
    model::Recording& rec = state_.recording;
    startPanel_->hide();
    for (;;) {
        int filterIndex = rec.InputFormat;
        const QString chosen =
            prompts_.OpenFileName(this, QString::fromUtf8(files::OpenDialogFilter()), filterIndex,
                                  QString::fromStdString(rec.DataDir));
        if (chosen.isEmpty()) return;

        QString fileName = chosen;
        const QString resultsDir = QString::fromStdString(rec.ResultsDir);
        if (filterIndex >= 1 && filterIndex <= files::kInputFormatCount) {
            rec.InputFormat = static_cast<uint8_t>(filterIndex);
            state_.config.Common(config::slot::kInputFormat) = filterIndex;
        }
        if (OnOpticalDisc(chosen)) {
            // Results go beside the data: the recording is read from its copy there.
            if (rec.InputFormat != files::kMoorText) {
                prompts_.Message(
                    this, MessageKind::Information,
                    QStringLiteral("The data file from the CD-ROM drive was selected!\r\n"
                                   "The results file will be written on ") +
                        QDir::toNativeSeparators(resultsDir) +
                        QStringLiteral("\r\n(The Results File Path can be modified in the "
                                       "Options/System/Results menu)"));
            }
            fileName = QDir(resultsDir).filePath(QFileInfo(chosen).fileName());
        }
        rec.DataDir = QFileInfo(fileName).absolutePath().toStdString();
        state_.config.System(config::kDataDirLine) = rec.DataDir;
        for (QAction* item : actions_.InputFormatItems) {
            item->setChecked(item->data().toInt() == rec.InputFormat);
        }
        // The Moor and PeriSoft filters choose their import; otherwise the extension does.
        const bool textImport = rec.InputFormat == files::kMoorText ||
                                (rec.InputFormat == files::kPeriSoftText &&
                                 files::ReaderKey(fileName.toStdString()) == ".txt");
        const int format =
            textImport ? rec.InputFormat : files::EffectiveFormat(fileName.toStdString(), {});
        if (Import(fileName, format) == ImportOutcome::kDone) return;
    }
}

bool TMainForm::LoadFile(const QString& path) {
    lastLoadSucceeded_ = false;
    Import(path, files::EffectiveFormat(path.toStdString(), {}));
    return lastLoadSucceeded_;
}

TMainForm::ImportOutcome TMainForm::Import(const QString& path, int format) {
    if (format == files::kMoorText) return NaloziMoor(path);
    files::LoadOptions options;
    options.format = format == 0 ? std::nullopt : std::optional<int>(format);
    if (format == files::kPeriSoftText) {
        options.periSoftChannel = PeriSoftChannel(path);
        if (options.periSoftChannel < 0) return ImportOutcome::kDone;
    }
    Load(path, options);
    return ImportOutcome::kDone;
}

TMainForm::ImportOutcome TMainForm::NaloziMoor(const QString& path) {
    files::MoorHeader header;
    try {
        files::FileSource in(path.toStdString());
        header = files::ReadMoorHeader(in);
    } catch (const FileError&) {
        ShowLoadError(QStringLiteral("Copy your data file to the hard disk!"));
        return ImportOutcome::kBack;
    } catch (const Error& e) {
        const QString reason = QString::fromStdString(e.what());
        ShowLoadError(reason == QString::fromLatin1(files::kNotMoorMessage)
                          ? reason
                          : QStringLiteral("The file %1 could not be opened:\n%2")
                                .arg(QDir::toNativeSeparators(path), reason));
        return ImportOutcome::kBack;
    }
    int& column = state_.config.Common(config::slot::kMoorColumn);
    moorDialog_->Prepare(QDir::toNativeSeparators(path), header, column);
    for (;;) {
        if (prompts_.Exec(*moorDialog_) != QDialog::Accepted) return ImportOutcome::kBack;
        files::LoadOptions options;
        options.format = files::kMoorText;
        options.moorColumn = moorDialog_->Column();
        moorDialog_->ShowProcessing(true);
        const LoadResult result = Load(path, options);
        moorDialog_->ShowProcessing(false);
        if (result == LoadResult::kEmptyChannel) {
            ShowLoadError(QString::fromLatin1(files::kEmptyChannelMessage));
            continue;  // the dialog stays for another choice
        }
        if (result == LoadResult::kFailed) return ImportOutcome::kBack;
        column = options.moorColumn;
        return ImportOutcome::kDone;
    }
}

int TMainForm::PeriSoftChannel(const QString& path) {
    int& channel1 = state_.config.Common(101);
    int& channel2 = state_.config.Common(102);
    for (;;) {
        files::PeriSoftHeader header;
        try {
            files::FileSource in(path.toStdString());
            header = files::ReadPeriSoftHeader(in);
        } catch (const FileError& e) {
            ShowLoadError(
                QStringLiteral("The file %1 could not be opened:\n%2")
                    .arg(QDir::toNativeSeparators(path), QString::fromStdString(e.reason())));
            return -1;
        } catch (const Error& e) {
            const QString reason = QString::fromStdString(e.what());
            ShowLoadError(reason == QString::fromLatin1(files::kNotPeriSoftMessage)
                              ? reason
                              : QStringLiteral("The file %1 could not be opened:\n%2")
                                    .arg(QDir::toNativeSeparators(path), reason));
            return -1;
        }
        periSoftDialog_->Prepare(header, channel1, channel2);
        if (prompts_.Exec(*periSoftDialog_) != QDialog::Accepted) {
            periSoftDialog_->Memo1->clear();
            return -1;
        }
        const int chosen = periSoftDialog_->Channel1();
        if (chosen < 0 || chosen >= header.channels) {
            ShowLoadError(QString::fromLatin1(files::kEmptyChannelMessage));
            continue;
        }
        channel1 = chosen;
        channel2 = periSoftDialog_->Channel2();
        periSoftDialog_->Memo1->clear();
        return chosen;
    }
}

TMainForm::LoadResult TMainForm::Load(const QString& path, const files::LoadOptions& options) {
    model::Recording& rec = state_.recording;
    WaitCursor wait;
    progress_->setValue(0);
    progress_->show();
    auto progress = [this](int64_t done, int64_t total) {
        progress_->setMaximum(int(std::min<int64_t>(total, INT32_MAX)));
        progress_->setValue(int(std::min<int64_t>(done, INT32_MAX)));
    };
    try {
        files::LoadRecording(rec, state_.staging, path.toStdString(), progress, options);
    } catch (const files::EmptyChannelError&) {
        progress_->hide();
        return LoadResult::kEmptyChannel;
    } catch (const FileError& e) {
        progress_->hide();
        ShowLoadError(QStringLiteral("The file %1 could not be opened:\n%2")
                          .arg(QDir::toNativeSeparators(path), QString::fromStdString(e.reason())));
        return LoadResult::kFailed;
    } catch (const Error& e) {
        progress_->hide();
        ShowLoadError(QString::fromStdString(e.what()));
        return LoadResult::kFailed;
    }
    progress_->hide();
    loaded_ = true;
    lastLoadSucceeded_ = true;
    recent_.Add(QString::fromStdString(rec.FileName));
    RebuildRecentMenu();
    startPanel_->hide();
    diagram_->SetTitle(QString::fromStdString(rec.DisplayName));
    diagram_->Refill();
    diagram_->show();
    UpdateCaption();
    Opcija();  // applies the look and draws the new series once
    UpdateActionStates();
    return LoadResult::kLoaded;
}

void TMainForm::Narisi() {
    model::Recording& rec = state_.recording;
    if (rec.FilterOn) {
        if (const auto problem = timediagram::NyquistProblem(rec)) {
            rec.FilterOn = false;
            actions_.sbFilter->setChecked(false);
            prompts_.Beep();
            prompts_.Message(this, MessageKind::Error, QString::fromStdString(*problem));
        }
    }
    {
        WaitCursor wait;
        timediagram::UpdateWorkingSignal(rec);
        diagram_->Narisi();
    }
}

void TMainForm::Gumbi() {
    const MainActions& a = actions_;
    const int type = state_.recording.FilterType;
    a.LowPass1->setChecked(type == 0);
    a.BandPass1->setChecked(type == 1);
    a.HighPass1->setChecked(type == 2);
    a.sbLP->setChecked(type == 0);
    a.sbBP->setChecked(type == 1);
    a.sbHP->setChecked(type == 2);
}

void TMainForm::AfterDiagramRedraw() {
    if (!loaded_) return;
    const MainActions& a = actions_;
    const model::Recording& rec = state_.recording;
    if (rec.Zoomed) {
        for (QAction* action : {a.sbFilter, a.sbLP, a.sbBP, a.sbHP, a.FilterON1, a.FilterOff1,
                                a.LowPass1, a.BandPass1, a.HighPass1}) {
            action->setEnabled(false);
        }
    } else {
        a.sbFilter->setEnabled(true);
        for (QAction* kind : {a.sbLP, a.sbBP, a.sbHP, a.LowPass1, a.BandPass1, a.HighPass1}) {
            kind->setEnabled(rec.FilterOn);
        }
        a.FilterON1->setEnabled(!rec.FilterOn);
        a.FilterOff1->setEnabled(rec.FilterOn);
    }
    a.sbFilter->setChecked(rec.FilterOn);
    if (!notYetBuilt_.contains(a.sbEBars)) a.sbEBars->setEnabled(rec.SegmentsAvailable);
}

void TMainForm::Zoom1Click() {
    if (!diagram_->BothMarkersPlaced()) {
        prompts_.Message(this, MessageKind::Information,
                         QStringLiteral("Zoom in 3 steps:\r\n\r\n1. Fix left marker with left "
                                        "mouse button.\r\n2. Fix right marker with right mouse "
                                        "button.\r\n3. Click the Zoom icon."));
        return;
    }
    state_.recording.SetViewFromMarkers();
    diagram_->UpdateAxes();
}

void TMainForm::Unzoom1Click() {
    model::Recording& rec = state_.recording;
    rec.ResetView();
    actions_.sbShowSeg->setChecked(state_.config.Common(config::slot::kShowSegments) == 1);
    diagram_->UpdateAxes();
}

void TMainForm::Yscale1Click() {
    model::Recording& rec = state_.recording;
    config::ConfigStore& store = state_.config;
    for (;;) {
        yAxisDialog_->MaxEdit->SetValue(rec.YAxisMax);
        yAxisDialog_->MinEdit->SetValue(rec.YAxisMin);
        yAxisDialog_->CheckAuto->setChecked(rec.YAxisAuto);
        yAxisDialog_->UpdateEnabling();
        if (prompts_.Exec(*yAxisDialog_) != QDialog::Accepted) break;
        if (yAxisDialog_->CheckAuto->isChecked()) {
            rec.YAxisAuto = true;
            store.Common(config::slot::kYAxisAuto) = 1;
            break;
        }
        rec.YAxisAuto = false;
        store.Common(config::slot::kYAxisAuto) = 0;
        rec.YAxisMax = yAxisDialog_->MaxEdit->Value();
        rec.YAxisMin = yAxisDialog_->MinEdit->Value();
        if (rec.YAxisMin >= rec.YAxisMax) {
            prompts_.Beep();
            if (prompts_.ErrorRetry(this, QStringLiteral("Invalid Y SCALE entry!   (max<min)"))) {
                continue;
            }
        }
        store.Common(config::slot::kYAxisMin) = yAxisDialog_->MinEdit->TextAsInteger();
        store.Common(config::slot::kYAxisMax) = yAxisDialog_->MaxEdit->TextAsInteger();
        break;
    }
    diagram_->UpdateAxes();
}

void TMainForm::TimeSegments1Click() {
    model::Recording& rec = state_.recording;
    segmentDialog_->TimeEdit->SetValue(rec.SegmentLength);
    if (prompts_.Exec(*segmentDialog_) == QDialog::Accepted) {
        rec.SegmentLength = segmentDialog_->TimeEdit->TextAsInteger();
        state_.config.Common(config::slot::kSegmentLength) = rec.SegmentLength;
    }
    diagram_->UpdateAxes();
}

void TMainForm::ShowTimeSegments1Click() {
    model::Recording& rec = state_.recording;
    rec.ShowSegments = !rec.ShowSegments;
    state_.config.Common(config::slot::kShowSegments) = rec.ShowSegments ? 1 : 0;
    actions_.sbShowSeg->setChecked(rec.ShowSegments);
    actions_.ShowTimeSegments1->setChecked(rec.ShowSegments);
    diagram_->UpdateAxes();
}

void TMainForm::FilterON1Click() {
    model::Recording& rec = state_.recording;
    rec.FilterOn = !rec.FilterOn;
    actions_.sbFilter->setChecked(rec.FilterOn);
    Narisi();
}

void TMainForm::SelectFilter(int type) {
    state_.recording.FilterType = type;
    state_.config.Common(config::slot::kFilterType) = type;
    Gumbi();
    Narisi();
}

void TMainForm::Settings1Click() {
    model::Recording& rec = state_.recording;
    TFiltDlgForm& dialog = *filterDialog_;
    for (;;) {
        dialog.LowPassEdit->SetValue(rec.LowPassHz);
        dialog.BandLowEdit->SetValue(rec.BandLowHz);
        dialog.BandHighEdit->SetValue(rec.BandHighHz);
        dialog.HighPassEdit->SetValue(rec.HighPassHz);
        if (prompts_.Exec(dialog) != QDialog::Accepted) break;
        const double low = dialog.LowPassEdit->Value();
        const double bandLow = dialog.BandLowEdit->Value();
        const double bandHigh = dialog.BandHighEdit->Value();
        const double high = dialog.HighPassEdit->Value();
        if (bandLow >= bandHigh) {
            prompts_.Beep();
            if (prompts_.ErrorRetry(
                    this, QStringLiteral("Invalid Band Pass entry!   (high F < low F)"))) {
                continue;
            }
        }
        // Frequencies the recording's sampling cannot carry are refused.
        using timediagram::FilterKind;
        std::optional<std::string> problem;
        for (auto [kind, f1, f2] : {std::tuple{FilterKind::kLowPass, low, 0.0},
                                    std::tuple{FilterKind::kBandPass, bandLow, bandHigh},
                                    std::tuple{FilterKind::kHighPass, high, 0.0}}) {
            if (!problem) problem = timediagram::NyquistProblem(kind, f1, f2, rec.SamplePeriod);
        }
        if (problem) {
            prompts_.Beep();
            prompts_.Message(this, MessageKind::Error, QString::fromStdString(*problem));
            continue;
        }
        rec.LowPassHz = low;
        rec.BandLowHz = bandLow;
        rec.BandHighHz = bandHigh;
        rec.HighPassHz = high;
        config::ConfigStore& store = state_.config;
        store.SetCommonReal(config::slot::kLowPassHz, low, 100.0);
        store.SetCommonReal(config::slot::kBandLowHz, bandLow, 100.0);
        store.SetCommonReal(config::slot::kBandHighHz, bandHigh, 100.0);
        store.SetCommonReal(config::slot::kHighPassHz, high, 100.0);
        break;
    }
    Narisi();
}

void TMainForm::FileSaveAs() {
    model::Recording& rec = state_.recording;
    int filterIndex = 1;
    const QString proposed =
        QDir(QString::fromStdString(rec.DataDir))
            .filePath(QFileInfo(QString::fromStdString(rec.FileName)).fileName());
    const QString chosen = prompts_.SaveFileName(
        this, QStringLiteral("Save As"),
        QStringLiteral("Laser Doppler files (*.ldf)|*.ldf|ASCII Table (*.prn)|*.prn"), filterIndex,
        proposed, QStringLiteral("ldf"));
    if (chosen.isEmpty()) return;
    WaitCursor wait;
    diagram_->UpdateAxes();  // the redraw refreshes the analysis range
    const auto format =
        filterIndex == 2 ? files::SaveFormat::kTextTable : files::SaveFormat::kLaserDoppler;
    try {
        files::SaveRecording(rec, files::SaveTarget(chosen.toStdString(), format), format);
    } catch (const Error& e) {
        prompts_.Beep();
        prompts_.Message(this, MessageKind::Error,
                         QStringLiteral("The recording could not be saved:\n") +
                             QString::fromStdString(e.what()));
    }
}

void TMainForm::sbPatientClick() {
    model::Recording& rec = state_.recording;
    patientDialog_->SetRecord(rec.PatientRecord);
    if (prompts_.Exec(*patientDialog_) == QDialog::Accepted) {
        rec.PatientRecord = patientDialog_->Record();
        try {
            rec.WritePatientRecord();
        } catch (const Error& e) {
            prompts_.Beep();
            prompts_.Message(this, MessageKind::Error, QString::fromStdString(e.what()));
        }
    }
    diagram_->UpdateAxes();
}

void TMainForm::ShowLoadError(const QString& text) {
    prompts_.Beep();
    prompts_.Message(this, MessageKind::Error, text);
}

void TMainForm::OpenRecent(const QString& path) {
    startPanel_->hide();
    LoadFile(path);
}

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

void TMainForm::ReleaseAnalysis() {
    if (!analysis_) return;
    pages_->removeWidget(analysis_);
    analysis_->hide();
    analysis_->deleteLater();
    analysis_ = nullptr;
}

void TMainForm::SwitchTo(AnalysisKind kind) {
    if (!loaded_) return;
    TAnalysisForm* window = nullptr;
    {
        WaitCursor wait;
        switch (kind) {
            case AnalysisKind::kStatistics:
                window = new TStatForm(state_, prompts_, *this, pages_);
                break;
            case AnalysisKind::kSegmented:
                window = new TSegStatForm(state_, prompts_, *this, pages_);
                break;
            case AnalysisKind::kTrend:
                window = new TTrendForm(state_, prompts_, *this, pages_);
                break;
            case AnalysisKind::kHistogram:
                window = new THistForm(state_, prompts_, *this, pages_);
                break;
            default:
                return;  // the spectra windows are not part of this build yet
        }
    }
    ReleaseAnalysis();
    analysis_ = window;
    pages_->addWidget(window);
    pages_->setCurrentWidget(window);
    actions_.ToolBar->hide();
    actions_.ToolBar->setEnabled(false);
    menuBar()->hide();  // the analysis window brings its own menus
    UpdateCaption();
}

void TMainForm::OpenRecording() {
    FileOpen();
    Timedomainplot1Click();
}

void TMainForm::Timedomainplot1Click() {
    if (analysis_ && analysis_->Kind() == AnalysisKind::kSegmented) state_.ttest.shown = false;
    ReleaseAnalysis();
    menuBar()->show();
    actions_.ToolBar->setEnabled(true);
    Opcija();
    pages_->setCurrentWidget(diagram_);
    diagram_->setVisible(loaded_);
    UpdateCaption();
    actions_.ToolBar->show();
    UpdateActionStates();
}

void TMainForm::Grid1Click() {
    int& grid = state_.config.Common(config::slot::kTimeDiagramGrid);
    grid = grid == 1 ? 0 : 1;
    Opcija();
}

void TMainForm::HelpContents1Click() {
    const QString help = QDir(QString::fromStdString(state_.recording.ProgramDir))
                             .filePath(QStringLiteral("help/index.html"));
    if (QFileInfo::exists(help) && prompts_.OpenDocument(help)) return;
    prompts_.Message(this, MessageKind::Information,
                     QStringLiteral("Pulsoria Mirel help file is NOT installed on this computer!"));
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

void TMainForm::SaveOnClose() {
    config::ConfigStore& store = state_.config;
    const model::Recording& rec = state_.recording;
    const std::string programDir = rec.ProgramDir;
    store.System(config::kDataDirLine) = rec.DataDir;
    store.System(config::kOptionSetLine) = std::to_string(store.CurrentOptionSet);
    try {
        config::SaveSystemSettings(store, programDir);
        int32_t saveMode = -1;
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
    if (!closing_) {
        closing_ = true;
        SaveOnClose();
    }
    event->accept();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == centralWidget() && event->type() == QEvent::Resize) PlaceStartPanel();
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::PlaceStartPanel() {
    const QRect area = centralWidget()->rect();
    startPanel_->move(area.width() - startPanel_->width(), area.height() - startPanel_->height());
}

}  // namespace mirel::app
