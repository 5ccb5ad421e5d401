/*
 * Reads and writes the program's values in a QSettings store, syncing after each write so the
 * change is stored at once.
 */
#include "app/shell/registry.h"

namespace mirel::app {

namespace {

const QString kProgramDir = QStringLiteral("ProgramDir");
const QString kAinst = QStringLiteral("Ainst");
const QString kRecent = QStringLiteral("MirelList");
const QString kGeometry = QStringLiteral("MainWindow/Geometry");

}  // namespace

ProgramRegistry::ProgramRegistry()
    : settings_(QStringLiteral("Pulsoria"), QStringLiteral("Mirel5")) {}

bool ProgramRegistry::KeyExists() const {
    return settings_.contains(kProgramDir);
}

QString ProgramRegistry::ProgramDirValue() const {
    return settings_.value(kProgramDir).toString();
}

bool ProgramRegistry::TakeFactoryRestoreRequest() {
    // Only the exact text 1 counts as a request. The value is reset whether or not it was set, so
    // a restore runs only once.
    const bool requested = settings_.value(kAinst).toString() == QStringLiteral("1");
    settings_.setValue(kAinst, QStringLiteral("0"));
    settings_.sync();
    return requested;
}

QStringList ProgramRegistry::RecentFiles() const {
    return settings_.value(kRecent).toStringList();
}

void ProgramRegistry::SetRecentFiles(const QStringList& files) {
    settings_.setValue(kRecent, files);
    settings_.sync();
}

QString ProgramRegistry::PatientCodePage() const {
    return settings_.value(QStringLiteral("PatientRecordCodePage"), QStringLiteral("windows-1250"))
        .toString();
}

QByteArray ProgramRegistry::WindowGeometry() const {
    return settings_.value(kGeometry).toByteArray();
}

void ProgramRegistry::SetWindowGeometry(const QByteArray& geometry) {
    settings_.setValue(kGeometry, geometry);
    settings_.sync();
}

QString ProgramDirFromValue(const QString& value) {
    // The later of the two separators wins, so /opt/app/ gives /opt/app; a value with no separator
    // gives -1 here and comes back whole.
    const qsizetype cut = std::max(value.lastIndexOf('/'), value.lastIndexOf('\\'));
    return cut < 0 ? value : value.left(cut);
}

}  // namespace mirel::app
