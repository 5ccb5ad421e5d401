#pragma once
// "Find Artefacts" and "Find Phases": the stretches the Hampel rule proposes to exclude, or the
// phases found in the protocol's channels, listed for the user to tick or untick. Only the
// ticked ones are taken, and only on OK; selecting a row shows its stretch in the diagram.

#include <QDialog>
#include <functional>
#include <vector>

#include "core/model/events.h"

class QLabel;
class QTableWidget;

namespace mirel::app {

class UserPrompts;

class TArtefactsDlgForm : public QDialog {
    Q_OBJECT
public:
    enum class Proposing { kArtefacts, kPhases };

    TArtefactsDlgForm(UserPrompts& prompts, QWidget* parent = nullptr,
                      Proposing proposing = Proposing::kArtefacts);

    // Lists `proposals` (all ticked; phases with their labels) under `summary`, with times to
    // the resolution of `samplePeriod`; true with the ticked ones in `accepted` on OK. `show`
    // is called with a row's stretch when the user selects the row.
    bool Choose(const std::vector<model::Event>& proposals, const QString& summary,
                double samplePeriod, std::vector<model::Event>& accepted,
                const std::function<void(double from, double to)>& show);

    // A time to the sampling's resolution: 975.2 s rather than the float step's 975.200015 s.
    static QString Seconds(double t, double samplePeriod);
    // Ticks every row, or none.
    void TickAll(bool tick);

    QTableWidget* Table = nullptr;
    QLabel* Summary = nullptr;

private:
    UserPrompts& prompts_;
    Proposing proposing_;
};

}  // namespace mirel::app
