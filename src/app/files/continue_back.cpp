/*
 * Builds the Continue/Back button box of the import dialogs as a child of the dialog, so the
 * dialog owns and deletes it.
 */
#include "app/files/continue_back.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace mirel::app {

QDialogButtonBox* ContinueBackButtons(QDialog& dialog) {
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* ok = buttons->addButton(QStringLiteral("Continue"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKBtn"));
    // Default button, so Enter anywhere in the dialog presses Continue and accepts it.
    ok->setDefault(true);
    QPushButton* back = buttons->addButton(QStringLiteral("Back"), QDialogButtonBox::RejectRole);
    back->setObjectName(QStringLiteral("CancelBtn"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

}  // namespace mirel::app
