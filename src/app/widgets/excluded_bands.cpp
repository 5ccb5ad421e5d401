/*
 * Draws time bands as rectangle items on a chart's background layer. AddTimeBand places a plain
 * band, AddExcludedBand hatches it, and ExcludedBands::Show removes its earlier bands before
 * adding one per excluded event, so each call replaces the whole set.
 */
#include "app/widgets/excluded_bands.h"

#include <qcustomplot.h>

namespace mirel::app {

QCPItemRect* AddTimeBand(QCustomPlot& chart, double from, double to, QCPAxisRect* rect) {
    auto* band = new QCPItemRect(&chart);
    band->setLayer(QStringLiteral("background"));
    if (rect) {
        band->setClipAxisRect(rect);
        for (QCPItemPosition* p : {band->topLeft, band->bottomRight})
            p->setAxes(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
    }
    // The vertical coordinates are ratios of the axis rect, so 0 is its top and 1 its bottom
    // whatever the value axis shows.
    for (QCPItemPosition* p : {band->topLeft, band->bottomRight}) {
        p->setTypeY(QCPItemPosition::ptAxisRectRatio);
        if (rect) p->setAxisRect(rect);
    }
    band->topLeft->setCoords(from, 0);
    band->bottomRight->setCoords(to, 1);
    band->setPen(Qt::NoPen);
    return band;
}

QCPItemRect* AddExcludedBand(QCustomPlot& chart, double from, double to, QCPAxisRect* rect) {
    QCPItemRect* band = AddTimeBand(chart, from, to, rect);
    band->setBrush(QBrush(QColor(120, 120, 120, 150), Qt::BDiagPattern));
    band->setPen(QPen(QColor(120, 120, 120, 150)));
    return band;
}

void ExcludedBands::Show(const std::vector<model::Event>& events, QCPAxisRect* rect) {
    for (QCPItemRect* band : bands_) chart_.removeItem(band);
    bands_.clear();
    for (const model::Event& e : events) {
        if (e.kind != model::EventKind::kExcluded) continue;
        // An excluded event with no end becomes a band of zero width at its start.
        bands_.push_back(AddExcludedBand(chart_, e.start, e.end.value_or(e.start), rect));
    }
}

}  // namespace mirel::app
