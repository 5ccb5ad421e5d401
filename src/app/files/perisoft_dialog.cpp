/*
 * Shows the lines of a PeriSoft header in a read-only pane and asks for the perfusion channel with
 * a row of radio buttons whose ids are zero-based channel numbers. Two such groups are built and
 * the second is hidden. Prepare presets both groups, and Channel1 and Channel2 return their
 * checked ids.
 */
#include "app/files/perisoft_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace mirel::app {

namespace {

// A radio group "1" .. "8" in one row.
QGroupBox* ChannelGroup(const QString& title, const QString& name, QButtonGroup*& buttons,
                        QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    auto* row = new QHBoxLayout(box);
    buttons = new QButtonGroup(box);
    for (int c = 0; c < files::kPeriSoftMaxChannels; ++c) {
        auto* radio = new QRadioButton(QString::number(c + 1), box);
        // The id is the zero-based channel, so the button labelled "3" has id 2 and checkedId()
        // returns 2.
        buttons->addButton(radio, c);
        row->addWidget(radio);
    }
    return box;
}

void Check(QButtonGroup* group, int channel) {
    // A channel outside 0 .. 7 checks the first button; if the group has no button with the chosen
    // id, button() gives null and nothing is checked.
    if (QAbstractButton* b = group->button(channel >= 0 && channel < 8 ? channel : 0)) {
        b->setChecked(true);
    }
}

}  // namespace

TPeriSDlgForm::TPeriSDlgForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PeriSDlgForm"));
    setWindowTitle(QStringLiteral("PeriSoft ASCII Data File"));
    resize(560, 480);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1, 1);
    layout->addWidget(ChannelGroup(QStringLiteral("Enter Perfusion Channel 1 "),
                                   QStringLiteral("RadioGroup1"), group1_, this));
    QGroupBox* second = ChannelGroup(QStringLiteral("Enter Perfusion Channel 2 "),
                                     QStringLiteral("RadioGroup2"), group2_, this);
    // The second group is preset but hidden, so the user cannot change it and Channel2 returns
    // what Prepare checked.
    second->hide();
    layout->addWidget(second);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void TPeriSDlgForm::Prepare(const files::PeriSoftHeader& header, int channel1, int channel2) {
    Memo1->clear();
    for (const auto& line : header.lines)
        Memo1->appendPlainText(QString::fromLocal8Bit(line.c_str()));
    Memo1->appendPlainText(QStringLiteral("... etc. ..."));
    Check(group1_, channel1);
    Check(group2_, channel2);
}

int TPeriSDlgForm::Channel1() const {
    return group1_->checkedId();
}
int TPeriSDlgForm::Channel2() const {
    return group2_->checkedId();
}
void TPeriSDlgForm::SetChannel1(int channel) {
    Check(group1_, channel);
}

}  // namespace mirel::app
