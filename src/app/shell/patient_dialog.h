#pragma once
// The Patient Record dialog: the twelve lines of the record beside the recording.

#include <QDialog>
#include <array>

#include "core/model/recording.h"

class QLineEdit;

namespace mirel::app {

class TPatientDlgForm : public QDialog {
    Q_OBJECT
public:
    explicit TPatientDlgForm(QWidget* parent = nullptr);

    void SetRecord(const model::PatientRecordLines& lines);
    model::PatientRecordLines Record() const;

    std::array<QLineEdit*, model::kPatientRecordLines> Edits{};
};

}  // namespace mirel::app
