#pragma once
// The program's values in the user's settings store (organisation "Pulsoria", application
// "Mirel5"): the program folder, the factory-restore request, the recent-files list and
// the main window's placement, the code page of old patient records.

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>

namespace mirel::app {

class ProgramRegistry {
public:
    ProgramRegistry();

    // True when the program's key exists (an installer wrote "ProgramDir").
    bool KeyExists() const;
    // The "ProgramDir" value as stored (with its trailing separator).
    QString ProgramDirValue() const;
    // Reads "Ainst" and writes "0": true when a factory restore was asked for.
    bool TakeFactoryRestoreRequest();

    QStringList RecentFiles() const;
    void SetRecentFiles(const QStringList& files);

    // The code page of patient records that are not UTF-8 ("PatientRecordCodePage",
    // "windows-1250" when not set).
    QString PatientCodePage() const;

    QByteArray WindowGeometry() const;
    void SetWindowGeometry(const QByteArray& geometry);

private:
    QSettings settings_;
};

// The program folder a "ProgramDir" value names: its text before the last separator
// ("/" or "\"), the whole text when it has none.
QString ProgramDirFromValue(const QString& value);

}  // namespace mirel::app
