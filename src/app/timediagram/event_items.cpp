#include "app/timediagram/event_items.h"

#include <qcustomplot.h>

namespace mirel::app {

namespace {

// Phase tints, in turn: light enough for the signal to stay readable over them.
const QColor kPhaseTints[] = {QColor(70, 130, 220, 40), QColor(240, 160, 40, 45),
                              QColor(60, 170, 90, 40), QColor(190, 80, 190, 40)};

// A label at the top of the plot at time t (left-aligned from t).
QCPItemText* Label(QCustomPlot& chart, double t, const QString& text, const QColor& colour) {
    auto* label = new QCPItemText(&chart);
    label->setLayer(QStringLiteral("main"));
    label->setClipToAxisRect(true);
    label->position->setTypeX(QCPItemPosition::ptPlotCoords);
    label->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
    label->position->setCoords(t, 0.0);
    label->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setPadding(QMargins(3, 2, 3, 2));
    label->setColor(colour);
    label->setFont(QFont(chart.font().family(), 8));
    label->setText(text);
    return label;
}

}  // namespace

EventItems::EventItems(QCustomPlot& chart) : chart_(chart) {}

void EventItems::Show(const std::vector<model::Event>& events) {
    for (QCPAbstractItem* item : items_) chart_.removeItem(item);
    items_.clear();
    size_t phase = 0;
    for (const model::Event& e : events) {
        if (e.kind == model::EventKind::kMark) {
            auto* line = new QCPItemStraightLine(&chart_);
            line->setLayer(QStringLiteral("background"));
            line->point1->setCoords(e.start, 0);
            line->point2->setCoords(e.start, 1);
            line->setPen(QPen(QColor(80, 80, 80), 1, Qt::DashDotLine));
            items_.push_back(line);
            items_.push_back(Label(chart_, e.start, QString::fromStdString(e.label), Qt::darkGray));
            continue;
        }
        auto* band = new QCPItemRect(&chart_);
        band->setLayer(QStringLiteral("background"));
        band->topLeft->setTypeY(QCPItemPosition::ptAxisRectRatio);
        band->bottomRight->setTypeY(QCPItemPosition::ptAxisRectRatio);
        band->topLeft->setCoords(e.start, 0);
        band->bottomRight->setCoords(e.end.value_or(e.start), 1);
        band->setPen(Qt::NoPen);
        QColor labelColour(60, 60, 60);
        if (e.kind == model::EventKind::kExcluded) {
            band->setBrush(QBrush(QColor(120, 120, 120, 150), Qt::BDiagPattern));
            band->setPen(QPen(QColor(120, 120, 120, 150)));
        } else {
            const QColor tint = kPhaseTints[phase++ % std::size(kPhaseTints)];
            band->setBrush(tint);
            labelColour = QColor(tint.red() / 2, tint.green() / 2, tint.blue() / 2);
        }
        items_.push_back(band);
        const QString text = e.kind == model::EventKind::kExcluded && e.label.empty()
                                 ? QStringLiteral("excluded")
                                 : QString::fromStdString(e.label);
        items_.push_back(Label(chart_, e.start, text, labelColour));
    }
}

}  // namespace mirel::app
