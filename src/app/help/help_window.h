#pragma once
// The help, inside the program: a window with the contents list, a search field that keeps
// the pages holding the words, back, forward and home, over the pages built into the
// program (so the help is there whatever the program folder holds).

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QTextBrowser;

namespace mirel::app {

class THelpForm : public QWidget {
    Q_OBJECT
public:
    explicit THelpForm(QWidget* parent = nullptr);

    // Shows `page` ("statistics.html"), or the contents page.
    void ShowPage(const QString& page = QStringLiteral("index.html"));
    // Keeps in the contents list the pages that hold every word of `words`.
    void Search(const QString& words);

    QTextBrowser* Browser() const { return browser_; }
    QListWidget* Contents() const { return contents_; }

private:
    QLabel* noMatch_ = nullptr;  // shown when the search finds no page
    QListWidget* contents_ = nullptr;
    QLineEdit* search_ = nullptr;
    QTextBrowser* browser_ = nullptr;
    QStringList texts_;  // the plain text of each page, for the search
};

}  // namespace mirel::app
