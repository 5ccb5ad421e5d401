#pragma once
// Answers the program's modal prompts from a script and records what was asked.

#include <QDialog>
#include <QPrinter>
#include <QQueue>
#include <QStringList>
#include <functional>

#include "app/widgets/user_prompts.h"

namespace mirel::test {

class ScriptedPrompts final : public app::UserPrompts {
public:
    // Answers, taken in order; an empty queue answers "No", "Cancel" or "close".
    QQueue<bool> yesNo;
    QQueue<bool> retry;
    struct FileChoice {
        QString path;  // empty = Cancel
        int filterIndex;
    };
    QQueue<FileChoice> files;
    QQueue<int> dialogResults;
    // Run in turn for modal dialogs before dialogResults: they may fill the dialog and
    // return its result.
    QQueue<std::function<int(QDialog&)>> dialogActions;
    bool openDocumentWorks = true;

    // What was asked.
    QStringList messages;
    QStringList questions;
    int beeps = 0;
    int lastOfferedFilterIndex = 0;
    QString lastOfferedFolder;
    QString lastFilter;
    QStringList openedDocuments;
    QStringList dialogTitles;

    void Beep() override { ++beeps; }
    void Message(QWidget*, app::MessageKind, const QString& text) override { messages << text; }
    bool AskYesNo(QWidget*, app::MessageKind, const QString& text) override {
        questions << text;
        return !yesNo.isEmpty() && yesNo.dequeue();
    }
    bool ErrorRetry(QWidget*, const QString& text) override {
        messages << text;
        return !retry.isEmpty() && retry.dequeue();
    }
    QString OpenFileName(QWidget*, const QString& filter, int& filterIndex,
                         const QString& folder) override {
        lastFilter = filter;
        lastOfferedFilterIndex = filterIndex;
        lastOfferedFolder = folder;
        if (files.isEmpty()) return {};
        const FileChoice choice = files.dequeue();
        filterIndex = choice.filterIndex;
        return choice.path;
    }
    QString SaveFileName(QWidget*, const QString&, const QString& filter, int& filterIndex,
                         const QString& folder, const QString&) override {
        return OpenFileName(nullptr, filter, filterIndex, folder);
    }
    QQueue<QStringList> fileLists;
    QStringList OpenFileNames(QWidget*, const QString&, const QString&) override {
        return fileLists.isEmpty() ? QStringList() : fileLists.dequeue();
    }
    int Exec(QDialog& dialog) override {
        dialogTitles << dialog.windowTitle();
        if (!dialogActions.isEmpty()) return dialogActions.dequeue()(dialog);
        return dialogResults.isEmpty() ? QDialog::Rejected : dialogResults.dequeue();
    }
    bool OpenDocument(const QString& path) override {
        openedDocuments << path;
        return openDocumentWorks;
    }

    // Printing: the print dialog's answer (it may set up the printer, e.g. a PDF file and a
    // page range); the preview paints at once into the printer when `previewPdf` names a
    // file.
    std::function<bool(QPrinter&)> printDialog;
    QString previewPdf;
    QStringList previewTitles;
    int printerSetups = 0;
    bool PrintDialog(QWidget*, QPrinter& printer) override {
        return printDialog && printDialog(printer);
    }
    void PrintPreview(QWidget*, QPrinter& printer, const QString& title,
                      const std::function<void(QPrinter*)>& paint) override {
        previewTitles << title;
        if (previewPdf.isEmpty()) return;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(previewPdf);
        paint(&printer);
    }
    void PrinterSetup(QWidget*, QPrinter&) override { ++printerSetups; }

    // Colour and folder choices, taken in order; an empty queue cancels.
    QQueue<QColor> colours;
    QQueue<QString> folders;
    QColor ChooseColour(QWidget*, const QColor&) override {
        return colours.isEmpty() ? QColor() : colours.dequeue();
    }
    QString ChooseFolder(QWidget*, const QString&) override {
        return folders.isEmpty() ? QString() : folders.dequeue();
    }
};

}  // namespace mirel::test
