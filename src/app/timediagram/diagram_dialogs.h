#pragma once
// The dialogs of the time diagram: Y axis scale, time segment length and filter settings.

#include "app/widgets/checked_dialog.h"

class QCheckBox;

namespace mirel::app {

class TYAxisDlgForm : public CheckedDialog {
    Q_OBJECT
public:
    TYAxisDlgForm(UserPrompts& prompts, QWidget* parent = nullptr);
    NumericEdit* MaxEdit = nullptr;
    NumericEdit* MinEdit = nullptr;
    QCheckBox* CheckAuto = nullptr;
    // Greys the edits while "Automatic" is ticked.
    void UpdateEnabling();
};

class TTsegDlgForm : public CheckedDialog {
    Q_OBJECT
public:
    TTsegDlgForm(UserPrompts& prompts, QWidget* parent = nullptr);
    NumericEdit* TimeEdit = nullptr;
};

class TFiltDlgForm : public CheckedDialog {
    Q_OBJECT
public:
    TFiltDlgForm(UserPrompts& prompts, QWidget* parent = nullptr);
    NumericEdit* LowPassEdit = nullptr;
    NumericEdit* BandLowEdit = nullptr;
    NumericEdit* BandHighEdit = nullptr;
    NumericEdit* HighPassEdit = nullptr;
};

// "Set Markers": the times of the two markers, in seconds.
class TMarkerDlgForm : public CheckedDialog {
    Q_OBJECT
public:
    TMarkerDlgForm(UserPrompts& prompts, QWidget* parent = nullptr);
    // Shows the markers' times and accepts times within the recording, 0 to `duration` s;
    // the typing starts in Marker 1, its text selected.
    void Prepare(double marker1, double marker2, double duration);
    NumericEdit* Marker1Edit = nullptr;
    NumericEdit* Marker2Edit = nullptr;
};

}  // namespace mirel::app
