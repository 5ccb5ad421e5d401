#include "app/spectrum/results_grid.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <algorithm>

namespace mirel::app {

ResultsGrid::ResultsGrid(QWidget* chart) : QTableWidget(chart) {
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
    viewport()->installEventFilter(this);
    viewport()->setCursor(Qt::SizeAllCursor);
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

void ResultsGrid::Place(int left, int top) {
    place_ = {left, top};
    KeepInside();
}

void ResultsGrid::KeepInside() {
    const QWidget* chart = parentWidget();
    move(std::clamp(place_.x(), 0, std::max(0, chart->width() - width())),
         std::clamp(place_.y(), 0, std::max(0, chart->height() - height())));
}

bool ResultsGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched != viewport()) return QTableWidget::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            dragging_ = mouse->button() == Qt::LeftButton;
            grab_ = mouse->globalPosition().toPoint() - pos();
            return true;
        case QEvent::MouseMove:
            if (dragging_) {
                const QPoint p = mouse->globalPosition().toPoint() - grab_;
                Place(p.x(), p.y());
            }
            return true;
        case QEvent::MouseButtonRelease:
            if (dragging_) {
                place_ = pos();
                if (moved) moved(pos());
            }
            dragging_ = false;
            return true;
        default:
            return QTableWidget::eventFilter(watched, event);
    }
}

}  // namespace mirel::app
