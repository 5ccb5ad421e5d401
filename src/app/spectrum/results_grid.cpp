#include "app/spectrum/results_grid.h"

#include <QHeaderView>
#include <algorithm>

namespace mirel::app {

ResultsGrid::ResultsGrid(QWidget* parent) : QTableWidget(parent) {
    setObjectName(QStringLiteral("FFTStringGrid"));
    setColumnCount(6);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

void ResultsGrid::Fill(const std::vector<std::array<std::string, 6>>& rows) {
    setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        for (int c = 0; c < 6; ++c) {
            auto* item = new QTableWidgetItem(QString::fromStdString(rows[size_t(r)][size_t(c)]));
            if (r == 0) {
                QFont bold = font();
                bold.setBold(true);
                item->setFont(bold);
            }
            setItem(r, c, item);
        }
    }
    // Columns at least as wide as the old grid's, wider where a text needs it.
    const int widths[] = {42, 80, 80, 80, 80, 80};
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics header(bold);
    for (int c = 0; c < 6; ++c) {
        int w = widths[c];
        for (size_t r = 0; r < rows.size(); ++r) {
            const QString text = QString::fromStdString(rows[r][size_t(c)]);
            w = std::max(w, (r == 0 ? header : fontMetrics()).horizontalAdvance(text) + 12);
        }
        setColumnWidth(c, w);
    }
    const int rowHeight = verticalHeader()->defaultSectionSize();
    int width = 2 * frameWidth();
    for (int c = 0; c < 6; ++c) width += columnWidth(c);
    setFixedSize(width, rowHeight * int(rows.size()) + rowHeight / 2 + 2 * frameWidth());
}

}  // namespace mirel::app
