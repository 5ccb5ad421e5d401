/*
 * Builds the Patient Record dialog as a form of line edits, one per record line, and copies the
 * record into and out of them. The first eight edits carry captions, and the rest form a frameless
 * note block whose first row is labelled Note:. SetRecord fills the edits and Record reads them
 * back in the same order, so line i of the record is always edit i.
 */
#include "app/shell/patient_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace mirel::app {

TPatientDlgForm::TPatientDlgForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PatientDlgForm"));
    setWindowTitle(QStringLiteral("Patient Record"));
    auto* form = new QFormLayout;
    const char* captions[] = {"Patient Name:", "ID:",  "Date of Birth:", "Weight (kg):",
                              "Height (cm):",  "Sex:", "Physician:",     "Assistant:"};
    for (int i = 0; i < model::kPatientRecordLines; ++i) {
        Edits[size_t(i)] = new QLineEdit(this);
        Edits[size_t(i)]->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        // The guard keeps the eight-entry caption table from being read past its end.
        if (i < 8) {
            form->addRow(QString::fromLatin1(captions[i]), Edits[size_t(i)]);
        } else {
            Edits[size_t(i)]->setFrame(false);  // the four note lines read as one block
            form->addRow(i == 8 ? QStringLiteral("Note:") : QString(), Edits[size_t(i)]);
        }
    }
    // Widens the field column for every row.
    Edits[0]->setMinimumWidth(360);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void TPatientDlgForm::SetRecord(const model::PatientRecordLines& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
        Edits[i]->setText(QString::fromStdString(lines[i]));  // the record is UTF-8
    }
}

model::PatientRecordLines TPatientDlgForm::Record() const {
    model::PatientRecordLines lines;
    for (size_t i = 0; i < lines.size(); ++i) lines[i] = Edits[i]->text().toStdString();
    return lines;
}

}  // namespace mirel::app
