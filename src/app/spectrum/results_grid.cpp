#include "app/spectrum/results_grid.h"

#include <QDockWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMainWindow>
#include <QScrollBar>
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
    std::vector<std::vector<std::string>> texts;
    for (const auto& row : rows) texts.emplace_back(row.begin(), row.end());
    Fill(texts);
}

void ResultsGrid::Fill(const std::vector<std::vector<std::string>>& rows) {
    const int columns = rows.empty() ? 0 : int(rows[0].size());
    setColumnCount(columns);
    setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        for (int c = 0; c < columns && c < int(rows[size_t(r)].size()); ++c) {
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
    for (int c = 0; c < columns; ++c) {
        int w = widths[std::min(c, 5)];
        for (size_t r = 0; r < rows.size(); ++r) {
            if (size_t(c) >= rows[r].size()) continue;
            const QString text = QString::fromStdString(rows[r][size_t(c)]);
            w = std::max(w, (r == 0 ? header : fontMetrics()).horizontalAdvance(text) + 12);
        }
        setColumnWidth(c, w);
    }
    const int rowHeight = verticalHeader()->defaultSectionSize();
    int width = 2 * frameWidth();
    for (int c = 0; c < columns; ++c) width += columnWidth(c);
    // A wide table scrolls sideways in a narrow window rather than widening it.
    constexpr int kNarrowest = 480;
    const int height = rowHeight * int(rows.size()) + rowHeight / 2 + 2 * frameWidth();
    setMaximumWidth(width);
    setMinimumWidth(std::min(width, kNarrowest));
    setFixedHeight(width > kNarrowest ? height + horizontalScrollBar()->sizeHint().height()
                                      : height);
}

ResultsGrid* AddResultsDock(QMainWindow& window, QDockWidget*& dock) {
    dock = new QDockWidget(QStringLiteral("Band Results"), &window);
    dock->setObjectName(QStringLiteral("ResultsDock"));
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    auto* holder = new QWidget(dock);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(4, 0, 4, 4);
    auto* grid = new ResultsGrid(holder);
    row->addWidget(grid, 1);  // as wide as its table, or as the window allows
    row->addStretch(0);
    dock->setWidget(holder);
    window.addDockWidget(Qt::BottomDockWidgetArea, dock);
    return grid;
}

}  // namespace mirel::app
