/*
 * Builds the version text shown to the user from a dotted version string, the build's version
 * macro here, dropping its last part.
 */
#include "app/widgets/product_info.h"

namespace mirel::app {

QString VersionText(const QString& fileVersion) {
    if (fileVersion.isEmpty()) return QStringLiteral("No version information found");
    const qsizetype cut = fileVersion.lastIndexOf('.');
    return QStringLiteral("Ver. ") + (cut < 0 ? fileVersion : fileVersion.left(cut));
}

QString BuildVersionText() {
    return VersionText(QStringLiteral(MIREL5_VERSION));
}

}  // namespace mirel::app
