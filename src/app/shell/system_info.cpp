/*
 * Reports physical memory and the share in use from the MemTotal and MemAvailable lines of
 * /proc/meminfo, which is read afresh on every call.
 */
#include "app/shell/system_info.h"

#include <QFile>
#include <QRegularExpression>

#include "core/format/number_format.h"

namespace mirel::app {

namespace {

struct MemoryStatus {
    qint64 totalKb = 0;
    qint64 availableKb = 0;
};

// Linux: /proc/meminfo. Elsewhere the figures stay 0 until a platform reader is added.
MemoryStatus ReadMemoryStatus() {
    MemoryStatus status;
    QFile file(QStringLiteral("/proc/meminfo"));
    // When the file cannot be read, both figures stay 0, which gives 0 kB and 0 %.
    if (!file.open(QIODevice::ReadOnly)) return status;
    const QString text = QString::fromLatin1(file.readAll());
    const QRegularExpression total(QStringLiteral("MemTotal:\\s+(\\d+)"));
    const QRegularExpression available(QStringLiteral("MemAvailable:\\s+(\\d+)"));
    if (auto m = total.match(text); m.hasMatch()) status.totalKb = m.captured(1).toLongLong();
    if (auto m = available.match(text); m.hasMatch()) {
        status.availableKb = m.captured(1).toLongLong();
    }
    return status;
}

}  // namespace

QString PhysicalMemoryLine() {
    return QStringLiteral("Physical memory available: ") +
           QString::fromStdString(format::GroupThousands(ReadMemoryStatus().totalKb)) +
           QStringLiteral(" kB");
}

QString MemoryLoadText() {
    const MemoryStatus status = ReadMemoryStatus();
    // The load is the used share in whole percent, truncated: 8,000,000 kB total with 2,000,000
    // available gives 75. A zero total gives 0 instead of dividing by zero.
    const qint64 load =
        status.totalKb > 0 ? (100 * (status.totalKb - status.availableKb)) / status.totalKb : 0;
    return QString::asprintf("%d %%", int(load));
}

}  // namespace mirel::app
