/*
 * Shows a Moor text file's header lines in an upper read-only pane and its first data lines in a
 * lower one, and offers one choice per column up to kMoorColumns. Prepare fills both panes and
 * renames the choices from the header's column names, and Column reads back the zero-based index.
 * ShowProcessing swaps the preview for a large red waiting note, and Prepare undoes that look
 * through ShowProcessing(false).
 */
#include "app/files/moor_dialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>

#include "app/files/continue_back.h"

namespace mirel::app {

TTXTFileDlgForm::TTXTFileDlgForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TXTFileDlgForm"));
    resize(640, 460);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setReadOnly(true);
    // No wrapping, so each preview line stays one row and the columns keep lining up.
    Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
    DropDownECGtxt = new QComboBox(this);
    DropDownECGtxt->setObjectName(QStringLiteral("DropDownECGtxt"));
    // Items are created once, one per column; Prepare only renames them, so item c always stands
    // for file column c + 1.
    for (int c = 1; c <= files::kMoorColumns; ++c) {
        DropDownECGtxt->addItem(QStringLiteral("Column %1").arg(c));
    }
    QDialogButtonBox* buttons = ContinueBackButtons(*this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(Memo1, 0, 0, 1, 3);
    layout->addWidget(Memo2, 1, 0, 1, 3);
    auto* label = new QLabel(QStringLiteral("Analyse Channel in:"), this);
    label->setObjectName(QStringLiteral("Label12"));
    layout->addWidget(label, 2, 0);
    layout->addWidget(DropDownECGtxt, 2, 1);
    layout->addWidget(buttons, 2, 2);
    layout->setRowStretch(0, 3);
    layout->setRowStretch(1, 2);
}

void TTXTFileDlgForm::Prepare(const QString& fileName, const files::MoorHeader& header,
                              int column) {
    setWindowTitle(QStringLiteral("MOOR Data File - ") + fileName);
    SetColumn(column);
    Memo1->clear();
    Memo2->clear();
    // Restores the small, uncoloured preview font in case the dialog is reused after showing the
    // waiting note.
    ShowProcessing(false);
    for (const auto& line : header.headerLines) {
        Memo1->appendPlainText(QString::fromLocal8Bit(line.c_str()));
    }
    // The columns by the names of the file's column header, in the choice and above the
    // preview, so the user sees which column is which.
    QStringList named;
    for (int c = 0; c < files::kMoorColumns; ++c) {
        // A column the header gives no name, or only blanks, keeps the plain caption; e.g. names
        // {"Time", " Flux "} give "Column 1: Time" and "Column 2: Flux" after trimming.
        const QString name =
            size_t(c) < header.columnNames.size()
                ? QString::fromLocal8Bit(header.columnNames[size_t(c)].c_str()).trimmed()
                : QString();
        DropDownECGtxt->setItemText(c, name.isEmpty()
                                           ? QStringLiteral("Column %1").arg(c + 1)
                                           : QStringLiteral("Column %1: %2").arg(c + 1).arg(name));
        if (!name.isEmpty()) named << QStringLiteral("%1: %2").arg(c + 1).arg(name);
    }
    if (!named.isEmpty()) Memo2->appendPlainText(named.join(QStringLiteral("   ")));
    for (const auto& line : header.preview) {
        Memo2->appendPlainText(QString::fromLocal8Bit(line.c_str()));
    }
    Memo2->appendPlainText(QStringLiteral("... etc. ..."));
}

int TTXTFileDlgForm::Column() const {
    return DropDownECGtxt->currentIndex();
}

void TTXTFileDlgForm::SetColumn(int column) {
    // A preset outside 0 .. kMoorColumns - 1, such as -1, falls back to the first column.
    DropDownECGtxt->setCurrentIndex(column >= 0 && column < files::kMoorColumns ? column : 0);
}

void TTXTFileDlgForm::ShowProcessing(bool on) {
    QFont font = Memo2->font();
    font.setPointSize(on ? 14 : 8);
    Memo2->setFont(font);
    Memo2->setStyleSheet(on ? QStringLiteral("color: red;") : QString());
    if (on) {
        Memo2->setPlainText(
            QStringLiteral(" \n             Processing Data ...\n             WAIT!"));
        // repaint draws at once instead of at the next event-loop pass, so the note shows even if
        // the caller blocks before returning to the loop.
        Memo2->repaint();
    }
}

}  // namespace mirel::app
