#pragma once
// The dialogs of the spectrum windows: band limits ("Area Limits"), X axis scale, the
// two Y axis scale dialogs and the index/order dialog. Each Edit runs the dialog through
// the prompts with its OK rules (Retry after a bad range) and writes what was accepted
// into the settings passed in; false when it was cancelled.

#include <array>

#include "app/widgets/checked_dialog.h"
#include "core/config/settings.h"

class QCheckBox;
class QLabel;

namespace mirel::app {

// A maximum, a minimum and "Automatic", which greys the two edits while ticked.
struct ScaleGroup {
    NumericEdit* max = nullptr;
    NumericEdit* min = nullptr;
    QCheckBox* automatic = nullptr;
    void Set(bool isAutomatic, double minimum, double maximum);
    void UpdateEnabling();
};

class TAreaDlgForm : public CheckedDialog {
    Q_OBJECT
public:
    TAreaDlgForm(UserPrompts& prompts, QWidget* parent = nullptr);
    bool Edit(config::BandSettings& bands);

    std::array<NumericEdit*, config::kBandCount> LowEdits{}, HighEdits{};
    std::array<QCheckBox*, config::kBandCount> EnabledBoxes{};
    NumericEdit* NuLowEdit = nullptr;

private:
    void Show(const config::BandSettings& bands);
    config::BandSettings Entered(const config::BandSettings& before) const;
};

class TXscDlgForm : public CheckedDialog {
    Q_OBJECT
public:
    TXscDlgForm(UserPrompts& prompts, QWidget* parent = nullptr);
    bool Edit(bool& automatic, double& minimum, double& maximum);
    ScaleGroup Scale;
};

// Y axis of the FFT window: amplitude, RMS and power in absolute and normalized units.
class TYScSpectForm : public CheckedDialog {
    Q_OBJECT
public:
    TYScSpectForm(UserPrompts& prompts, QWidget* parent = nullptr);
    bool Edit(config::FftAxes& axes);
    std::array<ScaleGroup, 6> Groups;  // absolute A, R, P, then normalized A, R, P
};

class TYScARForm : public CheckedDialog {
    Q_OBJECT
public:
    TYScARForm(UserPrompts& prompts, QWidget* parent = nullptr);
    bool Edit(config::ArAxes& axes);
    ScaleGroup Absolute, Normalized;
};

// One whole number 1..100: the FFT smoothing index and the AR model order.
class TSmDlgForm : public CheckedDialog {
    Q_OBJECT
public:
    TSmDlgForm(UserPrompts& prompts, QWidget* parent = nullptr);
    // Shows `caption` and `label`, preset with `value`; on OK `value` takes the entry.
    bool Edit(const QString& caption, const QString& label, int& value);
    NumericEdit* IndexEdit = nullptr;
    QLabel* Label = nullptr;
};

}  // namespace mirel::app
