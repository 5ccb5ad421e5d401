#pragma once
// The band results grid of the spectrum and flowmotion windows: a small table of the band
// powers, as high and as wide as its texts, in a dock below the chart.

#include <QTableWidget>

class QDockWidget;
class QMainWindow;
#include <array>
#include <string>
#include <vector>

namespace mirel::app {

class ResultsGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit ResultsGrid(QWidget* parent);
    // Rows of texts, the first a bold header; the grid is as high as its rows plus half a
    // row and has as many columns as the first row.
    void Fill(const std::vector<std::vector<std::string>>& rows);
    void Fill(const std::vector<std::array<std::string, 6>>& rows);
};

// A "Band Results" dock below the chart of `window` holding a new grid, where it hides none
// of the chart; the user can move it beside the chart or float it.
ResultsGrid* AddResultsDock(QMainWindow& window, QDockWidget*& dock);

}  // namespace mirel::app
