#pragma once
// "Find Artefacts": the stretches the Hampel rule proposes to exclude, listed for the user to
// tick or untick. Only the ticked ones are excluded, and only on OK; selecting a row shows
// its stretch in the diagram.

#include <QDialog>
#include <functional>
#include <vector>

#include "core/flowmotion/hampel.h"
#include "core/model/events.h"

class QLabel;
class QTableWidget;

namespace mirel::app {

class UserPrompts;

class TArtefactsDlgForm : public QDialog {
    Q_OBJECT
public:
    TArtefactsDlgForm(UserPrompts& prompts, QWidget* parent = nullptr);

    // Lists `proposals` of the Hampel `rule` (all ticked) with times to the resolution of
    // `samplePeriod`; true with the ticked ones in `accepted` on OK. `show` is called with a
    // row's stretch when the user selects the row.
    bool Choose(const std::vector<model::Event>& proposals, const flowmotion::HampelSettings& rule,
                double samplePeriod, std::vector<model::Event>& accepted,
                const std::function<void(double from, double to)>& show);

    // Ticks every row, or none.
    void TickAll(bool tick);

    QTableWidget* Table = nullptr;
    QLabel* Summary = nullptr;

private:
    UserPrompts& prompts_;
};

}  // namespace mirel::app
