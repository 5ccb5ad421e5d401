/*
 * Shows the recording's other channels as strips stacked under the main plot in one QCustomPlot
 * layout grid. Rebuild clears the old strips, then appends one axis rect per shown channel other
 * than the analysed one, in the order Layout gives. Each rect joins the plot's margin group, so
 * its left and right edges line up with the plot's, and its time axis follows the plot's x axis.
 * `strips_` holds the chart's items for each strip, and `pen_` and `grid_` keep the look so that
 * strips built later match it. The pointer helpers test pixel positions against the strips, and
 * MoveBoundary shares out the height of two neighbouring rows.
 */
#include "app/timediagram/channel_strips.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

#include "app/widgets/charts.h"
#include "app/widgets/envelope_graph.h"
#include "core/model/channels.h"
#include "core/timediagram/value_axis.h"

namespace mirel::app {

namespace {

// The plot's share of the height against one strip's.
constexpr double kPlotStretch = 2.5;
// How near a boundary between rows the pointer grips it, in pixels.
constexpr double kGripPixels = 4.0;
// The least share of its pair's height a row keeps when a boundary is dragged.
constexpr double kLeastShare = 0.15;

}  // namespace

ChannelStrips::ChannelStrips(QCustomPlot& chart, const model::Recording& rec)
    : QObject(&chart), chart_(chart), rec_(rec) {
    // The header only forward-declares QPen, so the pen is held by pointer and deleted in the
    // destructor.
    pen_ = new QPen;
    // The margin group is parented to the chart; every strip joins it too, so the time axes of all
    // rows start and end at the same x.
    margins_ = new QCPMarginGroup(&chart_);
    chart_.axisRect()->setMarginGroup(QCP::msLeft | QCP::msRight, margins_);
    const QString names = QStringLiteral("stripNames");
    // The layer is made only once per chart, just above "main", so the names draw over the series;
    // a second instance reuses it.
    if (!chart_.layer(names)) chart_.addLayer(names, chart_.layer(QStringLiteral("main")));
    namesLayer_ = chart_.layer(names);
    // Buffered so that ShowValuesAt can redraw the names without a full replot.
    namesLayer_->setMode(QCPLayer::lmBuffered);
}

ChannelStrips::~ChannelStrips() {
    delete pen_;
}

// The envelope is deleted while the graph it was built on still exists; the row stays empty until
// simplify below.
void ChannelStrips::Clear() {
    for (const Strip& s : strips_) {
        delete s.envelope;
        chart_.removeItem(s.name);
        chart_.removeGraph(s.graph);
        chart_.plotLayout()->remove(s.rect);  // deletes the strip and its axes
    }
    strips_.clear();
    // Collapses the rows emptied by remove, so the next Rebuild appends its strips directly under
    // the plot.
    chart_.plotLayout()->simplify();
}

// Only stores; the strips keep their old order until Rebuild.
void ChannelStrips::SetLayout(std::vector<std::string> order, std::set<std::string> hidden) {
    order_ = std::move(order);
    hidden_ = std::move(hidden);
}

// Channels named in `order_` come first, in that order, and the rest follow in file order;
// `placed` stops a channel appearing twice. For example, channels A, B, C with order {C, A} give
// indices 2, 0, 1; names not in the recording are skipped.
std::vector<std::pair<int32_t, bool>> ChannelStrips::Layout() const {
    const size_t n = rec_.Channels.size();
    std::vector<std::pair<int32_t, bool>> layout;
    std::vector<bool> placed(n, false);
    const auto place = [&](size_t k) {
        placed[k] = true;
        layout.emplace_back(int32_t(k), !hidden_.count(rec_.Channels[k].Name));
    };
    for (const std::string& name : order_) {
        for (size_t k = 0; k < n; ++k) {
            if (!placed[k] && rec_.Channels[k].Name == name) place(k);
        }
    }
    for (size_t k = 0; k < n; ++k) {
        if (!placed[k]) place(k);
    }
    return layout;
}

// A title row above the plot puts it at row 1; the fallback is 0.
int ChannelStrips::PlotRow() const {
    const QCPLayoutGrid* layout = chart_.plotLayout();
    for (int row = 0; row < layout->rowCount(); ++row) {
        if (layout->element(row, 0) == chart_.axisRect()) return row;
    }
    return 0;
}

void ChannelStrips::Rebuild() {
    Clear();
    QCPLayoutGrid* layout = chart_.plotLayout();
    for (const auto& [channel, shown] : Layout()) {
        const auto k = size_t(channel);
        // Layout still lists the analysed and the hidden channels; only here are they left without
        // a strip.
        if (channel == rec_.AnalysedChannel || !shown) continue;
        Strip s;
        s.channel = int32_t(k);
        s.rect = new QCPAxisRect(&chart_);
        // Under the events' bands, as the plot's own area is.
        s.rect->setLayer(QStringLiteral("background"));
        // Appended as a new bottom row, so the strips stand top to bottom in Layout's order.
        layout->addElement(layout->rowCount(), 0, s.rect);
        s.rect->setMarginGroup(QCP::msLeft | QCP::msRight, margins_);
        QCPAxis* time = s.rect->axis(QCPAxis::atBottom);
        QCPAxis* value = s.rect->axis(QCPAxis::atLeft);
        time->setTicker(StepDecimalsTicker());
        value->setTicker(StepDecimalsTicker());
        // rangeChanged only reports later changes, so the current range is copied once; the
        // connection below uses `time` as its context and is dropped when Clear deletes the axis.
        time->setRange(chart_.xAxis->range());
        // The strip follows the diagram's time range: zoom, wheel and pan move it too.
        connect(chart_.xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), time,
                [time](const QCPRange& range) { time->setRange(range); });
        // On the series' layer, whichever layer the chart draws on last.
        s.graph = chart_.addGraph(time, value);
        s.graph->setLayer(QStringLiteral("main"));
        // The name inside the strip, where a long one still fits; a click on it analyses
        // the channel.
        s.name = new QCPItemText(&chart_);
        s.name->setLayer(namesLayer_);
        s.name->setClipAxisRect(s.rect);
        s.name->position->setAxisRect(s.rect);
        // Ratios of the axis rect keep the name at the top-left corner however the strip is
        // resized.
        s.name->position->setType(QCPItemPosition::ptAxisRectRatio);
        s.name->position->setCoords(0.005, 0.02);
        s.name->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
        s.name->setText(QString::fromStdString(model::ChannelCaption(rec_.Channels[k])));
        // The translucent white box keeps the name readable over the trace.
        s.name->setBrush(QBrush(QColor(255, 255, 255, 210)));
        s.name->setPadding(QMargins(3, 1, 3, 1));
        s.name->setSelectable(false);
        // The lambda reads `rec_.Channels[k]` on each call, so `rec_` must outlive the strip and
        // `k` must stay a valid index until the next Rebuild.
        s.envelope = new EnvelopeGraph(chart_, *s.graph, [this, k] {
            const model::Channel& c = rec_.Channels[k];
            return GraphSeries{c.Samples, double(c.SamplePeriod)};
        });
        // The stored pen and grid flag make strips built after ApplyLook match the earlier ones.
        s.graph->setPen(*pen_);
        time->grid()->setVisible(grid_);
        value->grid()->setVisible(grid_);
        strips_.push_back(s);
    }
    // One time scale, under the last strip.
    for (size_t k = 0; k < strips_.size(); ++k) {
        // Only the last strip shows tick labels and the axis title; with no strips the loop does
        // nothing.
        QCPAxis* time = strips_[k].rect->axis(QCPAxis::atBottom);
        const bool last = k + 1 == strips_.size();
        time->setTickLabels(last);
        time->setLabel(last ? QStringLiteral("Time (s)") : QString());
    }
    // The plot (below the title) keeps most of the height.
    const int plot = PlotRow();
    // The plot and each strip are weighted 2.5 to 1: with two strips the plot gets 2.5 of these
    // rows' 4.5 parts. This also resets any heights that were dragged.
    layout->setRowStretchFactor(plot, strips_.empty() ? 1.0 : kPlotStretch);
    for (int row = plot + 1; row < layout->rowCount(); ++row) layout->setRowStretchFactor(row, 1.0);
}

// Listed in `strips_` order, which matches the rows from top to bottom.
std::vector<std::pair<QCPAxisRect*, std::string>> ChannelStrips::Areas() const {
    std::vector<std::pair<QCPAxisRect*, std::string>> areas;
    for (const Strip& s : strips_)
        areas.emplace_back(s.rect, rec_.Channels[size_t(s.channel)].Name);
    return areas;
}

// Each call starts again from the caption, so values do not pile up. With t = 2.5 s and dt = 0.2 s
// the index is trunc(12.5) = 12.
void ChannelStrips::ShowValuesAt(std::optional<double> t) {
    for (const Strip& s : strips_) {
        const model::Channel& c = rec_.Channels[size_t(s.channel)];
        QString text = QString::fromStdString(model::ChannelCaption(c));
        // A period of zero or less is skipped, which avoids dividing by it.
        if (t && c.SamplePeriod > 0) {
            // As the plot's read-out: the sample at trunc(t / dt), none beyond the channel.
            const double index = std::trunc(*t / double(c.SamplePeriod));
            if (index >= 0 && index < double(c.Samples.size()))
                text += QStringLiteral("   ") + QString::number(c.Samples[size_t(index)], 'g', 5);
        }
        s.name->setText(text);
    }
    // Only the buffered names layer is redrawn.
    namesLayer_->replot();
}

// rect() is the inner plot area, without the axes.
bool ChannelStrips::InStrip(const QPointF& pos) const {
    return std::any_of(strips_.begin(), strips_.end(),
                       [&](const Strip& s) { return s.rect->rect().contains(pos.toPoint()); });
}

// Only the top edge of each strip's outer rect grips. The row is plot + 1 + k because Rebuild puts
// the strips in consecutive rows under the plot: with the plot at row 1, strip 1 gives row 3.
std::optional<int> ChannelStrips::BoundaryAt(const QPointF& pos) const {
    const int plot = PlotRow();
    for (size_t k = 0; k < strips_.size(); ++k) {
        // Over the plot area only: the value axis at the left is the strip's name.
        const QRect inner = strips_[k].rect->rect();
        const QRect outer = strips_[k].rect->outerRect();
        if (pos.x() >= inner.left() && pos.x() <= inner.right() &&
            std::abs(pos.y() - outer.top()) <= kGripPixels)
            return plot + 1 + int(k);
    }
    return std::nullopt;
}

void ChannelStrips::MoveBoundary(int row, double y) {
    QCPLayoutGrid* layout = chart_.plotLayout();
    // Row 0 has no row above it to share with.
    if (row < 1 || row >= layout->rowCount()) return;
    const QRect above = layout->element(row - 1, 0)->outerRect();
    const QRect below = layout->element(row, 0)->outerRect();
    const double top = above.top(), height = below.bottom() - top;
    // A height of zero or less, as before the first layout, would divide by zero.
    if (height <= 0) return;
    const QList<double> factors = layout->rowStretchFactors();
    const double both = factors[row - 1] + factors[row];
    const double share = std::clamp((y - top) / height, kLeastShare, 1.0 - kLeastShare);
    layout->setRowStretchFactor(row - 1, both * share);
    layout->setRowStretchFactor(row, both * (1.0 - share));
}

// Seconds become sample indices with one extra sample before the window, clamped to the channel.
// Example: from 10, to 20, dt 0.5, n 100 gives first 19 and last 40.
void ChannelStrips::FitValues(double from, double to) {
    for (const Strip& s : strips_) {
        const model::Channel& c = rec_.Channels[size_t(s.channel)];
        const double dt = c.SamplePeriod;
        const auto n = int64_t(c.Samples.size());
        QCPAxis* value = s.rect->axis(QCPAxis::atLeft);
        // `!(dt > 0)` also catches NaN; such a strip gets 0 to 1.
        if (n == 0 || !(dt > 0)) {
            value->setRange(0, 1);
            continue;
        }
        const auto first = std::clamp<int64_t>(int64_t(std::floor(from / dt)) - 1, 0, n - 1);
        // The lower bound `first` keeps last >= first even when the window lies past the channel's
        // end; the range is then the single last sample.
        const auto last = std::clamp<int64_t>(int64_t(std::ceil(to / dt)), first, n - 1);
        const QCPRange extent = s.envelope->Extent(first, last);
        const auto r = timediagram::AutomaticValueRange(extent.lower, extent.upper);
        value->setRange(r.lower, r.upper);
    }
}

// There are two hit areas: the strip's left margin, where its value axis is, and the name's pixel
// box. The first strip that matches wins.
std::optional<int32_t> ChannelStrips::ChannelAt(const QPointF& pos) const {
    for (const Strip& s : strips_) {
        const QRect outer = s.rect->outerRect();
        if (outer.contains(pos.toPoint()) && pos.x() < s.rect->left()) return s.channel;
        const QRectF name(s.name->topLeft->pixelPosition(), s.name->bottomRight->pixelPosition());
        if (name.contains(pos)) return s.channel;
    }
    return std::nullopt;
}

// The look is stored for strips built later; nothing is replotted here.
void ChannelStrips::ApplyLook(const QPen& pen, bool grid) {
    *pen_ = pen;
    grid_ = grid;
    for (const Strip& s : strips_) {
        s.graph->setPen(pen);
        s.rect->axis(QCPAxis::atBottom)->grid()->setVisible(grid);
        s.rect->axis(QCPAxis::atLeft)->grid()->setVisible(grid);
    }
}

// The text includes any value added by ShowValuesAt; k must be within 0 to Count() - 1.
QString ChannelStrips::CaptionOf(int k) const {
    return strips_[size_t(k)].name->text();
}

}  // namespace mirel::app
