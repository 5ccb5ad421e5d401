/*
 * Lists the channels in the given layout order, each with a check box, and Up and Down move the
 * current row. After the dialog is accepted, the caller reads Order and Hidden. Both read each
 * channel's name back from a data role, because the shown text carries the caption and the
 * analysed marker. The analysed channel is listed and always ticked, but it cannot be unticked, so
 * it never appears in Hidden.
 */
#include "app/timediagram/channels_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace mirel::app {

namespace {

// The role holds the plain channel name, since the item's text is the caption, possibly with a "▶
// " prefix.
constexpr int kNameRole = Qt::UserRole;

}  // namespace

TChannelsDlgForm::TChannelsDlgForm(const model::Recording& rec,
                                   const std::vector<std::pair<int32_t, bool>>& layout,
                                   QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ChannelsDlgForm"));
    setWindowTitle(QStringLiteral("Channels"));
    auto* text = new QLabel(QStringLiteral("The strips under the plot, top first: tick the "
                                           "channels to show, and move them up or down. The "
                                           "analysed channel (\u25b6) is the plot itself."),
                            this);
    text->setWordWrap(true);
    ChannelList = new QListWidget(this);
    ChannelList->setObjectName(QStringLiteral("ChannelList"));
    // The indices in `layout` must be valid in `rec.Channels`.
    for (const auto& [k, shown] : layout) {
        const model::Channel& c = rec.Channels[size_t(k)];
        const bool analysed = k == rec.AnalysedChannel;
        auto* item = new QListWidgetItem((analysed ? QStringLiteral("\u25b6 ") : QString()) +
                                             QString::fromStdString(model::ChannelCaption(c)),
                                         ChannelList);
        item->setData(kNameRole, QString::fromStdString(c.Name));
        // Without ItemIsUserCheckable the analysed channel's tick cannot be changed.
        item->setFlags(analysed
                           ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                           : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // The analysed channel is ticked even if `layout` marks it hidden, which keeps it out of
        // Hidden.
        item->setCheckState(shown || analysed ? Qt::Checked : Qt::Unchecked);
    }
    // Preselects the top row so Up and Down act at once.
    ChannelList->setCurrentRow(0);
    UpBtn = new QPushButton(QStringLiteral("&Up"), this);
    UpBtn->setObjectName(QStringLiteral("UpBtn"));
    DownBtn = new QPushButton(QStringLiteral("&Down"), this);
    DownBtn->setObjectName(QStringLiteral("DownBtn"));
    connect(UpBtn, &QPushButton::clicked, this, [this] { MoveCurrent(-1); });
    connect(DownBtn, &QPushButton::clicked, this, [this] { MoveCurrent(1); });
    auto* moves = new QVBoxLayout;
    moves->addWidget(UpBtn);
    moves->addWidget(DownBtn);
    moves->addStretch();
    auto* row = new QHBoxLayout;
    row->addWidget(ChannelList);
    row->addLayout(moves);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layoutBox = new QVBoxLayout(this);
    layoutBox->addWidget(text);
    layoutBox->addLayout(row);
    layoutBox->addWidget(buttons);
}

// With 3 rows, current row 2 and step +1, `to` is 3 and nothing moves; with no current row (-1)
// nothing moves either.
void TChannelsDlgForm::MoveCurrent(int step) {
    const int from = ChannelList->currentRow();
    const int to = from + step;
    if (from < 0 || to < 0 || to >= ChannelList->count()) return;
    // takeItem removes the item without deleting it, so it keeps its tick and name when
    // reinserted.
    QListWidgetItem* item = ChannelList->takeItem(from);
    ChannelList->insertItem(to, item);
    // The selection follows the item, so repeated clicks keep moving the same channel.
    ChannelList->setCurrentRow(to);
}

// Covers every row, the analysed and unticked ones included, in the list's current order.
std::vector<std::string> TChannelsDlgForm::Order() const {
    std::vector<std::string> order;
    for (int i = 0; i < ChannelList->count(); ++i)
        order.push_back(ChannelList->item(i)->data(kNameRole).toString().toStdString());
    return order;
}

std::set<std::string> TChannelsDlgForm::Hidden() const {
    std::set<std::string> hidden;
    for (int i = 0; i < ChannelList->count(); ++i) {
        const QListWidgetItem* item = ChannelList->item(i);
        // Only unticked rows count; the analysed row is always ticked.
        if (item->checkState() == Qt::Unchecked)
            hidden.insert(item->data(kNameRole).toString().toStdString());
    }
    return hidden;
}

}  // namespace mirel::app
