#pragma once
// The list of recently loaded files: newest first, no duplicates, at most ten.

#include <QStringList>

namespace mirel::app {

class RecentFiles {
public:
    static constexpr int kMaxEntries = 10;

    explicit RecentFiles(QStringList files = {});
    void Add(const QString& file);
    const QStringList& Files() const { return files_; }

private:
    QStringList files_;
};

}  // namespace mirel::app
