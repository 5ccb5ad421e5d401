/*
 * Builds the four-item "Show" submenu for a bars-and-line chart and keeps one QAction per item, so
 * Check can tick the item that matches the series shown; the chart itself is changed only through
 * the `chosen` callback.
 */
#include "app/widgets/bar_line_choice.h"

#include <QAction>
#include <QMenu>

namespace mirel::app {

namespace {

// One menu item: its text with the '&' accelerator mark, and whether the bars and the line are
// shown.
struct Choice {
    const char* text;
    bool bars, line;
};
constexpr Choice kChoices[] = {
    {"&Bar", true, false}, {"&Line", false, true}, {"B&oth", true, true}, {"&None", false, false}};

}  // namespace

BarLineChoice::BarLineChoice(QMenu* graph, const QString& nameSuffix,
                             std::function<void(size_t, bool, bool)> chosen) {
    QMenu* show = graph->addMenu(QStringLiteral("Show"));
    // items_ and kChoices both hold four entries, so index i names the same item in each.
    for (size_t i = 0; i < items_.size(); ++i) {
        const Choice& c = kChoices[i];
        QAction* a = show->addAction(QString::fromLatin1(c.text));
        a->setObjectName(QString::fromLatin1(c.text).remove('&') + nameSuffix);
        a->setCheckable(true);
        // Captures i and a copy of the choice, so each action reports its own index and flags.
        QObject::connect(a, &QAction::triggered, show,
                         [chosen, i, c] { chosen(i, c.bars, c.line); });
        items_[i] = a;
    }
}

void BarLineChoice::Check(bool bars, bool line) const {
    // Exactly one entry is true for any pair of flags, e.g. bars true and line false checks "Bar"
    // only.
    const bool match[] = {bars && !line, line && !bars, bars && line, !bars && !line};
    for (size_t i = 0; i < items_.size(); ++i) items_[i]->setChecked(match[i]);
}

}  // namespace mirel::app
