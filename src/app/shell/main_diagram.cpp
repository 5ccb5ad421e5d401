// The main window's time-diagram commands: zoom, the Y axis, time segments and filters,
// with their dialogs.

#include "app/shell/main_form.h"
#include "app/timediagram/channel_strips.h"
#include "app/timediagram/channels_dialog.h"
#include "app/timediagram/conductance_dialog.h"
#include "app/timediagram/diagram_dialogs.h"
#include "app/timediagram/time_diagram_view.h"
#include "app/widgets/numeric_edit.h"
#include "app/widgets/user_prompts.h"
#include "app/widgets/wait_cursor.h"
#include "core/config/settings.h"
#include "core/derived/conductance.h"
#include "core/derived/derived_sidecar.h"
#include "core/model/errors.h"
#include "core/model/range_info.h"
#include "core/timediagram/butterworth.h"
#include "core/timediagram/markers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QStatusBar>

namespace mirel::app {

// Rebuilds the working signal from the recording's filter state and redraws the diagram.
// FilterON1Click, SelectFilter and Settings1Click all end here, so every change of filter on/off,
// kind or frequency passes through this one path.
void TMainForm::Redraw() {
    model::Recording& rec = state_.recording;
    if (rec.FilterOn) {
        // A filter that the sampling cannot carry is switched off before the signal is rebuilt.
        // UpdateWorkingSignal below then builds it unfiltered, and the tool-bar button agrees with
        // rec.FilterOn.
        if (const auto problem = timediagram::FilterProblem(rec)) {
            rec.FilterOn = false;
            actions_.sbFilter->setChecked(false);
            prompts_.Beep();
            prompts_.Message(this, MessageKind::Error, QString::fromStdString(*problem));
        }
    }
    memory_.ttest = {};  // the signal changes
    {
        // The wait cursor lasts to the end of this block, so it covers both the rebuild of the
        // signal and the redraw.
        WaitCursor wait;
        try {
            timediagram::UpdateWorkingSignal(rec);
        } catch (const Error& e) {  // no memory for the filter: shown unfiltered
            actions_.sbFilter->setChecked(false);
            prompts_.Beep();
            prompts_.Message(this, MessageKind::Error, QString::fromStdString(e.what()));
        }
        // The title holds the filter text, so it shows the filter state as it stands after any
        // switch-off above.
        diagram_->SetTitle(
            QString::fromStdString(model::WithFilter(rec.DisplayName, model::FilterText(rec))));
        diagram_->Redraw();
    }
}

// Keeps the three menu items and the three tool-bar buttons in step with rec.FilterType. The two
// that match the kind are checked; for any other kind all six are cleared.
void TMainForm::CheckFilterButtons() {
    const MainActions& a = actions_;
    const model::FilterKind type = state_.recording.FilterType;
    using model::FilterKind;
    a.LowPass1->setChecked(type == FilterKind::kLowPass);
    a.BandPass1->setChecked(type == FilterKind::kBandPass);
    a.HighPass1->setChecked(type == FilterKind::kHighPass);
    a.sbLP->setChecked(type == FilterKind::kLowPass);
    a.sbBP->setChecked(type == FilterKind::kBandPass);
    a.sbHP->setChecked(type == FilterKind::kHighPass);
}

// Zooms to the span between the two markers. The view before the zoom is pushed on history_ first,
// so Back1Click can return to it.
void TMainForm::Zoom1Click() {
    // Without both markers placed nothing changes, and the three steps are shown instead.
    if (!diagram_->BothMarkersPlaced()) {
        prompts_.Message(this, MessageKind::Information,
                         QStringLiteral("Zoom in 3 steps:\r\n\r\n1. Fix left marker with left "
                                        "mouse button.\r\n2. Fix right marker with right mouse "
                                        "button.\r\n3. Click the Zoom icon."));
        return;
    }
    history_.Push(state_.recording);
    state_.recording.SetViewFromMarkers();
    memory_.ttest = {};  // its segments belong to the previous range
    diagram_->UpdateAxes();
}

// Switches the analysed channel and refreshes everything that depends on it. history_ is cleared,
// so Back cannot return to a view saved while another channel was analysed.
void TMainForm::AnalyseChannel(int k) {
    model::Recording& rec = state_.recording;
    // The current channel and any index out of range are ignored; with 3 channels, k=3 or k=-1
    // returns at once.
    if (k == rec.AnalysedChannel || k < 0 || size_t(k) >= rec.Channels.size()) return;
    WaitCursor wait;
    timediagram::SelectChannelKeepingView(rec, k);
    memory_.ttest = {};  // a t-test of another channel
    history_.Clear();
    diagram_->SetTitle(QString::fromStdString(rec.DisplayName));
    diagram_->ClearCursor();
    diagram_->Refill();
    UpdateCaption();
    CheckFilterButtons();
    ReadOptions();  // draws the channel once
    UpdateActionStates();
}

// Shows the order-and-visibility dialog on the strips' current layout. The new order and hidden
// set are applied only on OK; the strips are then refilled.
void TMainForm::Channels1Click() {
    if (!loaded_) return;
    ChannelStrips& strips = *diagram_->Strips();
    TChannelsDlgForm dialog(state_.recording, strips.Layout(), this);
    if (prompts_.Exec(dialog) != QDialog::Accepted) return;
    strips.SetLayout(dialog.Order(), dialog.Hidden());
    diagram_->Refill();
    ReadOptions();  // draws the strips
}

// Adds a derived conductance channel from the chosen flux channel and either a pressure channel or
// a table of cuff readings. It is then made the analysed channel.
void TMainForm::AddConductance1Click() {
    model::Recording& rec = state_.recording;
    if (!loaded_) return;
    TConductanceDlgForm dialog(rec, this);
    if (prompts_.Exec(dialog) != QDialog::Accepted) return;
    derived::DerivedDefinition definition{dialog.FluxBox->currentText().toStdString(),
                                          dialog.PressureBox->currentText().toStdString()};
    // With the cuff option chosen, the pressure comes from a CSV file instead of the pressure box,
    // and cancelling the file choice drops the whole command.
    if (dialog.CuffChosen()) {
        int filter = 1;
        const QFileInfo recording(QString::fromStdString(rec.FileName));
        const QString table = prompts_.OpenFileName(
            this, QStringLiteral("Cuff readings (*.csv)|*.csv|All files (*)|*"), filter,
            recording.absolutePath());
        if (table.isEmpty()) return;
        // Kept from the recording's folder when the table lies in or below it.
        QString path = recording.absoluteDir().relativeFilePath(table);
        // relativeFilePath starts with ".." when the table lies outside the recording's folder,
        // and then the absolute path is kept. Example: recording /d/a/r.dat with table
        // /d/a/cuff/t.csv gives cuff/t.csv, but /d/b/t.csv gives ../b/t.csv, so the absolute path
        // is kept.
        if (path.startsWith(QStringLiteral(".."))) path = table;
        // The prefix marks the pressure as a table path rather than a channel name.
        definition.pressure = std::string(derived::kCuffPrefix) + path.toStdString();
    }
    std::vector<std::string> notes;
    int32_t k = 0;
    try {
        WaitCursor wait;
        // The returned value is the index of the new channel, later passed to AnalyseChannel.
        k = derived::AddConductance(rec, definition.flux, definition.pressure, notes);
    } catch (const Error& e) {
        prompts_.Message(this, MessageKind::Error, QString::fromStdString(e.what()));
        return;
    }
    // Kept beside the recording, so the next load makes it again.
    try {
        derived::KeepDerivedChannel(rec.FileName, definition);
    } catch (const Error& e) {
        // A failure to keep the definition is only a note: the channel still exists for this
        // session.
        notes.push_back(std::string(e.what()) + " The channel is not kept for the next load.");
    }
    // The new channel is shown first, then any notes from adding or keeping it.
    AnalyseChannel(k);
    ShowNotes(notes);
}

// Common path for every view change. It is ignored until a recording with samples is loaded, and
// with remember false history_ is left untouched, as in ChooseProposals' temporary views.
void TMainForm::ShowView(double from, double to, bool remember) {
    model::Recording& rec = state_.recording;
    if (!loaded_ || rec.SampleCount == 0) return;
    if (remember) history_.Push(rec);
    timediagram::ShowTimes(rec, from, to);
    memory_.ttest = {};
    diagram_->UpdateAxes();
}

// Zooms about the centre of the current view; a view of 10 to 30 s is zoomed around 20 s.
void TMainForm::ZoomBy(double factor) {
    const model::Recording& rec = state_.recording;
    const auto span = timediagram::ZoomedAround(rec, (rec.ViewTmin + rec.ViewTmax) / 2.0, factor);
    ShowView(span.from, span.to);
}

// history_.Back fails when there is nothing to return to, and the view is then left unchanged.
void TMainForm::Back1Click() {
    if (!loaded_ || !history_.Back(state_.recording)) return;
    memory_.ttest = {};
    diagram_->UpdateAxes();
}

// The dialog opens on the current marker times, bounded by the record's duration. On OK both
// markers are placed through the diagram, so it shows them at once.
void TMainForm::SetMarkers1Click() {
    model::Recording& rec = state_.recording;
    markerDialog_->Prepare(rec.Marker1Time, rec.Marker2Time, rec.RecordDuration);
    if (prompts_.Exec(*markerDialog_) != QDialog::Accepted) return;
    diagram_->PlaceMarkerAt(1, markerDialog_->Marker1Edit->Value());
    diagram_->PlaceMarkerAt(2, markerDialog_->Marker2Edit->Value());
}

void TMainForm::Unzoom1Click() {
    model::Recording& rec = state_.recording;
    // History is pushed only when zoomed, so repeated Unzoom clicks do not stack copies of the
    // full view.
    if (rec.Zoomed) history_.Push(rec);
    rec.ResetView();
    memory_.ttest = {};
    // The segment button is set back from the stored setting, not from rec.ShowSegments.
    actions_.sbShowSeg->setChecked(
        config::ReadSettings<config::SegmentSettings>(state_.config).showLines);
    diagram_->UpdateAxes();
}

void TMainForm::Yscale1Click() {
    model::Recording& rec = state_.recording;
    auto settings = config::ReadSettings<config::TimeDiagramSettings>(state_.config);
    // The dialog is shown again after an invalid entry when the user chooses Retry. Auto mode
    // leaves the loop without taking the typed limits.
    for (;;) {
        yAxisDialog_->MaxEdit->SetValue(rec.YAxisMax);
        yAxisDialog_->MinEdit->SetValue(rec.YAxisMin);
        yAxisDialog_->CheckAuto->setChecked(rec.YAxisAuto);
        yAxisDialog_->UpdateEnabling();
        if (prompts_.Exec(*yAxisDialog_) != QDialog::Accepted) break;
        if (yAxisDialog_->CheckAuto->isChecked()) {
            rec.YAxisAuto = settings.yAuto = true;
            break;
        }
        rec.YAxisAuto = settings.yAuto = false;
        rec.YAxisMax = yAxisDialog_->MaxEdit->Value();
        rec.YAxisMin = yAxisDialog_->MinEdit->Value();
        // Example: min 50 and max 20 beep and offer Retry.
        if (rec.YAxisMin >= rec.YAxisMax) {
            prompts_.Beep();
            if (prompts_.ErrorRetry(this, QStringLiteral("Invalid Y SCALE entry!   (max<min)"))) {
                continue;
            }
        }
        // The settings keep the integer text of the edits, while the recording keeps their full
        // values.
        settings.yMin = yAxisDialog_->MinEdit->TextAsInteger();
        settings.yMax = yAxisDialog_->MaxEdit->TextAsInteger();
        break;
    }
    // The settings are written on every exit from the loop; after Cancel they are unchanged from
    // what was read.
    config::WriteSettings(state_.config, settings);
    diagram_->UpdateAxes();
}

void TMainForm::TimeSegments1Click() {
    model::Recording& rec = state_.recording;
    segmentDialog_->TimeEdit->SetValue(rec.SegmentLength);
    if (prompts_.Exec(*segmentDialog_) == QDialog::Accepted) {
        // The length is taken as an integer from the edit's text. Any stored t-test is dropped
        // because its segments were cut at the old length.
        rec.SegmentLength = segmentDialog_->TimeEdit->TextAsInteger();
        memory_.ttest = {};
        config::UpdateSettings<config::SegmentSettings>(
            state_.config, [&rec](auto& s) { s.length = rec.SegmentLength; });
    }
    // The axes are redrawn whether the dialog was accepted or not.
    diagram_->UpdateAxes();
}

void TMainForm::ShowTimeSegments1Click() {
    model::Recording& rec = state_.recording;
    // The toggle is stored in the settings, and both the menu item and the button are set from the
    // new value.
    rec.ShowSegments = !rec.ShowSegments;
    config::UpdateSettings<config::SegmentSettings>(
        state_.config, [&rec](auto& s) { s.showLines = rec.ShowSegments; });
    actions_.sbShowSeg->setChecked(rec.ShowSegments);
    actions_.ShowTimeSegments1->setChecked(rec.ShowSegments);
    diagram_->UpdateAxes();
}

void TMainForm::FilterON1Click() {
    model::Recording& rec = state_.recording;
    // Redraw may switch the filter off again right away if the sampling cannot carry it.
    rec.FilterOn = !rec.FilterOn;
    actions_.sbFilter->setChecked(rec.FilterOn);
    Redraw();
}

// Stores the chosen kind in the recording and the settings, then checks the matching buttons and
// redraws with it.
void TMainForm::SelectFilter(model::FilterKind type) {
    state_.recording.FilterType = type;
    config::UpdateSettings<config::FilterSettings>(state_.config,
                                                   [type](auto& s) { s.type = type; });
    CheckFilterButtons();
    Redraw();
}

void TMainForm::Settings1Click() {
    model::Recording& rec = state_.recording;
    TFiltDlgForm& dialog = *filterDialog_;
    // Filled once: after Retry the dialog shows what was typed, for the correction.
    dialog.LowPassEdit->SetValue(rec.LowPassHz);
    dialog.BandLowEdit->SetValue(rec.BandLowHz);
    dialog.BandHighEdit->SetValue(rec.BandHighHz);
    dialog.HighPassEdit->SetValue(rec.HighPassHz);
    for (;;) {
        if (prompts_.Exec(dialog) != QDialog::Accepted) break;
        const double low = dialog.LowPassEdit->Value();
        const double bandLow = dialog.BandLowEdit->Value();
        const double bandHigh = dialog.BandHighEdit->Value();
        const double high = dialog.HighPassEdit->Value();
        // Example: 5 Hz low and 2 Hz high beep and offer Retry. If Retry is declined, the values
        // still go on to the sampling check below.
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
        // All three filters are checked against the sampling period, and the first problem found
        // is kept. A problem always reopens the dialog, so it is left only by valid values or
        // Cancel.
        for (auto [kind, f1, f2] : {std::tuple{FilterKind::kLowPass, low, 0.0},
                                    std::tuple{FilterKind::kBandPass, bandLow, bandHigh},
                                    std::tuple{FilterKind::kHighPass, high, 0.0}}) {
            if (!problem) problem = timediagram::FilterProblem(kind, f1, f2, rec.SamplePeriod);
        }
        if (problem) {
            prompts_.Beep();
            prompts_.Message(this, MessageKind::Error, QString::fromStdString(*problem));
            continue;
        }
        // The values reach the recording and the settings only after every check passes.
        rec.LowPassHz = low;
        rec.BandLowHz = bandLow;
        rec.BandHighHz = bandHigh;
        rec.HighPassHz = high;
        config::UpdateSettings<config::FilterSettings>(state_.config, [&](auto& s) {
            s.lowPassHz = low;
            s.bandLowHz = bandLow;
            s.bandHighHz = bandHigh;
            s.highPassHz = high;
        });
        break;
    }
    // Redraws after both OK and Cancel.
    Redraw();
}

// Toggles the stored grid setting; ReadOptions then applies the settings to the diagram.
void TMainForm::Grid1Click() {
    config::UpdateSettings<config::TimeDiagramSettings>(state_.config,
                                                        [](auto& s) { s.grid = !s.grid; });
    ReadOptions();
}

}  // namespace mirel::app
