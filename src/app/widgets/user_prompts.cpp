#include "app/widgets/user_prompts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

namespace mirel::app {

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
    return p.replace(';', ' ');
}

}  // namespace

QStringList NameFilters(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        filters << (description.trimmed().endsWith(')')
                        ? description
                        : description + " (" + Pattern(parts[i + 1]) + ")");
    }
    return filters;
}

namespace {

// Shows `dialog` with the filters of `filter`, the 1-based `filterIndex` selected; returns the
// chosen file (empty when cancelled) and the chosen filter in `filterIndex`.
QString RunFileDialog(QFileDialog& dialog, const QString& filter, int& filterIndex) {
    const QStringList filters = NameFilters(filter);
    dialog.setNameFilters(filters);
    if (filterIndex >= 1 && filterIndex <= filters.size()) {
        dialog.selectNameFilter(filters[filterIndex - 1]);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    filterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return dialog.selectedFiles().constFirst();
}

}  // namespace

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
    return RunFileDialog(dialog, filter, filterIndex);
}

int QtUserPrompts::Exec(QDialog& dialog) {
    return dialog.exec();
}

bool QtUserPrompts::OpenDocument(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace mirel::app
