#pragma once
// "Protocol Settings": the template and the lengths the protocol response reads: the moving
// mean for peaks and nadirs, the baseline before the first challenge, the heating's peak
// window and plateau, and the maximal phase's stretch.

#include "app/widgets/checked_dialog.h"
#include "core/config/settings.h"

class QComboBox;

namespace mirel::app {

class TProtocolDlgForm : public CheckedDialog {
    Q_OBJECT
public:
    TProtocolDlgForm(UserPrompts& prompts, QWidget* parent = nullptr);

    // Shows `settings` and runs the dialog until its entries are valid or it is cancelled;
    // true after OK with the entries in `settings`.
    bool Edit(config::ProtocolSettings& settings);
    void Show(const config::ProtocolSettings& settings);
    config::ProtocolSettings Entered() const;

    QComboBox* TemplateCombo = nullptr;
    NumericEdit* SmoothEdit = nullptr;
    NumericEdit* BaselineEdit = nullptr;
    NumericEdit* PeakWindowEdit = nullptr;
    NumericEdit* PlateauEdit = nullptr;
    NumericEdit* MaximumEdit = nullptr;
};

// The templates as a chooser lists them, in the order of their numbers.
QStringList TemplateCaptions();

}  // namespace mirel::app
