/*
 * Builds a grid of caption, value and optional unit labels from a layout sheet, and keeps one Row
 * per shown sheet row so later calls can reach its labels by key, group or caption. The
 * constructor alone decides which rows exist. Show then rewrites only the value texts of rows it
 * finds by key, SetGroupVisible toggles a group's labels, and Text reads a value back by its
 * caption.
 */
#include "app/widgets/value_panel.h"

#include <QGridLayout>
#include <QLabel>
#include <algorithm>

namespace mirel::app {

ValuePanel::ValuePanel(const format::ValueSheet& layout, const Style& style, QWidget* parent)
    : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    int line = 0;
    for (const format::ValueRow& r : layout.rows) {
        // An empty group list keeps every row. Otherwise a row whose group is not listed gets no
        // labels and no Row, so Show and SetGroupVisible never see it.
        if (!style.groups.empty() &&
            std::find(style.groups.begin(), style.groups.end(), r.group) == style.groups.end()) {
            continue;
        }
        Row row{r.key, r.group, new QLabel(QString::fromStdString(r.caption), this),
                new QLabel(QString::fromStdString(r.text), this), nullptr};
        row.value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row.value->setMinimumWidth(style.valueWidth);
        grid->addWidget(row.caption, line, 0);
        grid->addWidget(row.value, line, 1);
        // Without units, unit stays nullptr, which SetGroupVisible skips.
        if (style.units) {
            row.unit = new QLabel(QString::fromStdString(r.unit), this);
            grid->addWidget(row.unit, line, 2);
        }
        rows_.push_back(row);
        ++line;
    }
    // Stretch on the row after the last one takes the spare height, so the rows stay packed at the
    // top.
    grid->setRowStretch(line, 1);
}

void ValuePanel::Show(const format::ValueSheet& sheet) {
    for (Row& row : rows_) {
        if (const format::ValueRow* r = sheet.Find(row.key)) {
            row.value->setText(QString::fromStdString(r->text));
            // The column widens for a longer value and never narrows again, so the chart
            // beside the panel does not change its width as read-outs come and go.
            row.value->setMinimumWidth(
                std::max(row.value->minimumWidth(), row.value->sizeHint().width()));
        }
    }
}

void ValuePanel::SetGroupVisible(int group, bool visible) {
    for (Row& row : rows_) {
        if (row.group != group) continue;
        for (QLabel* label : {row.caption, row.value, row.unit}) {
            if (label) label->setVisible(visible);
        }
    }
}

QString ValuePanel::Text(const QString& caption) const {
    for (const Row& row : rows_) {
        // With repeated captions, the first matching row wins.
        if (row.caption->text() == caption) return row.value->text();
    }
    return {};
}

}  // namespace mirel::app
