// The main window's Events menu: marks, phases and excluded stretches from the cursor and
// the markers, the table of events, the artefacts the Hampel rule finds, Go To a phase and
// Undo; each change is written to the recording's sidecar.

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>

#include "app/shell/main_form.h"
#include "app/timediagram/artefacts_dialog.h"
#include "app/timediagram/events_dialog.h"
#include "app/timediagram/time_diagram_view.h"
#include "app/widgets/user_prompts.h"
#include "app/widgets/wait_cursor.h"
#include "core/flowmotion/artefact_search.h"
#include "core/protocol/phase_finder.h"

namespace mirel::app {

namespace {

// Shown by AddMarkedStretch when a phase or an exclusion is asked for without both markers.
constexpr const char* kPlaceMarkers =
    "Place Marker 1 (left mouse button) and Marker 2 (right mouse button) first.";

}  // namespace

// Asks for a label in a small modal dialog. The edit starts with the proposal selected, so typing
// replaces it. Returns nullopt on Cancel, otherwise the trimmed text, which may be empty. The edit
// and buttons belong to the dialog and go with it when the method returns.
std::optional<std::string> TMainForm::AskEventLabel(const QString& title, const QString& proposal) {
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("EventLabelDialog"));
    dialog.setWindowTitle(title);
    auto* edit = new QLineEdit(proposal, &dialog);
    edit->setObjectName(QStringLiteral("LabelEdit"));
    edit->selectAll();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* form = new QFormLayout(&dialog);
    form->addRow(QStringLiteral("Label"), edit);
    form->addRow(buttons);
    if (prompts_.Exec(dialog) != QDialog::Accepted) return std::nullopt;
    return edit->text().trimmed().toStdString();
}

// Common end of every event change. A problem from the change beeps and appears in the status bar,
// not in a dialog. The Go To menu and the diagram are refreshed either way.
void TMainForm::EventsChanged(const std::optional<std::string>& problem) {
    if (problem) {
        prompts_.Beep();
        statusBar()->showMessage(QString::fromStdString(*problem));
    }
    UpdateEventMenu();
    diagram_->UpdateAxes();
}

// Rebuilds Go To from scratch after each change. Each item keeps the phase's index in the full
// event list; with events [mark, phase "baseline"], the one item goes to index 1. The menu is
// disabled when it holds no phase.
void TMainForm::UpdateEventMenu() {
    const model::Recording& rec = state_.recording;
    actions_.UndoEvent1->setEnabled(state_.events.CanUndo());
    actions_.GoToMenu->clear();
    for (size_t i = 0; i < rec.Events.size(); ++i) {
        const model::Event& e = rec.Events[i];
        if (e.kind != model::EventKind::kPhase) continue;
        QAction* go = actions_.GoToMenu->addAction(QString::fromStdString(e.label));
        connect(go, &QAction::triggered, this, [this, i] { GoToPhase(i); });
    }
    actions_.GoToMenu->setEnabled(!actions_.GoToMenu->isEmpty());
}

void TMainForm::AddMark1Click() {
    model::Recording& rec = state_.recording;
    // Where the pointer last was over the diagram (Ctrl+M there), else marker 1.
    std::optional<double> at = diagram_->CursorTime();
    // A marker time of 0 counts as no marker.
    if (!at && rec.Marker1Time > 0) at = rec.Marker1Time;
    if (!loaded_ || !at) {
        prompts_.Message(this, MessageKind::Information,
                         QStringLiteral("Point at the diagram and press Ctrl+M, or place "
                                        "Marker 1 (left mouse button) first."));
        return;
    }
    // The time is clamped into the record, so a cursor at -0.3 s gives 0.0.
    const double t = std::clamp(*at, 0.0, rec.RecordDuration);
    const auto label = AskEventLabel(QStringLiteral("Add Mark"), QStringLiteral("mark"));
    if (!label) return;
    // Every Events command edits a copy and hands it to state_.events.Change, so UndoEvent1Click
    // can take each change back.
    std::vector<model::Event> events = rec.Events;
    events.push_back({t, std::nullopt, model::EventKind::kMark, *label});
    EventsChanged(state_.events.Change(rec, std::move(events)));
}

void TMainForm::EditEvents1Click() {
    if (!loaded_) return;
    model::Recording& rec = state_.recording;
    std::vector<model::Event> events = rec.Events;
    TEventsDlgForm dialog(prompts_, this);
    // Times proposed for a new row come from the cursor, else from the start of the view, clamped
    // into the record.
    const double proposed =
        std::clamp(diagram_->CursorTime().value_or(rec.ViewTmin), 0.0, rec.RecordDuration);
    // Cancel and an unchanged list both return before Change, so neither adds an undo step.
    if (!dialog.Edit(events, rec.RecordDuration, proposed, rec.ChannelNames()) ||
        events == rec.Events)
        return;
    EventsChanged(state_.events.Change(rec, std::move(events)));
}

void TMainForm::FindArtefacts1Click() {
    if (!loaded_) return;
    model::Recording& rec = state_.recording;
    std::vector<model::Event> proposals;
    // The rule the flowmotion analysis applies.
    const flowmotion::HampelSettings rule =
        flowmotion::HampelRule(config::ReadSettings<config::FlowmotionSettings>(state_.config));
    {
        const WaitCursor wait;
        // Only the shown range, RangeFirst to RangeLast, is searched.
        proposals = flowmotion::FindArtefactStretches(rec, rec.RangeFirst, rec.RangeLast, rule);
    }
    if (proposals.empty()) {
        prompts_.Message(this, MessageKind::Information,
                         QStringLiteral("The Hampel rule finds no artefacts in the shown range."));
        return;
    }
    double seconds = 0.0;
    // Durations are summed, and an event without an end counts as 0. Stretches 12.0 to 14.5 s and
    // 30 to 31 s give 3.5 s.
    for (const model::Event& e : proposals) seconds += e.end.value_or(e.start) - e.start;
    const QString summary =
        QStringLiteral(
            "The Hampel rule (window %1 s, %2 scaled MADs, %3 neighbours on either "
            "side) proposes %4 stretches, %5 s in all, in the shown range. Tick the "
            "ones to exclude; select a row to see it.")
            .arg(rule.windowSeconds)
            .arg(rule.threshold)
            .arg(rule.widen)
            .arg(proposals.size())
            .arg(TArtefactsDlgForm::Seconds(seconds, double(rec.SamplePeriod)));
    TArtefactsDlgForm dialog(prompts_, this);
    std::vector<model::Event> accepted;
    const bool ok = ChooseProposals(dialog, proposals, summary, accepted);
    // Nothing is added when the dialog is cancelled or no row is ticked. Accepted stretches are
    // appended after the existing events.
    if (!ok || accepted.empty()) return;
    std::vector<model::Event> events = rec.Events;
    events.insert(events.end(), accepted.begin(), accepted.end());
    EventsChanged(state_.events.Change(rec, std::move(events)));
}

// Shared by FindArtefacts1Click and FindPhases1Click. Returns the dialog's result and fills
// accepted with the ticked proposals.
bool TMainForm::ChooseProposals(TArtefactsDlgForm& dialog,
                                const std::vector<model::Event>& proposals, const QString& summary,
                                std::vector<model::Event>& accepted) {
    model::Recording& rec = state_.recording;
    // Each row selected is shown with some signal around it; the view comes back after.
    const double from = rec.ViewTmin, to = rec.ViewTmax;
    bool moved = false;
    const bool ok = dialog.Choose(
        proposals, summary, double(rec.SamplePeriod), accepted, [&](double t1, double t2) {
            // The margin is at least 5 s, or twice the stretch. Stretch 10 to 12 s gives view 5 to
            // 17 s; stretch 10 to 20 s gives margin 20, and view 0 (clamped from -10) to 40 s.
            const double margin = std::max(5.0, 2.0 * (t2 - t1));
            ShowView(std::max(0.0, t1 - margin), std::min(rec.RecordDuration, t2 + margin), false);
            moved = true;
        });
    // The view saved before the dialog comes back only if some row moved it; neither move enters
    // history_.
    if (moved) ShowView(from, to, false);
    return ok;
}

void TMainForm::FindPhases1Click() {
    if (!loaded_) return;
    model::Recording& rec = state_.recording;
    protocol::PhaseProposal proposal;
    try {
        const WaitCursor wait;
        // Any Error from the search is shown and ends the command.
        proposal = protocol::ProposePhases(rec);
    } catch (const Error& e) {
        prompts_.Message(this, MessageKind::Error, QString::fromStdString(e.what()));
        return;
    }
    QStringList sources;
    for (const std::string& source : proposal.sources) sources << QString::fromStdString(source);
    // No source channel and sources without phases get two different messages, the second naming
    // what was searched.
    if (proposal.sources.empty()) {
        prompts_.Message(this, MessageKind::Information,
                         QStringLiteral("No channel holds a protocol to find phases in: a "
                                        "temperature channel (heating steps), a pressure channel "
                                        "named \"cuff\" (occlusions) or a channel of current "
                                        "(pulses)."));
        return;
    }
    if (proposal.phases.empty()) {
        prompts_.Message(this, MessageKind::Information,
                         QStringLiteral("No phases were found: ") + sources.join("; ") + ".");
        return;
    }
    // The same dialog as for artefacts, set to propose phases.
    TArtefactsDlgForm dialog(prompts_, this, TArtefactsDlgForm::Proposing::kPhases);
    std::vector<model::Event> accepted;
    if (!ChooseProposals(dialog, proposal.phases,
                         QStringLiteral("Found in ") + sources.join("; ") +
                             QStringLiteral(". Tick the phases to add; select a row to see it."),
                         accepted) ||
        accepted.empty())
        return;
    std::vector<model::Event> events = rec.Events;
    events.insert(events.end(), accepted.begin(), accepted.end());
    EventsChanged(state_.events.Change(rec, std::move(events)));
}

// Adds one excluded stretch with an empty label, both ends clamped into the record.
void TMainForm::ExcludeStretch(double from, double to) {
    model::Recording& rec = state_.recording;
    if (!loaded_) return;
    std::vector<model::Event> events = rec.Events;
    events.push_back({std::clamp(from, 0.0, rec.RecordDuration),
                      std::clamp(to, 0.0, rec.RecordDuration), model::EventKind::kExcluded, ""});
    EventsChanged(state_.events.Change(rec, std::move(events)));
}

void TMainForm::AddPhase1Click() {
    AddMarkedStretch(model::EventKind::kPhase);
}

void TMainForm::ExcludeStretch1Click() {
    AddMarkedStretch(model::EventKind::kExcluded);
}

// Both marker commands share this. The stretch runs from the earlier marker to the later, so
// marker 1 at 40 s and marker 2 at 25 s give 25 to 40 s.
void TMainForm::AddMarkedStretch(model::EventKind kind) {
    model::Recording& rec = state_.recording;
    if (!loaded_ || !diagram_->BothMarkersPlaced()) {
        prompts_.Message(this, MessageKind::Information, QString::fromLatin1(kPlaceMarkers));
        return;
    }
    std::string label;  // an excluded stretch needs none
    // Only a phase asks for a label, and Cancel there adds nothing.
    if (kind == model::EventKind::kPhase) {
        const auto asked = AskEventLabel(QStringLiteral("Add Phase"), QStringLiteral("baseline"));
        if (!asked) return;
        label = *asked;
    }
    if (kind == model::EventKind::kExcluded) {
        // Exclusions go through ExcludeStretch, which also clamps the ends into the record.
        ExcludeStretch(std::min(rec.Marker1Time, rec.Marker2Time),
                       std::max(rec.Marker1Time, rec.Marker2Time));
        return;
    }
    std::vector<model::Event> events = rec.Events;
    events.push_back({std::min(rec.Marker1Time, rec.Marker2Time),
                      std::max(rec.Marker1Time, rec.Marker2Time), kind, label});
    EventsChanged(state_.events.Change(rec, std::move(events)));
}

void TMainForm::UndoEvent1Click() {
    // Does nothing when state_.events holds nothing to undo.
    if (!state_.events.CanUndo()) return;
    EventsChanged(state_.events.Undo(state_.recording));
}

// Called from a Go To item. The index is checked because the event list may have changed since the
// menu was built.
void TMainForm::GoToPhase(size_t index) {
    const model::Recording& rec = state_.recording;
    if (index >= rec.Events.size()) return;
    const model::Event phase = rec.Events[index];
    // A phase without an end is shown and marked as a single point.
    const double end = phase.end.value_or(phase.start);
    ShowView(phase.start, end);
    // The view's redraw cleared the markers: they now mark the phase.
    diagram_->PlaceMarkerAt(1, phase.start);
    diagram_->PlaceMarkerAt(2, end);
}

}  // namespace mirel::app
