// The main window's file commands: the open dialog, the imports with their Moor, PeriSoft
// and channel dialogs, loading with its progress and messages, Save As and the patient record.

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QStorageInfo>
#include <optional>

#include "app/files/channel_dialog.h"
#include "app/files/moor_dialog.h"
#include "app/files/perisoft_dialog.h"
#include "app/shell/main_form.h"
#include "app/shell/patient_dialog.h"
#include "app/shell/start_panel.h"
#include "app/timediagram/time_diagram_view.h"
#include "app/widgets/user_prompts.h"
#include "app/widgets/wait_cursor.h"
#include "core/config/settings.h"
#include "core/derived/derived_sidecar.h"
#include "core/files/moor_reader.h"
#include "core/files/patient_record.h"
#include "core/files/perisoft_reader.h"
#include "core/files/recording_writer.h"

namespace mirel::app {

using config::UpdateSettings;

namespace {

// A file on an optical disc (CD-ROM, DVD).
bool OnOpticalDisc(const QString& path) {
    // Judged by the file system type of the volume holding the file's folder: ISO 9660 and UDF
    // count as disc formats, and any other type counts as not optical.
    const QByteArray type = QStorageInfo(QFileInfo(path).absolutePath()).fileSystemType();
    return type == "iso9660" || type == "udf";
}

}  // namespace

// Menu handler for a format item. The format becomes the recording's input format and the stored
// default, only its menu item is checked, and the open dialog follows with that format's filter
// preselected.
void TMainForm::ChooseInputFormat(int format) {
    state_.recording.InputFormat = static_cast<uint8_t>(format);
    UpdateSettings<config::ImportSettings>(state_.config,
                                           [format](auto& s) { s.inputFormat = format; });
    for (QAction* item : actions_.InputFormatItems) {
        item->setChecked(item->data().toInt() == format);
    }
    FileOpen();
}

// Repeats the open dialog until a file is imported or the dialog is cancelled. An import that
// backs out of its own dialog (kBack) brings the open dialog back for another file.
void TMainForm::FileOpen() {
    model::Recording& rec = state_.recording;
    startPanel_->hide();
    for (;;) {
        int filterIndex = rec.InputFormat + 1;  // after "All Supported Files"
        const QString chosen =
            prompts_.OpenFileName(this, QString::fromUtf8(files::OpenDialogFilter()), filterIndex,
                                  QString::fromStdString(state_.folders.DataDir));
        // Cancel leaves the start panel hidden and the current recording untouched.
        if (chosen.isEmpty()) return;

        QString fileName = chosen;
        const QString resultsDir = QString::fromStdString(state_.folders.ResultsDir);
        // A format's own filter makes it the default; "All Supported Files" (0) leaves the
        // extension and contents to decide.
        const int chosenFormat =
            filterIndex >= 2 && filterIndex <= files::kInputFormatCount + 1 ? filterIndex - 1 : 0;
        // Only an explicit filter changes the default: picking filter 4 gives format 3, which the
        // next dialog preselects as filter 4 again.
        if (chosenFormat != 0) {
            rec.InputFormat = static_cast<uint8_t>(chosenFormat);
            UpdateSettings<config::ImportSettings>(
                state_.config, [chosenFormat](auto& s) { s.inputFormat = chosenFormat; });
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
            // From here on the import reads the file of the same name in the results folder
            // instead of the one on the disc.
            fileName = QDir(resultsDir).filePath(QFileInfo(chosen).fileName());
        }
        // The data folder and its configuration line follow the folder actually read, so after a
        // disc choice they point to the results folder.
        state_.folders.DataDir = QFileInfo(fileName).absolutePath().toStdString();
        state_.config.System(config::kDataDirLine) = state_.folders.DataDir;
        // The menu checks mirror the input format, which only an explicit filter changed above.
        for (QAction* item : actions_.InputFormatItems) {
            item->setChecked(item->data().toInt() == rec.InputFormat);
        }
        // The chosen filter's import reads the file when it takes its extension (the Moor
        // import any file); otherwise the extension and contents decide.
        const bool chosenReads =
            chosenFormat == files::kMoorText ||
            files::FormatReadsKey(chosenFormat, files::ReaderKey(fileName.toStdString()));
        // Example: the Moor filter keeps the Moor import for any file. Filter 0, or a filter whose
        // reader key does not match the file's, falls back to EffectiveFormat with default
        // options.
        int format =
            chosenReads ? chosenFormat : files::EffectiveFormat(fileName.toStdString(), {});
        // LabChart and PeriSoft exports share the extension: their headers tell them apart.
        if (format == files::kPeriSoftText || format == files::kLabChart) {
            // This runs only for those two formats. Contents saying LabChart override a PeriSoft
            // choice, and a LabChart choice takes whatever the contents say.
            const int byContents = files::EffectiveFormat(fileName.toStdString(), {});
            if (byContents == files::kLabChart || format == files::kLabChart) format = byContents;
        }
        // kBack means the user left a format dialog or an error was shown, so the loop reopens the
        // open dialog.
        if (Import(fileName, format) == ImportOutcome::kDone) return;
    }
}

// Loads with no open dialog, letting the extension and contents alone decide the format. The flag
// is cleared first because Import can end without calling Load, for example when the PeriSoft
// channel dialog is cancelled, and only a successful Load sets it.
bool TMainForm::LoadFile(const QString& path) {
    lastLoadSucceeded_ = false;
    Import(path, files::EffectiveFormat(path.toStdString(), {}));
    return lastLoadSucceeded_;
}

// Routes each format to its import. The Moor and channel imports run their own dialogs and may
// back out, while the rest load straight away and always count as done, even when the load failed.
TMainForm::ImportOutcome TMainForm::Import(const QString& path, int format) {
    if (format == files::kMoorText) return ImportMoor(path);
    if (files::IsChannelImport(format)) return ImportChannels(path, format);
    files::LoadOptions options;
    // Format 0 passes no format, which leaves the loader to decide.
    options.format = format == 0 ? std::nullopt : std::optional<int>(format);
    if (format == files::kPeriSoftText) {
        options.periSoftChannel = PeriSoftChannel(path);
        // A cancelled or failed channel choice ends the import without loading and without
        // reopening the open dialog.
        if (options.periSoftChannel < 0) return ImportOutcome::kDone;
    }
    Load(path, options);
    return ImportOutcome::kDone;
}

TMainForm::ImportOutcome TMainForm::ImportMoor(const QString& path) {
    files::MoorHeader header;
    try {
        files::FileSource in(path.toStdString());
        header = files::ReadMoorHeader(in);
    } catch (const FileError&) {
        ShowLoadError(QStringLiteral("Copy your data file to the hard disk!"));
        return ImportOutcome::kBack;
    } catch (const Error& e) {
        ShowLoadError(LoadErrorText(path, e));
        return ImportOutcome::kBack;
    }
    // The dialog shows the header and preselects the Moor column used last.
    moorDialog_->Prepare(QDir::toNativeSeparators(path), header,
                         config::ReadSettings<config::ImportSettings>(state_.config).moorColumn);
    for (;;) {
        if (prompts_.Exec(*moorDialog_) != QDialog::Accepted) return ImportOutcome::kBack;
        files::LoadOptions options;
        options.format = files::kMoorText;
        options.moorColumn = moorDialog_->Column();
        // The dialog stays open during loading and shows a processing state, which is cleared
        // whatever the result.
        moorDialog_->ShowProcessing(true);
        const LoadResult result = Load(path, options);
        moorDialog_->ShowProcessing(false);
        // Load does not report an empty channel itself, so the message is shown here.
        if (result == LoadResult::kEmptyChannel) {
            ShowLoadError(QString::fromLatin1(files::kEmptyChannelMessage));
            continue;  // the dialog stays for another choice
        }
        // For kFailed, Load has already shown its message.
        if (result == LoadResult::kFailed) return ImportOutcome::kBack;
        // The column is stored only after a successful load, so a failed choice never becomes the
        // default.
        UpdateSettings<config::ImportSettings>(
            state_.config, [&options](auto& s) { s.moorColumn = options.moorColumn; });
        return ImportOutcome::kDone;
    }
}

TMainForm::ImportOutcome TMainForm::ImportChannels(const QString& path, int format) {
    // One decoder answers the catalogue, the time descriptions and the samples.
    std::optional<files::ChannelFile> file;
    try {
        // The wait cursor lasts only while the file is opened and decoded, and ends before any
        // dialog appears.
        WaitCursor wait;
        file.emplace(path.toStdString(), format);
    } catch (const Error& e) {
        ShowLoadError(LoadErrorText(path, e));
        return ImportOutcome::kBack;
    }
    const files::ImportCatalogue& catalogue = file->Catalogue();
    // A single channel with no time base to set loads at once with the decoder's default options.
    if (catalogue.channels.size() == 1 && !catalogue.timeBaseNeeded) {
        Load(path, file->Load({}));  // nothing to choose
        return ImportOutcome::kDone;
    }
    channelDialog_->Prepare(path, *file);
    for (;;) {
        if (prompts_.Exec(*channelDialog_) != QDialog::Accepted) return ImportOutcome::kBack;
        // The decoder turns the dialog's selection into load options, and the names of the
        // channels to load are added from the dialog.
        files::LoadOptions options = file->Load(channelDialog_->Selection());
        options.channelNames = channelDialog_->ChannelsToLoad();
        if (Load(path, options) == LoadResult::kLoaded) return ImportOutcome::kDone;
        // The message has been shown; the dialog stays for another choice.
    }
}

// Returns the PeriSoft channel to load, or -1 when reading the header fails or the dialog is
// cancelled. The header is read again on each pass of the loop.
int TMainForm::PeriSoftChannel(const QString& path) {
    for (;;) {
        files::PeriSoftHeader header;
        try {
            files::FileSource in(path.toStdString());
            header = files::ReadPeriSoftHeader(in);
        } catch (const Error& e) {
            ShowLoadError(LoadErrorText(path, e));
            return -1;
        }
        const auto import = config::ReadSettings<config::ImportSettings>(state_.config);
        // The dialog starts on the two channels stored last time.
        periSoftDialog_->Prepare(header, import.periSoftChannel1, import.periSoftChannel2);
        if (prompts_.Exec(*periSoftDialog_) != QDialog::Accepted) {
            // The memo is emptied on both ways out, so its text does not remain for the next use.
            periSoftDialog_->Memo1->clear();
            return -1;
        }
        const int chosen = periSoftDialog_->Channel1();
        // Channels count from 0, so with 4 channels only 0 to 3 pass. Anything else, including a
        // negative choice, shows the empty-channel message and reopens the dialog.
        if (chosen < 0 || chosen >= header.channels) {
            ShowLoadError(QString::fromLatin1(files::kEmptyChannelMessage));
            continue;
        }
        // Both channels are stored, although only the first is returned and loaded.
        UpdateSettings<config::ImportSettings>(state_.config, [this, chosen](auto& s) {
            s.periSoftChannel1 = chosen;
            s.periSoftChannel2 = periSoftDialog_->Channel2();
        });
        periSoftDialog_->Memo1->clear();
        return chosen;
    }
}

// Loads the file into the recording and, only on success, resets the views and state tied to the
// previous recording. The progress bar is hidden on every path out.
TMainForm::LoadResult TMainForm::Load(const QString& path, const files::LoadOptions& options) {
    model::Recording& rec = state_.recording;
    WaitCursor wait;
    progress_->setValue(0);
    progress_->show();
    // QProgressBar takes int, so both counts are clamped: a total of 5,000,000,000 sets the
    // maximum to 2,147,483,647.
    auto progress = [this](int64_t done, int64_t total) {
        progress_->setMaximum(int(std::min<int64_t>(total, INT32_MAX)));
        progress_->setValue(int(std::min<int64_t>(done, INT32_MAX)));
    };
    try {
        // The program shows every channel of the file, each in its strip.
        files::LoadOptions every = options;
        every.allChannels = true;
        files::LoadRecording(rec, state_.staging, path.toStdString(), progress, every);
        // Derived channels are rebuilt from the notes this load left in staging, so this call must
        // follow LoadRecording.
        derived::RestoreDerivedChannels(rec, state_.staging.notes);
    } catch (const files::EmptyChannelError&) {
        progress_->hide();
        return LoadResult::kEmptyChannel;
    } catch (const Error& e) {
        progress_->hide();
        ShowLoadError(LoadErrorText(path, e));
        return LoadResult::kFailed;
    }
    progress_->hide();
    memory_.ttest = {};  // a t-test of another recording
    // loaded_ lets ReloadRecording act, and the recent list records rec.FileName as the loader set
    // it.
    loaded_ = true;
    lastLoadSucceeded_ = true;
    recent_.Add(QString::fromStdString(rec.FileName));
    RebuildRecentMenu();
    startPanel_->hide();
    diagram_->SetTitle(QString::fromStdString(rec.DisplayName));
    // What the user should know about the import stays in the status bar until the next.
    ShowNotes(state_.staging.notes);
    diagram_->ClearCursor();
    history_.Clear();  // views of another recording
    state_.events.Clear();
    // The diagram is refilled only after the old cursor, view history and events are cleared.
    diagram_->Refill();
    diagram_->show();
    UpdateCaption();
    ReadOptions();  // applies the look and draws the new series once
    UpdateActionStates();
    UpdateEventMenu();  // the Go To menu and Undo of this recording
    return LoadResult::kLoaded;
}

// Builds the message for a failed load. A wrong-format error is checked first and returns its text
// as is. A file error supplies its reason and a decode error its text, each wrapped with the file
// path. Any other error returns its text alone.
QString TMainForm::LoadErrorText(const QString& path, const Error& error) {
    if (dynamic_cast<const files::WrongFormatError*>(&error)) {
        return QString::fromStdString(error.what());  // the program's own text for it
    }
    QString reason = QString::fromStdString(error.what());
    // A file error's reason, not its what() text, goes into the wrapped message.
    if (const auto* fileError = dynamic_cast<const FileError*>(&error)) {
        reason = QString::fromStdString(fileError->reason());
    } else if (!dynamic_cast<const files::DecodeError*>(&error)) {
        return reason;  // a message that stands on its own
    }
    return QStringLiteral("The file %1 could not be opened:\n%2")
        .arg(QDir::toNativeSeparators(path), reason);
}

void TMainForm::ShowLoadError(const QString& text) {
    // Every load error appears as an error box preceded by a beep.
    prompts_.Beep();
    prompts_.Message(this, MessageKind::Error, text);
}

// Recent-menu handler. The start panel is hidden before loading, even if the load then fails.
void TMainForm::OpenRecent(const QString& path) {
    startPanel_->hide();
    LoadFile(path);
}

void TMainForm::FileSaveAs() {
    model::Recording& rec = state_.recording;
    // Filter 1 (Laser Doppler) is preselected, and the dialog writes back the filter chosen.
    int filterIndex = 1;
    const QString proposed =
        QDir(QString::fromStdString(state_.folders.DataDir))
            .filePath(QFileInfo(QString::fromStdString(rec.FileName)).fileName());
    const QString chosen = prompts_.SaveFileName(
        this, QStringLiteral("Save As"),
        QStringLiteral("Laser Doppler files (*.ldf)|*.ldf|ASCII Table (*.prn)|*.prn|"
                       "EDF+ with every channel and the events (*.edf)|*.edf"),
        filterIndex, proposed, QStringLiteral("ldf"));
    if (chosen.isEmpty()) return;
    WaitCursor wait;
    diagram_->UpdateAxes();  // the redraw refreshes the analysis range
    // Filter 2 saves the text table, filter 3 saves EDF+, and any other index saves the Laser
    // Doppler format.
    const auto format = filterIndex == 2   ? files::SaveFormat::kTextTable
                        : filterIndex == 3 ? files::SaveFormat::kEdfPlus
                                           : files::SaveFormat::kLaserDoppler;
    try {
        // Notes returned by the writer go to the same display as the load notes.
        const std::vector<std::string> notes =
            files::SaveRecording(rec, files::SaveTarget(chosen.toStdString(), format), format);
        ShowNotes(notes);
    } catch (const Error& e) {
        prompts_.Beep();
        prompts_.Message(this, MessageKind::Error,
                         QStringLiteral("The recording could not be saved:\n") +
                             QString::fromStdString(e.what()));
    }
}

// Edits the patient record. OK stores the lines in the recording and writes them, while Cancel
// changes nothing.
void TMainForm::sbPatientClick() {
    model::Recording& rec = state_.recording;
    patientDialog_->SetRecord(rec.PatientRecord);
    if (prompts_.Exec(*patientDialog_) == QDialog::Accepted) {
        rec.PatientRecord = patientDialog_->Record();
        try {
            // A failed write is only reported, and the edited lines stay in the recording.
            files::WritePatientRecord(rec);
        } catch (const Error& e) {
            prompts_.Beep();
            prompts_.Message(this, MessageKind::Error, QString::fromStdString(e.what()));
        }
    }
    // The axes are updated whether or not the dialog was accepted.
    diagram_->UpdateAxes();
}

}  // namespace mirel::app
