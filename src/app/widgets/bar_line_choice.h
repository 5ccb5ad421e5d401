#pragma once
// The "Show" submenu of the charts drawn as bars and a line (histogram, FFT spectrum):
// "&Bar", "&Line", "B&oth" and "&None", checked after what is shown.

#include <QString>

#include <array>
#include <functional>

class QAction;
class QMenu;

namespace mirel::app {

class BarLineChoice {
public:
    // Adds the submenu to `graph`. Item i is named after its text without '&' plus
    // `nameSuffix`; choosing it runs `chosen(i, bars, line)` with the item's flags.
    BarLineChoice(QMenu* graph, const QString& nameSuffix,
                  std::function<void(size_t item, bool bars, bool line)> chosen);

    // Checks the item that matches the shown series.
    void Check(bool bars, bool line) const;

private:
    std::array<QAction*, 4> items_{};
};

}  // namespace mirel::app
