#pragma once
// A window's tool bar laid out in as many rows as the window's width needs, so no button
// hides behind the tool bar's extension arrow. The actions keep their order; the rows are
// rearranged whenever the window is resized or shown.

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int WidthOf(QAction* action) const;

    QMainWindow& window_;
    std::vector<QToolBar*> rows_;  // rows_[0] is the first tool bar
};

}  // namespace mirel::app
