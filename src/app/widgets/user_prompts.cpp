/*
 * Qt side of the prompts interface, with helpers for its filter strings. Each QtUserPrompts method
 * builds a modal Qt dialog on the stack, runs exec and turns the outcome into a bool, string or
 * colour. The file dialogs convert the "Description|pattern" filter string with NameFilters and
 * share RunFileDialog for the 1-based filter index; SaveFileName also keeps the default suffix in
 * step with the chosen filter through FilterSuffix. ProposedSavePath builds a starting path from
 * the session's results folder and recording name.
 */
#include "app/widgets/user_prompts.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QUrl>

namespace mirel::app {

QString ProposedSavePath(const session::Session& session, const QString& suffix) {
    const QString folder = QString::fromStdString(session.folders.ResultsDir);
    const QString recording = QString::fromStdString(session.recording.FileName);
    // Without a recording only the folder is proposed, which may itself be empty.
    if (recording.isEmpty()) return folder;
    // completeBaseName drops only the last extension: "rec.01.ldf" with suffix "txt" gives
    // "rec.01.txt".
    const QString name = QFileInfo(recording).completeBaseName() + QLatin1Char('.') + suffix;
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

namespace {

QMessageBox::Icon IconOf(MessageKind kind) {
    switch (kind) {
        case MessageKind::Information:
            return QMessageBox::Information;
        case MessageKind::Warning:
            return QMessageBox::Warning;
        case MessageKind::Error:
            return QMessageBox::Critical;
        case MessageKind::Confirmation:
            return QMessageBox::Question;
    }
    // Fallback for a value outside the four enumerators.
    return QMessageBox::NoIcon;
}

QString TitleOf(MessageKind kind) {
    switch (kind) {
        case MessageKind::Information:
            return QStringLiteral("Information");
        case MessageKind::Warning:
            return QStringLiteral("Warning");
        case MessageKind::Error:
            return QStringLiteral("Error");
        case MessageKind::Confirmation:
            return QStringLiteral("Confirm");
    }
    return {};
}

QString Pattern(const QString& pattern) {
    // A dialog pattern list uses blanks; the toolkit form used semicolons.
    QString p = pattern;
    // E.g. "*.txt;*.prn" becomes "*.txt *.prn".
    return p.replace(';', ' ');
}

}  // namespace

QStringList NameFilters(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList filters;
    // Parts are read in pairs; a trailing description without a pattern is dropped, and an empty
    // filter splits into one part and so gives no filters.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        // The dialog takes the patterns from the last parentheses: a caption ending in
        // other words in parentheses ("Biosignal Files (EDF, BDF, GDF)") gets its patterns
        // after them.
        const QString& description = parts[i];
        const QString patterns = " (" + Pattern(parts[i + 1]) + ")";
        // "Text (*.txt)|*.txt" keeps its description as it is, while "Text|*.txt" becomes "Text
        // (*.txt)".
        filters << (description.trimmed().endsWith(patterns.trimmed()) ? description
                                                                       : description + patterns);
    }
    return filters;
}

namespace {

// Shows `dialog` with the filters of `filter`, the 1-based `filterIndex` selected; returns the
// chosen file (empty when cancelled) and the chosen filter in `filterIndex`.
QString RunFileDialog(QFileDialog& dialog, const QString& filter, int& filterIndex) {
    const QStringList filters = NameFilters(filter);
    dialog.setNameFilters(filters);
    // An index outside 1..count leaves the dialog's own default filter selected.
    if (filterIndex >= 1 && filterIndex <= filters.size()) {
        dialog.selectNameFilter(filters[filterIndex - 1]);
    }
    // On cancel filterIndex is left as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    // A selected filter missing from the list would give 0 here.
    filterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return dialog.selectedFiles().constFirst();
}

}  // namespace

QString FilterSuffix(const QString& nameFilter) {
    // The last parentheses hold the patterns, matching how NameFilters appends them; a filter
    // without them is taken whole.
    const int open = int(nameFilter.lastIndexOf('(')), close = int(nameFilter.lastIndexOf(')'));
    const QString pattern = open >= 0 && close > open
                                ? nameFilter.mid(open + 1, close - open - 1).trimmed()
                                : nameFilter;
    const QString first = pattern.section(' ', 0, 0);
    // Only a first pattern of the form "*.ext" with no further '*' gives a suffix: "*.PRN" gives
    // "prn", while "*.*" and "data*" give empty.
    return first.startsWith(QStringLiteral("*.")) && !first.mid(1).contains('*')
               ? first.mid(2).toLower()
               : QString();
}

void QtUserPrompts::Beep() {
    QApplication::beep();
}

void QtUserPrompts::Message(QWidget* parent, MessageKind kind, const QString& text) {
    QMessageBox box(IconOf(kind), TitleOf(kind), text, QMessageBox::Ok, parent);
    box.exec();
}

bool QtUserPrompts::AskYesNo(QWidget* parent, MessageKind kind, const QString& text) {
    QMessageBox box(IconOf(kind), TitleOf(kind), text, QMessageBox::Yes | QMessageBox::No, parent);
    return box.exec() == QMessageBox::Yes;
}

bool QtUserPrompts::ErrorRetry(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Critical, TitleOf(MessageKind::Error), text, QMessageBox::Retry,
                    parent);
    return box.exec() == QMessageBox::Retry;
}

QString QtUserPrompts::OpenFileName(QWidget* parent, const QString& filter, int& filterIndex,
                                    const QString& folder) {
    QFileDialog dialog(parent, QStringLiteral("Open"), folder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return RunFileDialog(dialog, filter, filterIndex);
}

QString QtUserPrompts::SaveFileName(QWidget* parent, const QString& title, const QString& filter,
                                    int& filterIndex, const QString& folder,
                                    const QString& defaultSuffix) {
    QFileDialog dialog(parent, title, folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    // The suffix follows the chosen filter, and a name typed with another filter's extension
    // takes the new one, so the dialog never offers "copy.ldf" for a text table.
    const QStringList filters = NameFilters(filter);
    QStringList suffixes;
    for (const QString& f : filters) suffixes << FilterSuffix(f);
    // The stored filter's suffix overrides defaultSuffix; a filter without one keeps the caller's.
    if (filterIndex >= 1 && filterIndex <= suffixes.size() &&
        !suffixes[filterIndex - 1].isEmpty()) {
        dialog.setDefaultSuffix(suffixes[filterIndex - 1]);
    }
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, filters, suffixes](const QString& chosen) {
                         // An unknown filter gives index -1, for which value returns an empty
                         // string, so nothing changes.
                         const QString suffix = suffixes.value(int(filters.indexOf(chosen)));
                         if (suffix.isEmpty()) return;
                         dialog.setDefaultSuffix(suffix);
                         const QStringList typed = dialog.selectedFiles();
                         if (typed.size() != 1) return;
                         const QFileInfo file(typed.constFirst());
                         // Only a name whose extension belongs to one of the filters is renamed:
                         // with suffixes txt and ldf, "copy.ldf" becomes "copy.txt" on picking the
                         // text filter, while "copy.v2" is left alone.
                         if (suffixes.contains(file.suffix(), Qt::CaseInsensitive)) {
                             dialog.selectFile(file.completeBaseName() + '.' + suffix);
                         }
                     });
    return RunFileDialog(dialog, filter, filterIndex);
}

QStringList QtUserPrompts::OpenFileNames(QWidget* parent, const QString& filter,
                                         const QString& folder) {
    QFileDialog dialog(parent, QStringLiteral("Open"), folder);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(NameFilters(filter));
    // Unlike OpenFileName, no filter is preselected and the chosen one is not reported.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

int QtUserPrompts::Exec(QDialog& dialog) {
    return dialog.exec();
}

bool QtUserPrompts::OpenDocument(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool QtUserPrompts::PrintDialog(QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    return dialog.exec() == QDialog::Accepted;
}

void QtUserPrompts::PrintPreview(QWidget* parent, QPrinter& printer, const QString& title,
                                 const std::function<void(QPrinter*)>& paint) {
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    // The preview calls paint each time it needs its pages drawn; it is connected as the slot
    // directly.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, paint);
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    dialog.exec();
}

void QtUserPrompts::PrinterSetup(QWidget* parent, QPrinter& printer) {
    QPageSetupDialog dialog(&printer, parent);
    dialog.exec();
}

QColor QtUserPrompts::ChooseColour(QWidget* parent, const QColor& initial) {
    return QColorDialog::getColor(initial, parent);
}

QString QtUserPrompts::ChooseFolder(QWidget* parent, const QString& start) {
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("Select Folder"), start);
}

}  // namespace mirel::app
