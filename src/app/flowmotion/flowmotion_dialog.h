#pragma once
// "Flowmotion Settings": the normalisation, the artefact (Hampel) filter with its window,
// threshold and widening, the wavelet's voices per octave and the six band limits, with
// the factory limits and those of recent flowmotion work as presets.

#include <array>

#include "app/widgets/checked_dialog.h"
#include "core/config/settings.h"

class QCheckBox;
class QComboBox;

namespace mirel::app {

class TFlowmotionDlgForm : public CheckedDialog {
    Q_OBJECT
public:
    TFlowmotionDlgForm(UserPrompts& prompts, QWidget* parent = nullptr);

    // Shows `settings`, runs the dialog until its entries are valid or it is cancelled;
    // true after OK with the entries in `settings`. The values typed stay in the dialog for
    // a Retry.
    bool Edit(config::FlowmotionSettings& settings);
    // Shows `settings` in the fields.
    void Show(const config::FlowmotionSettings& settings);
    // The fields' values.
    config::FlowmotionSettings Entered() const;

    QComboBox* NormalizationCombo = nullptr;
    QCheckBox* ArtefactsCheck = nullptr;
    NumericEdit* WindowEdit = nullptr;
    NumericEdit* ThresholdEdit = nullptr;
    NumericEdit* WidenEdit = nullptr;
    NumericEdit* VoicesEdit = nullptr;
    std::array<NumericEdit*, 6> LimitEdits{};

private:
    void ShowLimits(const std::array<double, 6>& limits);
    void EnableFilterFields();
};

}  // namespace mirel::app
