/*
 * Builds two combo boxes of the recording's channel names; an item's index is its channel's index.
 * The first perfusion channel and the first pressure channel are preselected. The pressure box
 * gets one extra last item for cuff readings, and CuffChosen detects it by that position.
 */
#include "app/timediagram/conductance_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace mirel::app {

namespace {

// The channels in a box, the first of `kind` chosen.
QComboBox* ChannelBox(const model::Recording& rec, model::ChannelKind kind, QWidget* parent) {
    auto* box = new QComboBox(parent);
    // -1 until a channel of `kind` is met; with none, the first item is chosen.
    int chosen = -1;
    for (size_t k = 0; k < rec.Channels.size(); ++k) {
        const model::Channel& c = rec.Channels[k];
        // Items follow `rec.Channels` order, so an item's index is its channel's index.
        box->addItem(QString::fromStdString(c.Name));
        if (chosen < 0 && c.Kind == kind) chosen = int(k);
    }
    box->setCurrentIndex(std::max(chosen, 0));
    return box;
}

}  // namespace

TConductanceDlgForm::TConductanceDlgForm(const model::Recording& rec, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ConductanceDlgForm"));
    setWindowTitle(QStringLiteral("Add Conductance"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(
        QStringLiteral("The flux over the mean arterial pressure, on the flux's grid: the mean of "
                       "each beat of a continuous arterial pressure, a channel of mean "
                       "pressure (\"MAP\") as it is, or cuff readings (a table of time_s, "
                       "systolic_mmHg, diastolic_mmHg), each held until the next."),
        this);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* form = new QFormLayout;
    FluxBox = ChannelBox(rec, model::ChannelKind::kPerfusion, this);
    PressureBox = ChannelBox(rec, model::ChannelKind::kPressure, this);
    // Added after every channel, so it is the last item and never matches a channel's index.
    PressureBox->addItem(QStringLiteral("Cuff readings from a table..."));
    form->addRow(QStringLiteral("&Flux:"), FluxBox);
    form->addRow(QStringLiteral("&Pressure:"), PressureBox);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// For example, 4 channels give items 0 to 3 and the cuff item 4; count is 5, so index 4 means
// cuff.
bool TConductanceDlgForm::CuffChosen() const {
    return PressureBox->currentIndex() == PressureBox->count() - 1;
}

}  // namespace mirel::app
