#pragma once
// A panel of labelled values filled from a value sheet: one row per sheet row (caption,
// right-aligned value and, if wanted, the unit). The panel is laid out once from a sheet
// and then shows the values of any sheet with the same keys.

#include <QWidget>
#include <string>
#include <vector>

#include "core/format/value_sheet.h"

class QGridLayout;
class QLabel;

namespace mirel::app {

class ValuePanel : public QWidget {
    Q_OBJECT
public:
    struct Style {
        bool units = false;       // a third column with the unit
        int valueWidth = 0;       // minimum width of the value column
        std::vector<int> groups;  // the sheet groups shown (all when empty)
    };

    ValuePanel(const format::ValueSheet& layout, const Style& style, QWidget* parent = nullptr);

    // Shows the values of the rows of `sheet` this panel has; other rows keep their text.
    // The panel grows to fit them but never shrinks.
    void Show(const format::ValueSheet& sheet);
    // Shows or hides the rows of a sheet group.
    void SetGroupVisible(int group, bool visible);
    // The value shown beside `caption`, or an empty text.
    QString Text(const QString& caption) const;

private:
    struct Row {
        std::string key;
        int group;
        QLabel* caption;
        QLabel* value;
        QLabel* unit;
    };
    std::vector<Row> rows_;
};

}  // namespace mirel::app
