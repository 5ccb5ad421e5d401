/*
 * Builds the help window over HTML pages compiled into a Qt resource. The constructor reads the
 * contents page, takes each linked page's file and title from its list items, and keeps each
 * page's plain text in texts_ in the same order as the rows of the contents list, so Search can
 * test row i against texts_[i]. Clicking or activating a row, the Contents tool and the
 * constructor's last step all go through ShowPage, which points the browser at the resource path.
 * The browser's own history drives Back and Forward.
 */
#include "app/help/help_window.h"

#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

// The help pages are a resource of the library: it has to be pulled in by name.
static void InitHelpResource() {
    // Q_INIT_RESOURCE cannot be used inside a namespace, so the call sits in this file-scope
    // function, and the constructor runs it before any page is read.
    Q_INIT_RESOURCE(help);
}

namespace mirel::app {

namespace {

// One row of the contents list: the resource file name and the title shown for it.
struct HelpPage {
    QString file;
    QString title;
};

// The pages in the order of the contents list on the first page: that page, then every page
// it links to from its list.
QList<HelpPage> Pages() {
    // The contents page is always the first row, so an index that cannot be opened still leaves
    // one entry.
    QList<HelpPage> pages{{QStringLiteral("index.html"), QStringLiteral("Contents")}};
    QFile index(QStringLiteral(":/help/index.html"));
    if (!index.open(QIODevice::ReadOnly)) return pages;
    // Only items written exactly as <li><a href="x.html">Title</a> match, so another attribute on
    // the link or markup inside the title skips that page; <li><a
    // href="statistics.html">Statistics</a> gives file "statistics.html" and title "Statistics".
    const QRegularExpression link(QStringLiteral("<li><a href=\"([^\"]+\\.html)\">([^<]+)</a>"));
    for (auto it = link.globalMatch(QString::fromUtf8(index.readAll())); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        pages.append({m.captured(1), m.captured(2)});
    }
    return pages;
}

// An unreadable page gives an empty text, which still takes its slot in texts_ and keeps the
// indices matched; any non-empty search then hides its row.
QString PageText(const QString& file) {
    QFile f(QStringLiteral(":/help/") + file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QTextDocument document;
    document.setHtml(QString::fromUtf8(f.readAll()));
    return document.toPlainText();
}

}  // namespace

THelpForm::THelpForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    InitHelpResource();
    setObjectName(QStringLiteral("HelpForm"));
    setWindowTitle(QStringLiteral("Mirel5 Help"));
    // As large as it reads well, within the screen it opens on.
    QSize size(980, 720);
    // A window without a parent uses the primary screen, and with no screen at all the 980 x 720
    // default stays; on a 1024 x 600 area it shrinks to about 922 x 540.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    }
    resize(size);

    browser_ = new QTextBrowser(this);
    // Relative links and images in a page resolve inside the resource folder, while external links
    // leave the help view for the system browser.
    browser_->setSearchPaths({QStringLiteral(":/help")});
    browser_->setOpenExternalLinks(true);
    contents_ = new QListWidget(this);
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QStringLiteral("Search"));
    search_->setClearButtonEnabled(true);
    noMatch_ = new QLabel(QStringLiteral("No page holds these words."), this);
    noMatch_->setObjectName(QStringLiteral("HelpNoMatch"));
    noMatch_->setWordWrap(true);
    noMatch_->hide();
    // The row and its text are added in the same pass, which is what keeps row i and texts_[i] on
    // the same page.
    for (const HelpPage& p : Pages()) {
        auto* item = new QListWidgetItem(p.title, contents_);
        item->setData(Qt::UserRole, p.file);
        texts_ << PageText(p.file);
    }
    connect(contents_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { ShowPage(item->data(Qt::UserRole).toString()); });
    connect(contents_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ShowPage(item->data(Qt::UserRole).toString()); });
    connect(search_, &QLineEdit::textChanged, this, &THelpForm::Search);
    connect(search_, &QLineEdit::returnPressed, this, [this] {
        // The next place of the words on the page shown, from the top again at the end.
        if (!browser_->find(search_->text())) {
            browser_->moveCursor(QTextCursor::Start);
            browser_->find(search_->text());
        }
    });

    auto* tools = new QToolBar(this);
    QAction* back = tools->addAction(QStringLiteral("Back"), browser_, &QTextBrowser::backward);
    QAction* forward =
        tools->addAction(QStringLiteral("Forward"), browser_, &QTextBrowser::forward);
    tools->addAction(QStringLiteral("Contents"), this, [this] { ShowPage(); });
    back->setObjectName(QStringLiteral("HelpBack"));
    forward->setObjectName(QStringLiteral("HelpForward"));
    back->setShortcut(QKeySequence::Back);
    forward->setShortcut(QKeySequence::Forward);
    // Both start disabled and then follow the browser's history signals, so they are live only
    // when there is a page to go to.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(search_);
    leftLayout->addWidget(noMatch_);
    leftLayout->addWidget(contents_);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(browser_);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 740});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addWidget(splitter, 1);
    // Opens on the contents page so the window is never blank.
    ShowPage();
}

void THelpForm::ShowPage(const QString& page) {
    // setSource adds the page to the browser history, which is what Back returns through.
    browser_->setSource(QUrl(QStringLiteral("qrc:/help/") + page));
}

void THelpForm::Search(const QString& words) {
    // Words are split on any run of whitespace; an empty entry gives no terms, so every row stays
    // visible and the no-match label hides.
    const QStringList terms = words.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool any = false;
    for (int i = 0; i < contents_->count(); ++i) {
        bool all = true;
        // A case-insensitive substring test: "heart rate" keeps only pages holding both, and
        // "rate" also matches inside "separate".
        for (const QString& t : terms) all = all && texts_[i].contains(t, Qt::CaseInsensitive);
        contents_->item(i)->setHidden(!all);
        any = any || all;
    }
    // With an empty contents list `any` stays false and the label shows.
    noMatch_->setVisible(!any);
}

}  // namespace mirel::app
