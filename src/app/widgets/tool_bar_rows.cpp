/*
 * Spreads one tool bar's actions over several top-area tool bars. The window's Resize and Show
 * events run Arrange, which gathers the actions of all rows in order, measures each with WidthOf,
 * assigns rows greedily against the window width and rebuilds the rows only when that assignment
 * differs. New rows follow a tool bar break and copy the first row's title and button style; rows
 * are never removed, and surplus ones are emptied and then hidden by SetShown.
 */
#include "app/widgets/tool_bar_rows.h"

#include <QEvent>
#include <QMainWindow>
#include <QStyle>
#include <QToolBar>
#include <algorithm>

namespace mirel::app {

ToolBarRows::ToolBarRows(QMainWindow& window, QToolBar& first)
    : QObject(&window), window_(window), rows_{&first} {
    window.installEventFilter(this);
}

bool ToolBarRows::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        Arrange();
    // Events are passed on, never consumed.
    return QObject::eventFilter(watched, event);
}

int ToolBarRows::WidthOf(QAction* action) const {
    for (QToolBar* row : rows_) {
        QWidget* w = row->widgetForAction(action);
        // Only the row holding the action has a widget for it; an action in no row measures 0.
        if (!w) continue;
        // A button's size hint can be one taken before its text was set: its text decides.
        const int text = action->isSeparator()
                             ? 0
                             : w->fontMetrics().horizontalAdvance(action->iconText()) +
                                   2 * w->style()->pixelMetric(QStyle::PM_ButtonMargin) + 4;
        return std::max(w->sizeHint().width(), text);
    }
    return 0;
}

QList<QAction*> ToolBarRows::Actions() const {
    QList<QAction*> actions;
    for (QToolBar* row : rows_) actions += row->actions();
    return actions;
}

void ToolBarRows::SetShown(bool shown) {
    shown_ = shown;
    for (QToolBar* row : rows_) {
        row->setEnabled(shown);
        row->setVisible(shown && !row->actions().isEmpty());
    }
}

void ToolBarRows::Arrange() {
    const QList<QAction*> actions = Actions();
    if (actions.isEmpty()) return;
    QToolBar& first = *rows_.front();
    const int spacing = first.style()->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, &first);
    const int frame =
        2 * (first.style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, &first) +
             first.style()->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, &first)) +
        first.style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, &first);
    // Room for the extension arrow is kept free, so that no row ever needs it.
    const int arrow =
        first.style()->pixelMetric(QStyle::PM_ToolBarExtensionExtent, nullptr, &first);
    const int available = std::max(1, window_.width() - frame - arrow - spacing);

    // Which row each action goes to: as many as fit, in order, never splitting before a
    // separator (it would start the row).
    std::vector<int> rowOf(size_t(actions.size()));
    int row = 0;
    int used = 0;
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const int width = WidthOf(actions[i]) + spacing;
        // A row's first action is placed even when wider than the room, and a separator always
        // stays on the current row; with 300 available, widths 150, 140 and 40 (spacing included)
        // put the first two on row 0 and the third on row 1.
        if (used > 0 && used + width > available && !actions[i]->isSeparator()) {
            ++row;
            used = 0;
        }
        rowOf[size_t(i)] = row;
        used += width;
    }
    // Rebuilding is skipped when there are enough rows, each action already sits in its row and
    // every row past the last is empty, so a resize that keeps the layout leaves the tool bars
    // untouched.
    bool unchanged = int(rows_.size()) >= row + 1;
    for (qsizetype i = 0; unchanged && i < actions.size(); ++i) {
        unchanged = rows_[size_t(rowOf[size_t(i)])]->actions().contains(actions[i]);
    }
    for (size_t r = size_t(row) + 1; unchanged && r < rows_.size(); ++r) {
        unchanged = rows_[r]->actions().isEmpty();
    }
    if (unchanged) return;

    while (int(rows_.size()) < row + 1) {
        window_.addToolBarBreak(Qt::TopToolBarArea);
        auto* bar = new QToolBar(first.windowTitle(), &window_);
        bar->setMovable(false);
        bar->setToolButtonStyle(first.toolButtonStyle());
        window_.addToolBar(Qt::TopToolBarArea, bar);
        rows_.push_back(bar);
    }
    for (QToolBar* bar : rows_) {
        // Every action is taken off first, so adding them back in list order keeps their order
        // across rows.
        for (QAction* a : bar->actions()) bar->removeAction(a);
    }
    for (qsizetype i = 0; i < actions.size(); ++i)
        rows_[size_t(rowOf[size_t(i)])]->addAction(actions[i]);
    // New rows start visible; reapplying the stored state hides them when needed, and hides
    // emptied rows.
    SetShown(shown_);
}

}  // namespace mirel::app
