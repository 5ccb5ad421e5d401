#pragma once
// The band results grid of the spectrum windows: a small table of the band powers, as high
// and as wide as its texts.

#include <QTableWidget>
#include <array>
#include <string>
#include <vector>

namespace mirel::app {

class ResultsGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit ResultsGrid(QWidget* parent);
    // Rows of six texts; the grid is as high as its rows plus half a row.
    void Fill(const std::vector<std::array<std::string, 6>>& rows);
};

}  // namespace mirel::app
