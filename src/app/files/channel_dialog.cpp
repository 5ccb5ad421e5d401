#include "app/files/channel_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/files/continue_back.h"
#include "app/widgets/wait_cursor.h"
#include "core/files/loader.h"
#include "core/model/errors.h"

namespace mirel::app {

namespace {

// The sampling rate offered for a file that proposes none, Hz.
constexpr double kDefaultRate = 10.0;

}  // namespace

namespace {

QTableWidgetItem* Cell(const QString& text, bool number) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

}  // namespace

TChannelDlgForm::TChannelDlgForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ChannelDlgForm"));
    resize(560, 420);
    ChannelTable = new QTableWidget(0, 4, this);
    ChannelTable->setObjectName(QStringLiteral("ChannelTable"));
    ChannelTable->setHorizontalHeaderLabels({QStringLiteral("Channel"), QStringLiteral("Unit"),
                                             QStringLiteral("Rate (Hz)"),
                                             QStringLiteral("Samples")});
    ChannelTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    ChannelTable->setSelectionMode(QAbstractItemView::SingleSelection);
    ChannelTable->verticalHeader()->hide();
    ChannelTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);

    TimeBaseBox = new QGroupBox(QStringLiteral("Time base"), this);
    TimeBaseBox->setObjectName(QStringLiteral("TimeBaseBox"));
    TimeColumnBtn = new QRadioButton(QStringLiteral("&Time column:"), TimeBaseBox);
    TimeColumnBtn->setObjectName(QStringLiteral("TimeColumnBtn"));
    TimeColumnCombo = new QComboBox(TimeBaseBox);
    TimeColumnCombo->setObjectName(QStringLiteral("TimeColumnCombo"));
    RateBtn = new QRadioButton(QStringLiteral("Sampling &rate:"), TimeBaseBox);
    RateBtn->setObjectName(QStringLiteral("RateBtn"));
    RateEdit = new QDoubleSpinBox(TimeBaseBox);
    RateEdit->setObjectName(QStringLiteral("RateEdit"));
    RateEdit->setRange(1e-3, 1e6);
    RateEdit->setDecimals(4);
    RateEdit->setSuffix(QStringLiteral(" Hz"));
    RateEdit->setValue(kDefaultRate);
    TimeNote = new QLabel(TimeBaseBox);
    TimeNote->setObjectName(QStringLiteral("TimeNote"));
    TimeNote->setWordWrap(true);
    auto* group = new QButtonGroup(this);
    group->addButton(TimeColumnBtn);
    group->addButton(RateBtn);
    auto* timeLayout = new QGridLayout(TimeBaseBox);
    timeLayout->addWidget(TimeColumnBtn, 0, 0);
    timeLayout->addWidget(TimeColumnCombo, 0, 1);
    timeLayout->addWidget(RateBtn, 1, 0);
    timeLayout->addWidget(RateEdit, 1, 1);
    timeLayout->addWidget(TimeNote, 2, 0, 1, 2);
    timeLayout->setColumnStretch(1, 1);
    connect(TimeColumnBtn, &QRadioButton::toggled, TimeColumnCombo, &QWidget::setEnabled);
    connect(RateBtn, &QRadioButton::toggled, RateEdit, &QWidget::setEnabled);
    connect(TimeColumnBtn, &QRadioButton::toggled, this, [this] { DescribeTimes(); });
    connect(TimeColumnCombo, &QComboBox::currentIndexChanged, this, [this] { DescribeTimes(); });

    QDialogButtonBox* buttons = ContinueBackButtons(*this);
    connect(ChannelTable, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);

    BlockCombo = new QComboBox(this);
    BlockCombo->setObjectName(QStringLiteral("BlockCombo"));
    blockLabel_ = new QLabel(QStringLiteral("&Block:"), this);
    blockLabel_->setBuddy(BlockCombo);

    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Analyse the &channel:"), this);
    label->setBuddy(ChannelTable);
    layout->addWidget(label);
    layout->addWidget(ChannelTable, 1);
    auto* ticks = new QLabel(QStringLiteral("The ticked channels are loaded too, each in a strip "
                                            "under the analysed one."),
                             this);
    ticks->setWordWrap(true);
    layout->addWidget(ticks);
    auto* blockRow = new QHBoxLayout;
    blockRow->addWidget(blockLabel_);
    blockRow->addWidget(BlockCombo, 1);
    layout->addLayout(blockRow);
    layout->addWidget(TimeBaseBox);
    layout->addWidget(buttons);
}

void TChannelDlgForm::Prepare(const QString& fileName, const files::ChannelFile& file) {
    file_ = &file;
    const files::ImportCatalogue& catalogue = file.Catalogue();
    setWindowTitle(QStringLiteral("Choose Channel - ") + QDir::toNativeSeparators(fileName));
    ChannelTable->setRowCount(int(catalogue.channels.size()));
    const QSignalBlocker blockCombo(TimeColumnCombo);
    TimeColumnCombo->clear();
    for (int row = 0; row < int(catalogue.channels.size()); ++row) {
        const auto& c = catalogue.channels[size_t(row)];
        const QString name = QString::fromStdString(c.name);
        QTableWidgetItem* nameCell = Cell(name, false);
        nameCell->setFlags(nameCell->flags() | Qt::ItemIsUserCheckable);
        nameCell->setCheckState(Qt::Checked);
        ChannelTable->setItem(row, 0, nameCell);
        ChannelTable->setItem(row, 1, Cell(QString::fromStdString(c.unit), false));
        ChannelTable->setItem(row, 2,
                              Cell(c.rate > 0 ? QString::number(c.rate, 'g', 8) : "", true));
        ChannelTable->setItem(
            row, 3, Cell(c.samples > 0 ? QLocale().toString(qlonglong(c.samples)) : "", true));
        TimeColumnCombo->addItem(name);
    }
    ChannelTable->resizeColumnsToContents();
    ChannelTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    TimeBaseBox->setVisible(catalogue.timeBaseNeeded);
    BlockCombo->clear();
    for (size_t b = 0; b < catalogue.blocks.size(); ++b) {
        BlockCombo->addItem(QStringLiteral("Block %1 (%2 %3)")
                                .arg(b + 1)
                                .arg(QLocale().toString(qlonglong(catalogue.blocks[b])))
                                .arg(catalogue.blocks[b] == 1 ? QStringLiteral("sample")
                                                              : QStringLiteral("samples")));
    }
    BlockCombo->setVisible(!catalogue.blocks.empty());
    blockLabel_->setVisible(!catalogue.blocks.empty());
    TimeNote->clear();
    // The file's own rate, else the default: a rate typed for another file is not carried over.
    RateEdit->setValue(catalogue.proposedRate.value_or(kDefaultRate));
    RateBtn->setText(catalogue.proposedRate
                         ? QStringLiteral("Sampling &rate (%1):")
                               .arg(QString::fromStdString(catalogue.proposedRateName))
                         : QStringLiteral("Sampling &rate:"));
    int time = -1;
    if (catalogue.timeBaseNeeded && catalogue.proposedTime && catalogue.channels.size() > 1) {
        time = *catalogue.proposedTime;
    }
    SetChannel(time == 0 && catalogue.channels.size() > 1 ? 1 : 0);
    if (time >= 0) {
        SetTimeColumn(time);
    } else {
        RateBtn->setChecked(true);
        TimeColumnCombo->setEnabled(false);
    }
}

std::vector<std::string> TChannelDlgForm::ChannelsToLoad() const {
    std::vector<std::string> ticked;
    const int analysed = std::max(0, ChannelTable->currentRow());
    bool all = true;
    for (int row = 0; row < ChannelTable->rowCount(); ++row) {
        const QTableWidgetItem* item = ChannelTable->item(row, 0);
        if (!item) continue;
        if (item->checkState() == Qt::Checked || row == analysed) {
            ticked.push_back(item->text().toStdString());
        } else {
            all = false;
        }
    }
    return all ? std::vector<std::string>{} : ticked;
}

files::ChannelSelection TChannelDlgForm::Selection() const {
    files::ChannelSelection selection;
    selection.channel = std::max(0, ChannelTable->currentRow());
    selection.block = std::max(0, BlockCombo->currentIndex());
    if (!TimeBaseBox->isHidden()) {
        if (TimeColumnBtn->isChecked()) {
            selection.timeColumn = TimeColumnCombo->currentIndex();
        } else {
            selection.rate = RateEdit->value();
        }
    }
    return selection;
}

void TChannelDlgForm::SetChannel(int channel) {
    ChannelTable->setCurrentCell(channel, 0);
    ChannelTable->selectRow(channel);
}

void TChannelDlgForm::SetTimeColumn(int column) {
    TimeColumnCombo->setCurrentIndex(column);
    TimeColumnBtn->setChecked(true);
    RateEdit->setEnabled(false);
    DescribeTimes();
}

void TChannelDlgForm::SetBlock(int block) {
    BlockCombo->setCurrentIndex(block);
}

void TChannelDlgForm::SetRate(double hz) {
    RateEdit->setValue(hz);
    RateBtn->setChecked(true);
}

void TChannelDlgForm::DescribeTimes() {
    if (!TimeColumnBtn->isChecked() || TimeColumnCombo->currentIndex() < 0) {
        TimeNote->clear();
        return;
    }
    WaitCursor wait;
    try {
        TimeNote->setText(
            QString::fromStdString(file_->DescribeTimes(TimeColumnCombo->currentIndex())));
    } catch (const FileError& e) {
        TimeNote->setText(QStringLiteral("This column cannot serve as time: ") +
                          QString::fromStdString(e.reason()));
    }
}

}  // namespace mirel::app
