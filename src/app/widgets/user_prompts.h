#pragma once
// Every modal interaction of the program goes through this interface: message boxes,
// file dialogs, modal dialogs and opening documents. The program uses QtUserPrompts;
// tests answer with a scripted implementation instead of running modal loops.

#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/session/session.h"

class QDialog;
class QPrinter;
class QWidget;

namespace mirel::app {

// The path a save dialog proposes: the results folder and the recording's file name with
// `suffix` ("Results/rec01.txt"), so the dialog names no folder as the file; the folder
// alone when no recording is loaded.
QString ProposedSavePath(const session::Session& session, const QString& suffix);

enum class MessageKind { Information, Warning, Error, Confirmation };

class UserPrompts {
public:
    virtual ~UserPrompts() = default;

    virtual void Beep() = 0;
    // A message box with an OK button.
    virtual void Message(QWidget* parent, MessageKind kind, const QString& text) = 0;
    // A message box with Yes and No; true for Yes.
    virtual bool AskYesNo(QWidget* parent, MessageKind kind, const QString& text) = 0;
    // An error box with a Retry button; true when Retry was chosen.
    virtual bool ErrorRetry(QWidget* parent, const QString& text) = 0;

    // File dialogs. `filter` is "Description|pattern|Description|pattern..."; the filter
    // index counts from 1 and returns the chosen entry. An empty result means cancelled.
    virtual QString OpenFileName(QWidget* parent, const QString& filter, int& filterIndex,
                                 const QString& folder) = 0;
    virtual QString SaveFileName(QWidget* parent, const QString& title, const QString& filter,
                                 int& filterIndex, const QString& folder,
                                 const QString& defaultSuffix) = 0;
    // Several existing files; empty when cancelled.
    virtual QStringList OpenFileNames(QWidget* parent, const QString& filter,
                                      const QString& folder) = 0;

    // Runs a modal dialog; returns QDialog::Accepted or Rejected.
    virtual int Exec(QDialog& dialog) = 0;

    // Opens a document (the help) with the desktop's viewer; false when that failed.
    virtual bool OpenDocument(const QString& path) = 0;

    // Printing. The print dialog sets the printer, its page range and copies; false when
    // cancelled. The preview shows the pages `paint` draws into the printer it is given
    // (and prints them from there). The set-up changes the printer's page set-up.
    virtual bool PrintDialog(QWidget* parent, QPrinter& printer) = 0;
    virtual void PrintPreview(QWidget* parent, QPrinter& printer, const QString& title,
                              const std::function<void(QPrinter*)>& paint) = 0;
    virtual void PrinterSetup(QWidget* parent, QPrinter& printer) = 0;

    // The colour dialog preset with `initial`; an invalid colour when cancelled.
    virtual QColor ChooseColour(QWidget* parent, const QColor& initial) = 0;
    // The folder browser starting at `start`; empty when cancelled.
    virtual QString ChooseFolder(QWidget* parent, const QString& start) = 0;
};

// The real thing: QMessageBox, QFileDialog, QDialog::exec and QDesktopServices.
class QtUserPrompts final : public UserPrompts {
public:
    void Beep() override;
    void Message(QWidget* parent, MessageKind kind, const QString& text) override;
    bool AskYesNo(QWidget* parent, MessageKind kind, const QString& text) override;
    bool ErrorRetry(QWidget* parent, const QString& text) override;
    QString OpenFileName(QWidget* parent, const QString& filter, int& filterIndex,
                         const QString& folder) override;
    QString SaveFileName(QWidget* parent, const QString& title, const QString& filter,
                         int& filterIndex, const QString& folder,
                         const QString& defaultSuffix) override;
    QStringList OpenFileNames(QWidget* parent, const QString& filter,
                              const QString& folder) override;
    int Exec(QDialog& dialog) override;
    bool OpenDocument(const QString& path) override;
    bool PrintDialog(QWidget* parent, QPrinter& printer) override;
    void PrintPreview(QWidget* parent, QPrinter& printer, const QString& title,
                      const std::function<void(QPrinter*)>& paint) override;
    void PrinterSetup(QWidget* parent, QPrinter& printer) override;
    QColor ChooseColour(QWidget* parent, const QColor& initial) override;
    QString ChooseFolder(QWidget* parent, const QString& start) override;
};

// "Desc|pat|Desc|pat" as the name filters of a QFileDialog (the descriptions end with
// their patterns in parentheses; Qt matches them without regard to case).
QStringList NameFilters(const QString& filter);

// The extension a name filter writes ("prn" for "ASCII Table (*.prn)"), or empty.
QString FilterSuffix(const QString& nameFilter);

}  // namespace mirel::app
