/*
 * Builds the fixed-width read-out column, which stacks boxed groups of caption and value label
 * pairs, each value starting at "0", with small filled frames as colour swatches. Group writes
 * each value label it creates through the pointer address it is given, so the public labels such
 * as TempY and Marker1Y exist only once the constructor has run. ApplyColours paints the swatches
 * through their palettes, ClearMarkers resets the marker and difference values, and SetUnit
 * rewrites the four unit captions kept in yCaptions_.
 */
#include "app/timediagram/readout_panel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "app/widgets/colours.h"

namespace mirel::app {

namespace {

// A 14-pixel boxed frame; auto-fill is needed so that the Window colour that Paint sets is drawn
// as its background.
QFrame* Swatch(QWidget* parent) {
    auto* swatch = new QFrame(parent);
    swatch->setFixedSize(14, 14);
    swatch->setFrameShape(QFrame::Box);
    swatch->setAutoFillBackground(true);
    return swatch;
}

// Copies the swatch's palette, changes its Window role and sets it back.
void Paint(QFrame* swatch, const QColor& colour) {
    QPalette p = swatch->palette();
    p.setColor(QPalette::Window, colour);
    swatch->setPalette(p);
}

// One row of a group: its caption, where its value label goes and, for rows whose caption
// names the unit, where the caption label goes.
struct Row {
    // Caption text, read as UTF-8; it is empty for rows whose caption SetUnit fills.
    const char* caption;
    // Address of the panel's label pointer that Group fills with the new value label.
    QLabel** value;
    // Set only on unit rows, so that yCaptions_ receives their caption labels.
    QLabel** captionLabel = nullptr;
};

// One group: a caption, a hint, an optional swatch and rows of "name value".
QGroupBox* Group(const QString& title, const QString& hint, QFrame* swatch,
                 std::initializer_list<Row> rows, QWidget* parent) {
    // The hint becomes the whole group's tooltip.
    auto* box = new QGroupBox(title, parent);
    box->setToolTip(hint);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(2);
    int row = 0;
    for (const Row& r : rows) {
        auto* caption = new QLabel(QString::fromUtf8(r.caption), box);
        // The caption label is handed back before it is placed, so that SetUnit can later give it
        // text.
        if (r.captionLabel) *r.captionLabel = caption;
        grid->addWidget(caption, row, 0);
        // Value labels start at "0", aligned right, in column 1 of the grid.
        QLabel** value = r.value;
        *value = new QLabel(QStringLiteral("0"), box);
        (*value)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        (*value)->setMinimumWidth(60);
        grid->addWidget(*value, row, 1);
        ++row;
    }
    // The swatch is moved into the box, next to the first row in column 2.
    if (swatch) {
        swatch->setParent(box);
        grid->addWidget(swatch, 0, 2);
    }
    return box;
}

}  // namespace

ReadoutPanel::ReadoutPanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(170);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    // The swatches are created first because Group takes them and reparents them into its box.
    cursorSwatch_ = Swatch(this);
    marker1Swatch_ = Swatch(this);
    marker2Swatch_ = Swatch(this);
    segmentSwatch_ = Swatch(this);
    layout->addWidget(Group(QStringLiteral("Cursor Position:"), QStringLiteral("Cursor Position"),
                            cursorSwatch_, {{"", &TempY, &yCaptions_[0]}, {"T=", &tempT}}, this));
    layout->addWidget(Group(QStringLiteral("Marker 1:"),
                            QStringLiteral("Marker 1 - Mouse Left Click"), marker1Swatch_,
                            {{"", &Marker1Y, &yCaptions_[1]}, {"T =", &Marker1Time}}, this));
    layout->addWidget(Group(QStringLiteral("Marker 2:"),
                            QStringLiteral("Marker2 - Mouse Right Click"), marker2Swatch_,
                            {{"", &Marker2Y, &yCaptions_[2]}, {"T =", &Marker2Time}}, this));
    // The difference group takes no swatch through Group, because it needs two.
    auto* difference = Group(QStringLiteral("Difference:"), QStringLiteral("Marker2 - Marker1"),
                             nullptr, {{"", &dY, &yCaptions_[3]}, {"dT =", &DTime}}, this);
    diff1Swatch_ = Swatch(difference);
    diff2Swatch_ = Swatch(difference);
    // Group gave this box a QGridLayout, so the cast holds.
    auto* grid = static_cast<QGridLayout*>(difference->layout());
    // A marker-1 coloured swatch goes beside dY and a marker-2 coloured swatch beside dT.
    grid->addWidget(diff1Swatch_, 0, 2);
    grid->addWidget(diff2Swatch_, 1, 2);
    layout->addWidget(difference);
    // This group's swatch and TsegLabel are hidden by ApplyColours while segments are off.
    layout->addWidget(Group(QStringLiteral("Time Segment:"), QStringLiteral("Segment Lenght"),
                            segmentSwatch_, {{"T=", &TsegLabel}}, this));
    layout->addWidget(Group(QStringLiteral("Time Range:"), QStringLiteral("X Axis Scale"), nullptr,
                            {{"Tmin=", &LTmin}, {"Tmax=", &LTmax}}, this));
    layout->addStretch(1);
}

// The difference swatches repeat the two marker colours.
void ReadoutPanel::ApplyColours(const config::TimeDiagramLook& look, bool showSegments) {
    Paint(marker1Swatch_, ToolkitColour(look.marker1));
    Paint(diff1Swatch_, ToolkitColour(look.marker1));
    Paint(marker2Swatch_, ToolkitColour(look.marker2));
    Paint(diff2Swatch_, ToolkitColour(look.marker2));
    Paint(cursorSwatch_, ToolkitColour(look.cursor));
    Paint(segmentSwatch_, ToolkitColour(look.segmentLine));
    segmentSwatch_->setVisible(showSegments);
    TsegLabel->setVisible(showSegments);
}

void ReadoutPanel::ClearMarkers() {
    // The cursor and time-range read-outs are left as they are.
    for (QLabel* label : {Marker1Y, Marker1Time, Marker2Y, Marker2Time, dY, DTime}) {
        label->setText(QStringLiteral("0"));
    }
}

void ReadoutPanel::SetUnit(const QString& unit) {
    // For the unit "mmHg", the three value rows read "mmHg=" and the difference row reads
    // "dmmHg=".
    for (int k = 0; k < 3; ++k) yCaptions_[size_t(k)]->setText(unit + QStringLiteral("="));
    yCaptions_[3]->setText(QStringLiteral("d") + unit + QStringLiteral("="));
}

}  // namespace mirel::app
