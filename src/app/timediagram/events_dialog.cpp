/*
 * Builds the event-editing dialog and moves events between the model and a five-column table. Edit
 * stores the recording's duration, the start for new rows and the channel list, then fills one row
 * per event through AppendRow. It then loops, and each OK runs Entered, which parses every row
 * back into an event, applies the channel combo and the recording's bounds, and normalises the
 * list. A refused row stops the parse and selects that row, and the user may retry with the table
 * as typed or give up. Kind and channel are combo boxes set as cell widgets, while start, end and
 * label are plain text items.
 */
#include "app/timediagram/events_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "app/widgets/user_prompts.h"
#include "core/files/events_file.h"
#include "core/format/number_format.h"

namespace mirel::app {

namespace {

// Every kind combo is filled in this order; SetRow picks a kind by its text, and an unknown text
// falls back to index 0, the mark.
constexpr model::EventKind kKinds[] = {model::EventKind::kMark, model::EventKind::kPhase,
                                       model::EventKind::kExcluded};

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

TEventsDlgForm::TEventsDlgForm(UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), prompts_(prompts) {
    setObjectName(QStringLiteral("EventsDlgForm"));
    setWindowTitle(QStringLiteral("Edit Events"));
    Table = new QTableWidget(0, 5, this);
    Table->setObjectName(QStringLiteral("EventsTable"));
    Table->setHorizontalHeaderLabels({QStringLiteral("Start (s)"), QStringLiteral("End (s)"),
                                      QStringLiteral("Kind"), QStringLiteral("Label"),
                                      QStringLiteral("Channel")});
    Table->horizontalHeader()->setSectionResizeMode(kLabel, QHeaderView::Stretch);
    Table->verticalHeader()->setVisible(true);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setMinimumSize(560, 300);
    AddBtn = new QPushButton(QStringLiteral("&Add"), this);
    AddBtn->setObjectName(QStringLiteral("AddBtn"));
    DeleteBtn = new QPushButton(QStringLiteral("&Delete"), this);
    DeleteBtn->setObjectName(QStringLiteral("DeleteBtn"));
    connect(AddBtn, &QPushButton::clicked, this, &TEventsDlgForm::AddBtnClick);
    connect(DeleteBtn, &QPushButton::clicked, this, &TEventsDlgForm::DeleteBtnClick);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* rowButtons = new QHBoxLayout;
    rowButtons->addWidget(AddBtn);
    rowButtons->addWidget(DeleteBtn);
    rowButtons->addStretch();
    rowButtons->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Table);
    layout->addLayout(rowButtons);
}

void TEventsDlgForm::AppendRow(const model::Event& event) {
    const int row = Table->rowCount();
    Table->insertRow(row);
    // Each row gets its own combos, set as cell widgets so that the table takes ownership of them.
    auto* kind = new QComboBox(Table);
    for (const model::EventKind k : kKinds)
        kind->addItem(QString::fromLatin1(model::EventKindName(k)));
    Table->setCellWidget(row, kKind, kind);
    auto* channel = new QComboBox(Table);
    // Index 0 stands for no channel: Entered copies a channel name only when the index is above 0,
    // so this entry leaves the event's channel empty.
    channel->addItem(QStringLiteral("All channels"));
    for (const std::string& name : channels_) channel->addItem(QString::fromStdString(name));
    // A channel the recording lacks stays as the event names it.
    if (!event.channel.empty() && channel->findText(Text(event.channel)) < 0)
        channel->addItem(Text(event.channel));
    // The event's channel is always in the list by now, so the max only guards against findText's
    // -1.
    channel->setCurrentIndex(
        event.channel.empty() ? 0 : std::max(0, channel->findText(Text(event.channel))));
    Table->setCellWidget(row, kChannel, channel);
    // An event without an end gets a blank End cell; the kind combo already exists, so SetRow can
    // select the event's kind by name.
    SetRow(row, Text(format::FormatMicro(event.start)),
           event.end ? Text(format::FormatMicro(*event.end)) : QString(),
           QString::fromLatin1(model::EventKindName(event.kind)), Text(event.label));
}

void TEventsDlgForm::SetRow(int row, const QString& start, const QString& end, const QString& kind,
                            const QString& label) {
    Table->setItem(row, kStart, new QTableWidgetItem(start));
    Table->setItem(row, kEnd, new QTableWidgetItem(end));
    Table->setItem(row, kLabel, new QTableWidgetItem(label));
    // A missing combo is skipped; a kind name not in the list selects index 0.
    if (auto* combo = qobject_cast<QComboBox*>(Table->cellWidget(row, kKind))) {
        combo->setCurrentIndex(std::max(0, combo->findText(kind)));
    }
}

void TEventsDlgForm::AddBtnClick() {
    // A new row is a mark at proposedStart_ with no end, the label "mark" and no channel, so its
    // channel combo shows "All channels".
    AppendRow({proposedStart_, std::nullopt, model::EventKind::kMark, "mark"});
    const int row = Table->rowCount() - 1;
    Table->selectRow(row);
    // The current cell is put on the label so that typing goes there first.
    Table->setCurrentCell(row, kLabel);
    Table->setFocus();
}

void TEventsDlgForm::DeleteBtnClick() {
    // Selected rows are gathered in a set and removed from the highest down, so each removal
    // leaves the lower indices valid: with rows 2 and 5 selected, removing 5 first keeps row 2 in
    // place.
    std::set<int> rows;
    for (const QModelIndex& index : Table->selectionModel()->selectedRows())
        rows.insert(index.row());
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) Table->removeRow(*it);
}

std::optional<std::vector<model::Event>> TEventsDlgForm::Entered(std::string& problem) const {
    std::vector<model::Event> events;
    // A cell with no item reads as an empty string, and text is trimmed before parsing.
    const auto cell = [this](int row, int column) {
        const QTableWidgetItem* item = Table->item(row, column);
        return item ? item->text().trimmed().toStdString() : std::string();
    };
    for (int row = 0; row < Table->rowCount(); ++row) {
        const auto* combo = qobject_cast<QComboBox*>(Table->cellWidget(row, kKind));
        // A row without a kind combo passes an empty kind and leaves EventFromFields to judge it.
        const std::string kind = combo ? combo->currentText().toStdString() : std::string();
        std::string why;
        auto event = files::EventFromFields(cell(row, kStart), cell(row, kEnd), kind,
                                            cell(row, kLabel), why);
        const auto* channel = qobject_cast<QComboBox*>(Table->cellWidget(row, kChannel));
        // The channel is set only on a parsed event with a real channel chosen (index above 0).
        if (event && channel && channel->currentIndex() > 0)
            event->channel = channel->currentText().toStdString();
        // A start below 0, or an end (the start when there is no end) past duration_, refuses the
        // row: with a duration of 60, a row from 58 to 61 is refused, while a mark at 60 passes.
        if (event && (event->start < 0.0 || event->end.value_or(event->start) > duration_)) {
            why =
                "it reaches beyond the recording (0 to " + format::FormatMicro(duration_) + " s).";
            event.reset();
        }
        // The first refused row ends the scan: `problem` reads "Row n: reason" with n counted from
        // 1, and that row's start cell becomes current.
        if (!event) {
            problem = "Row " + std::to_string(row + 1) + ": " + why;
            Table->setCurrentCell(row, kStart);
            return std::nullopt;
        }
        events.push_back(std::move(*event));
    }
    // The accepted list is normalised before it is returned.
    model::NormalizeEvents(events);
    return events;
}

bool TEventsDlgForm::Edit(std::vector<model::Event>& events, double duration, double proposedStart,
                          const std::vector<std::string>& channels) {
    duration_ = duration;
    proposedStart_ = proposedStart;
    // A single channel counts as none, so the combo offers "All channels" plus only the channels
    // the events already name.
    channels_ = channels.size() > 1 ? channels : std::vector<std::string>{};
    const bool channelsUsed =
        !channels_.empty() || std::any_of(events.begin(), events.end(),
                                          [](const model::Event& e) { return !e.channel.empty(); });
    // The channel column shows when there are several channels or when any event names a channel.
    Table->setColumnHidden(kChannel, !channelsUsed);
    // Clearing the rows drops what an earlier call left in the table.
    Table->setRowCount(0);
    for (const model::Event& e : events) AppendRow(e);
    Table->resizeColumnsToContents();
    // Cancel returns false and leaves `events` untouched. OK with a refused row beeps and asks
    // whether to retry, and a retry reopens the dialog with the rows as typed, because nothing
    // refills the table.
    for (;;) {
        if (prompts_.Exec(*this) != QDialog::Accepted) return false;
        std::string problem;
        if (auto entered = Entered(problem)) {
            events = std::move(*entered);
            return true;
        }
        prompts_.Beep();
        if (!prompts_.ErrorRetry(this, QString::fromStdString(problem))) return false;
    }
}

}  // namespace mirel::app
