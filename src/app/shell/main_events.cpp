// The main window's Events menu: marks, phases and excluded stretches from the markers,
// Go To a phase and Undo, each change written to the recording's sidecar.

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>

#include "app/shell/main_form.h"
#include "app/timediagram/time_diagram_view.h"
#include "app/widgets/user_prompts.h"

namespace mirel::app {

namespace {

constexpr const char* kPlaceMarkers =
    "Place Marker 1 (left mouse button) and Marker 2 (right mouse button) first.";

}  // namespace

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

void TMainForm::EventsChanged(const std::optional<std::string>& problem) {
    if (problem) {
        prompts_.Beep();
        statusBar()->showMessage(QString::fromStdString(*problem));
    }
    UpdateEventMenu();
    diagram_->UpdateAxes();
}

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
    if (!loaded_ || !(rec.Marker1Time > 0)) {
        prompts_.Message(this, MessageKind::Information, QString::fromLatin1(kPlaceMarkers));
        return;
    }
    const auto label = AskEventLabel(QStringLiteral("Add Mark"), QStringLiteral("mark"));
    if (!label) return;
    std::vector<model::Event> events = rec.Events;
    events.push_back({rec.Marker1Time, std::nullopt, model::EventKind::kMark, *label});
    EventsChanged(state_.events.Change(rec, std::move(events)));
}

void TMainForm::AddPhase1Click() {
    AddMarkedStretch(model::EventKind::kPhase);
}

void TMainForm::ExcludeStretch1Click() {
    AddMarkedStretch(model::EventKind::kExcluded);
}

void TMainForm::AddMarkedStretch(model::EventKind kind) {
    model::Recording& rec = state_.recording;
    if (!loaded_ || !diagram_->BothMarkersPlaced()) {
        prompts_.Message(this, MessageKind::Information, QString::fromLatin1(kPlaceMarkers));
        return;
    }
    std::string label;  // an excluded stretch needs none
    if (kind == model::EventKind::kPhase) {
        const auto asked = AskEventLabel(QStringLiteral("Add Phase"), QStringLiteral("baseline"));
        if (!asked) return;
        label = *asked;
    }
    std::vector<model::Event> events = rec.Events;
    events.push_back({std::min(rec.Marker1Time, rec.Marker2Time),
                      std::max(rec.Marker1Time, rec.Marker2Time), kind, label});
    EventsChanged(state_.events.Change(rec, std::move(events)));
}

void TMainForm::UndoEvent1Click() {
    if (!state_.events.CanUndo()) return;
    EventsChanged(state_.events.Undo(state_.recording));
}

void TMainForm::GoToPhase(size_t index) {
    const model::Recording& rec = state_.recording;
    if (index >= rec.Events.size()) return;
    const model::Event& phase = rec.Events[index];
    ShowView(phase.start, phase.end.value_or(phase.start));
}

}  // namespace mirel::app
