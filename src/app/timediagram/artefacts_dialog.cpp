/*
 * Builds a dialog that lists proposed events, either artefacts or phases (chosen at construction),
 * and lets the user tick which ones to keep. Choose fills the table from the proposals and runs
 * the dialog through UserPrompts. On OK it copies the ticked proposals, in order, into accepted.
 * While the dialog is open, selecting a row calls the show callback with that event's start and
 * end. Each row's tick lives on the item in its first column.
 */
#include "app/timediagram/artefacts_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/widgets/user_prompts.h"
#include "core/format/number_format.h"

namespace mirel::app {

namespace {

// The cell is read-only and right-aligned; Choose adds the check box to the first column and
// left-aligns phase labels.
QTableWidgetItem* Cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

}  // namespace

QString TArtefactsDlgForm::Seconds(double t, double samplePeriod) {
    // The number of decimals is enough to resolve one sample period, clamped to 0..6, and 6 when
    // the period is not positive. For example, a period of 0.004 gives -log10 = 2.398, so ceil
    // gives 3 and t = 1.5 prints as "1.500". The 1e-9 keeps an exact period such as 0.01 at 2
    // decimals if log10 comes out slightly above 2.
    const int decimals =
        samplePeriod > 0.0 ? std::clamp(int(std::ceil(-std::log10(samplePeriod) - 1e-9)), 0, 6) : 6;
    return QString::fromStdString(format::FormatFixed(t, decimals));
}

TArtefactsDlgForm::TArtefactsDlgForm(UserPrompts& prompts, QWidget* parent, Proposing proposing)
    : QDialog(parent), prompts_(prompts), proposing_(proposing) {
    const bool phases = proposing == Proposing::kPhases;
    setObjectName(phases ? QStringLiteral("PhasesDlgForm") : QStringLiteral("ArtefactsDlgForm"));
    setWindowTitle(phases ? QStringLiteral("Find Phases") : QStringLiteral("Find Artefacts"));
    Summary = new QLabel(this);
    Summary->setWordWrap(true);
    // Artefacts use three columns (start, end, duration); phases add a fourth for the label.
    Table = new QTableWidget(0, phases ? 4 : 3, this);
    Table->setObjectName(QStringLiteral("ArtefactsTable"));
    Table->setHorizontalHeaderLabels({QStringLiteral("Start (s)"), QStringLiteral("End (s)"),
                                      QStringLiteral("Duration (s)"), QStringLiteral("Phase")});
    Table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    Table->setMinimumSize(420, 260);
    auto* all = new QPushButton(QStringLiteral("Tick &All"), this);
    auto* none = new QPushButton(QStringLiteral("Tick &None"), this);
    connect(all, &QPushButton::clicked, this, [this] { TickAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { TickAll(false); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)
        ->setText(phases ? QStringLiteral("&Add Ticked") : QStringLiteral("E&xclude Ticked"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addWidget(all);
    row->addWidget(none);
    row->addStretch();
    row->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Summary);
    layout->addWidget(Table);
    layout->addLayout(row);
}

void TArtefactsDlgForm::TickAll(bool tick) {
    // This needs a column-0 item on every row, which Choose sets for each proposal.
    for (int r = 0; r < Table->rowCount(); ++r)
        Table->item(r, 0)->setCheckState(tick ? Qt::Checked : Qt::Unchecked);
}

bool TArtefactsDlgForm::Choose(const std::vector<model::Event>& proposals, const QString& summary,
                               double samplePeriod, std::vector<model::Event>& accepted,
                               const std::function<void(double, double)>& show) {
    // Each call replaces every row. An event without an end is shown with end = start and so a
    // duration of 0.
    Table->setRowCount(int(proposals.size()));
    for (size_t i = 0; i < proposals.size(); ++i) {
        const model::Event& e = proposals[i];
        const double end = e.end.value_or(e.start);
        QTableWidgetItem* start = Cell(Seconds(e.start, samplePeriod));
        start->setFlags(start->flags() | Qt::ItemIsUserCheckable);
        // Every proposal starts ticked.
        start->setCheckState(Qt::Checked);
        Table->setItem(int(i), 0, start);
        Table->setItem(int(i), 1, Cell(Seconds(end, samplePeriod)));
        Table->setItem(int(i), 2, Cell(Seconds(end - e.start, samplePeriod)));
        if (proposing_ == Proposing::kPhases) {
            QTableWidgetItem* label = Cell(QString::fromStdString(e.label));
            label->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            Table->setItem(int(i), 3, label);
        }
    }
    Summary->setText(summary);
    Table->setCurrentItem(nullptr);  // the diagram moves only when the user selects a row
    const auto connection =
        connect(Table, &QTableWidget::currentCellChanged, this, [&proposals, &show](int row) {
            if (row < 0 || size_t(row) >= proposals.size() || !show) return;
            const model::Event& e = proposals[size_t(row)];
            show(e.start, e.end.value_or(e.start));
        });
    // On Cancel, accepted is left untouched and false is returned.
    const bool ok = prompts_.Exec(*this) == QDialog::Accepted;
    disconnect(connection);
    if (!ok) return false;
    // Only on OK is accepted replaced, holding the ticked proposals in table order.
    accepted.clear();
    for (size_t i = 0; i < proposals.size(); ++i) {
        if (Table->item(int(i), 0)->checkState() == Qt::Checked) accepted.push_back(proposals[i]);
    }
    return true;
}

}  // namespace mirel::app
