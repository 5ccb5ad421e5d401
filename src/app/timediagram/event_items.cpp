#include "app/timediagram/event_items.h"

#include <qcustomplot.h>

#include <QFontMetrics>
#include <algorithm>

#include "app/widgets/excluded_bands.h"

namespace mirel::app {

namespace {

// Phase tints, in turn: light enough for the signal to stay readable over them.
const QColor kPhaseTints[] = {QColor(70, 130, 220, 40), QColor(240, 160, 40, 45),
                              QColor(60, 170, 90, 40), QColor(190, 80, 190, 40)};

// Labels stand in rows at the top of the plot: one that would overlap the label before it
// moves a row down, and beyond the last row it is left out (its band or line stays).
constexpr int kLabelRows = 3;

struct LabelSpec {
    double t;
    QString text;
    QColor colour;
};

// A label at time t, `row` lines below the top of the plot (left-aligned from t).
QCPItemText* Label(QCustomPlot& chart, const LabelSpec& spec, double row, const QFont& font) {
    auto* label = new QCPItemText(&chart);
    label->setLayer(QStringLiteral("main"));
    label->setClipToAxisRect(true);
    label->position->setTypeX(QCPItemPosition::ptPlotCoords);
    label->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
    label->position->setCoords(spec.t, row);
    label->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setPadding(QMargins(3, 2, 3, 2));
    label->setColor(spec.colour);
    label->setFont(font);
    label->setText(spec.text);
    return label;
}

// A mark's dashed line at time t over the whole height of `rect` (the plot's when null).
QCPItemStraightLine* MarkLine(QCustomPlot& chart, double t, QCPAxisRect* rect) {
    auto* line = new QCPItemStraightLine(&chart);
    line->setLayer(QStringLiteral("background"));
    if (rect) {
        line->setClipAxisRect(rect);
        for (QCPItemPosition* p : {line->point1, line->point2}) {
            p->setAxes(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
            p->setAxisRect(rect);
            p->setTypeY(QCPItemPosition::ptAxisRectRatio);
        }
    }
    line->point1->setCoords(t, 0);
    line->point2->setCoords(t, 1);
    line->setPen(QPen(QColor(80, 80, 80), 1, Qt::DashDotLine));
    return line;
}

}  // namespace

EventItems::EventItems(QCustomPlot& chart) : chart_(chart) {}

void EventItems::Show(const std::vector<model::Event>& events, std::string_view channel,
                      const std::vector<Strip>& strips) {
    for (QCPAbstractItem* item : items_) chart_.removeItem(item);
    items_.clear();
    size_t phase = 0;
    std::vector<LabelSpec> labels;
    for (const model::Event& e : events) {
        const double end = e.end.value_or(e.start);
        const bool excluded = e.kind == model::EventKind::kExcluded;
        QColor tint;
        if (e.kind == model::EventKind::kPhase)
            tint = kPhaseTints[phase++ % std::size(kPhaseTints)];
        // The plot (rect null) and each strip its event applies to.
        const auto draw = [&](QCPAxisRect* rect) {
            if (e.kind == model::EventKind::kMark) {
                items_.push_back(MarkLine(chart_, e.start, rect));
                return;
            }
            QCPItemRect* band = excluded ? AddExcludedBand(chart_, e.start, end, rect)
                                         : AddTimeBand(chart_, e.start, end, rect);
            if (!excluded) band->setBrush(tint);
            items_.push_back(band);
        };
        for (const Strip& strip : strips) {
            if (model::AppliesTo(e, strip.channel)) draw(strip.rect);
        }
        if (!model::AppliesTo(e, channel)) continue;
        draw(nullptr);
        if (e.kind == model::EventKind::kMark) {
            labels.push_back({e.start, QString::fromStdString(e.label), Qt::darkGray});
            continue;
        }
        const QColor labelColour = excluded
                                       ? QColor(60, 60, 60)
                                       : QColor(tint.red() / 2, tint.green() / 2, tint.blue() / 2);
        const QString text = excluded && e.label.empty() ? QStringLiteral("excluded")
                                                         : QString::fromStdString(e.label);
        labels.push_back({e.start, text, labelColour});
    }
    // Stacked by their extent in pixels at the axis's present range.
    const QFont font(chart_.font().family(), 8);
    const QFontMetrics metrics(font);
    const double rectHeight = std::max(1, chart_.axisRect()->height());
    const double lineRatio = std::min(0.3, (metrics.height() + 4) / rectHeight);
    std::vector<double> rowEnds;  // the right edge of the last label of each row
    std::stable_sort(labels.begin(), labels.end(),
                     [](const LabelSpec& a, const LabelSpec& b) { return a.t < b.t; });
    for (const LabelSpec& spec : labels) {
        const double left = chart_.xAxis->coordToPixel(spec.t);
        const double right = left + metrics.horizontalAdvance(spec.text) + 6;
        size_t row = 0;
        while (row < rowEnds.size() && rowEnds[row] > left) ++row;
        if (row == rowEnds.size()) {
            if (rowEnds.size() == size_t(kLabelRows)) continue;
            rowEnds.push_back(right);
        } else {
            rowEnds[row] = right;
        }
        items_.push_back(Label(chart_, spec, double(row) * lineRatio, font));
    }
}

}  // namespace mirel::app
