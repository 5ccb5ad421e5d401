#pragma once
// The band results grid of the spectrum windows: a small table over the chart that the
// mouse drags; its position is reported when the drag ends so the window can keep it.

#include <QTableWidget>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace mirel::app {

class ResultsGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit ResultsGrid(QWidget* chart);
    // Rows of six texts; the grid is as high as its rows plus half a row.
    void Fill(const std::vector<std::array<std::string, 6>>& rows);
    // Moves the grid to (left, top), kept inside the chart; the place is kept and taken
    // again when the chart changes its size.
    void Place(int left, int top);
    void KeepInside();
    std::function<void(QPoint)> moved;  // the position after a drag

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPoint grab_;
    QPoint place_;
    bool dragging_ = false;
};

}  // namespace mirel::app
