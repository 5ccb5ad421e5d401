/*
 * Builds the time diagram's dialogs on CheckedDialog: Y axis scale, time segment, filter settings
 * and markers. Each constructor creates its NumericEdits, lays them out in a form and adds the
 * buttons. It then passes each edit to AddChecked with the message for an invalid entry and the
 * edit's unit. TMarkerDlgForm also has Prepare, which fills the marker edits before the dialog is
 * shown.
 */
#include "app/timediagram/diagram_dialogs.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "app/widgets/numeric_edit.h"

namespace mirel::app {

TYAxisDlgForm::TYAxisDlgForm(UserPrompts& prompts, QWidget* parent)
    : CheckedDialog(prompts, parent) {
    setWindowTitle(QStringLiteral("Y Axis Scale"));
    MaxEdit = new NumericEdit(1, 10000, 0, 20, this);
    MinEdit = new NumericEdit(0, 10000, 0, 20, this);
    CheckAuto = new QCheckBox(QStringLiteral("Automatic"), this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Maximum"), MaxEdit);
    form->addRow(QStringLiteral("Mi&nimum"), MinEdit);
    form->addRow(CheckAuto);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    AddButtons(layout);
    AddChecked(MaxEdit, QStringLiteral("Invalid MAXIMUM entry!"), QStringLiteral("PU"));
    AddChecked(MinEdit, QStringLiteral("Invalid MINIMUM entry!"), QStringLiteral("PU"));
    // The edits start enabled, which matches the unticked box; any later change of the box, by the
    // user or by setChecked, greys or enables them through toggled.
    connect(CheckAuto, &QCheckBox::toggled, this, &TYAxisDlgForm::UpdateEnabling);
}

// Both edits follow the box together.
void TYAxisDlgForm::UpdateEnabling() {
    MaxEdit->setEnabled(!CheckAuto->isChecked());
    MinEdit->setEnabled(!CheckAuto->isChecked());
}

TTsegDlgForm::TTsegDlgForm(UserPrompts& prompts, QWidget* parent) : CheckedDialog(prompts, parent) {
    setWindowTitle(QStringLiteral("Set Time Segment"));
    // The edit is made from the "segments.length" setting rather than from fixed limits.
    TimeEdit = NumericEdit::ForSetting("segments.length", 0, 20, this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Time (s)"), TimeEdit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    AddButtons(layout);
    AddChecked(TimeEdit, QStringLiteral("Invalid entry!"), QStringLiteral("s"));
}

TFiltDlgForm::TFiltDlgForm(UserPrompts& prompts, QWidget* parent) : CheckedDialog(prompts, parent) {
    setWindowTitle(QStringLiteral("Filter Settings"));
    // A single factory gives all four filter edits the same limits.
    auto edit = [this] { return new NumericEdit(0.01, 2, 2, 20, this); };
    LowPassEdit = edit();
    BandLowEdit = edit();
    BandHighEdit = edit();
    HighPassEdit = edit();
    // Makes a titled box, parented to the dialog, with one form row per pair in the order given.
    auto group = [this](const QString& title,
                        std::initializer_list<std::pair<QString, NumericEdit*>> rows) {
        auto* box = new QGroupBox(title, this);
        auto* form = new QFormLayout(box);
        for (const auto& [caption, e] : rows) form->addRow(caption, e);
        return box;
    };
    // The caption is shared; the band-pass rows prefix it with "low" and "high".
    const QString freq = QStringLiteral("Freq. (Hz) =");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group(QStringLiteral("Low Pass Filter"), {{freq, LowPassEdit}}));
    layout->addWidget(group(QStringLiteral("Band Pass Filter"),
                            {{QStringLiteral("low  ") + freq, BandLowEdit},
                             {QStringLiteral("high ") + freq, BandHighEdit}}));
    layout->addWidget(group(QStringLiteral("High Pass Filter"), {{freq, HighPassEdit}}));
    AddButtons(layout);
    // Each edit has its own message naming the filter and the bound it belongs to.
    AddChecked(LowPassEdit, QStringLiteral("Invalid Low Pass Frequency Entry!"),
               QStringLiteral("Hz"));
    AddChecked(BandLowEdit, QStringLiteral("Invalid Band Pass Low-Frequency Entry!"),
               QStringLiteral("Hz"));
    AddChecked(BandHighEdit, QStringLiteral("Invalid Band Pass High-Frequency Entry!"),
               QStringLiteral("Hz"));
    AddChecked(HighPassEdit, QStringLiteral("Invalid High Pass Frequency Entry!"),
               QStringLiteral("Hz"));
}

TMarkerDlgForm::TMarkerDlgForm(UserPrompts& prompts, QWidget* parent)
    : CheckedDialog(prompts, parent) {
    setWindowTitle(QStringLiteral("Set Markers"));
    setMinimumWidth(260);
    Marker1Edit = new NumericEdit(0, 1e9, 3, 20, this);
    Marker2Edit = new NumericEdit(0, 1e9, 3, 20, this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Marker 1 (s)"), Marker1Edit);
    form->addRow(QStringLiteral("Marker 2 (s)"), Marker2Edit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    AddButtons(layout);
    AddChecked(Marker1Edit, QStringLiteral("Invalid Marker 1 entry!"), QStringLiteral("s"));
    AddChecked(Marker2Edit, QStringLiteral("Invalid Marker 2 entry!"), QStringLiteral("s"));
}

// Both edits get the same range, 0 to `duration` s, and the focus goes to Marker 1 with its text
// selected, so typing replaces it.
void TMarkerDlgForm::Prepare(double marker1, double marker2, double duration) {
    Marker1Edit->SetValue(marker1);
    Marker2Edit->SetValue(marker2);
    Marker1Edit->SetRange(0.0, duration);
    Marker2Edit->SetRange(0.0, duration);
    Marker1Edit->setFocus();
    Marker1Edit->selectAll();
}

}  // namespace mirel::app
