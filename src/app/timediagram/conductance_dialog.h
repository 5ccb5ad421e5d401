#pragma once
// "Add Conductance": the flux channel and the pressure channel (or a table of cuff
// readings) whose quotient FLUX/MAP becomes a channel of the recording.

#include <QDialog>

#include "core/model/recording.h"

class QComboBox;

namespace mirel::app {

class TConductanceDlgForm : public QDialog {
    Q_OBJECT
public:
    // The recording's channels to choose from: the first perfusion and the first pressure
    // channel chosen.
    TConductanceDlgForm(const model::Recording& rec, QWidget* parent = nullptr);
    // Whether the pressure chosen is a table of cuff readings (its last item).
    bool CuffChosen() const;
    QComboBox* FluxBox = nullptr;
    QComboBox* PressureBox = nullptr;
};

}  // namespace mirel::app
