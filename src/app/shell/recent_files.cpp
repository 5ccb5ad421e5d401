/*
 * Keeps recent files free of duplicates and at most kMaxEntries long, newest first, with Add
 * moving a reopened file to the front.
 */
#include "app/shell/recent_files.h"

namespace mirel::app {

RecentFiles::RecentFiles(QStringList files) : files_(std::move(files)) {
    files_.removeDuplicates();
    while (files_.size() > kMaxEntries) files_.removeLast();
}

void RecentFiles::Add(const QString& file) {
    files_.removeAll(file);
    files_.prepend(file);
    while (files_.size() > kMaxEntries) files_.removeLast();
}

}  // namespace mirel::app
