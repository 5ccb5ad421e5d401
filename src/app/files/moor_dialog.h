#pragma once
// The Moor text file dialog: the file's header and first data lines, and the choice of the
// column to analyse ("Continue" reads it, "Back" returns to the open dialog).

#include <QDialog>

#include "core/files/moor_reader.h"

class QComboBox;
class QPlainTextEdit;

namespace mirel::app {

class TTXTFileDlgForm : public QDialog {
    Q_OBJECT
public:
    explicit TTXTFileDlgForm(QWidget* parent = nullptr);

    // Fills the dialog for `fileName` with its header and preview; presets the column.
    void Prepare(const QString& fileName, const files::MoorHeader& header, int column);
    int Column() const;
    void SetColumn(int column);
    // The "Processing Data ... WAIT!" note while the data is read.
    void ShowProcessing(bool on);

    QPlainTextEdit* Memo1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QComboBox* DropDownECGtxt = nullptr;
};

}  // namespace mirel::app
