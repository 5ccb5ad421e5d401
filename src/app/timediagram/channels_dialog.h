#pragma once
// "Channels...": which channels the time diagram shows as strips, and in what order. The
// analysed channel is the plot itself and stays shown.

#include <QDialog>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/model/recording.h"

class QListWidget;
class QPushButton;

namespace mirel::app {

class TChannelsDlgForm : public QDialog {
    Q_OBJECT
public:
    // `layout`: the channels in the strips' order, each with whether it is shown.
    TChannelsDlgForm(const model::Recording& rec,
                     const std::vector<std::pair<int32_t, bool>>& layout,
                     QWidget* parent = nullptr);
    // The channels' names in the list's order, and those unticked.
    std::vector<std::string> Order() const;
    std::set<std::string> Hidden() const;
    // Moves the current row one up (-1) or down (+1).
    void MoveCurrent(int step);

    QListWidget* ChannelList = nullptr;
    QPushButton* UpBtn = nullptr;
    QPushButton* DownBtn = nullptr;
};

}  // namespace mirel::app
