#pragma once
// A window's tool bar laid out in as many rows as the window's width needs, so no button
// hides behind the tool bar's extension arrow. The actions keep their order; the rows are
// rearranged whenever the window is resized or shown.

#include <QList>
#include <QObject>
#include <vector>

class QAction;
class QMainWindow;
class QToolBar;

namespace mirel::app {

class ToolBarRows : public QObject {
    Q_OBJECT
public:
    // `first` is a tool bar of `window` in its top area; further rows are made like it.
    ToolBarRows(QMainWindow& window, QToolBar& first);

    // Puts the actions into rows that fit the window's width.
    void Arrange();
    // Shows and enables every row, or hides and disables them all.
    void SetShown(bool shown);
    // The actions of all rows, in order.
    QList<QAction*> Actions() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int WidthOf(QAction* action) const;

    QMainWindow& window_;
    std::vector<QToolBar*> rows_;  // rows_[0] is the first tool bar
    bool shown_ = true;
};

}  // namespace mirel::app
