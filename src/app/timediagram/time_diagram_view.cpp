/*
 * Shows the time diagram: a chart of the working signal with channel strips, segment lines, event
 * items, two marker lines and a cursor line, beside a ReadoutPanel. It reads and writes the
 * session's recording directly for markers and the analysis range, but asks for view and exclusion
 * changes through signals instead of changing the view range itself. Redraw refills the signal
 * envelope and the strips, and UpdateAxes then sets the ranges, draws segments and events, and
 * replots. Every replot ends in Series1AfterDrawValues, which drops both markers and refreshes the
 * range read-outs. The mouse handlers share a drag state: a middle drag pans, a right drag selects
 * a span, and a left drag on a strip boundary resizes the strips.
 */
#include "app/timediagram/time_diagram_view.h"

#include <qcustomplot.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QRubberBand>
#include <cmath>

#include "app/timediagram/channel_strips.h"
#include "app/timediagram/event_items.h"
#include "app/timediagram/readout_panel.h"
#include "app/widgets/chart_look.h"
#include "app/widgets/charts.h"
#include "app/widgets/colours.h"
#include "app/widgets/cursor_line.h"
#include "app/widgets/envelope_graph.h"
#include "app/widgets/vertical_lines.h"
#include "core/config/settings.h"
#include "core/format/number_format.h"
#include "core/timediagram/markers.h"
#include "core/timediagram/navigation.h"
#include "core/timediagram/segment_grid.h"
#include "core/timediagram/value_axis.h"

namespace mirel::app {

namespace {

QString Fixed(double value, int decimals) {
    return QString::fromStdString(format::FormatFixed(value, decimals));
}

constexpr int kDragPixels = 6;              // a right drag shorter than this is a click
constexpr double kSegmentLinePixels = 4.0;  // the closest segment lines are drawn

// Perfusion read-outs: whole PU, with one decimal below 100 PU (occlusion levels near a few
// PU would read as 4 or 5 otherwise).
QString Whole(double value) {
    // 4.56 reads "4.6" and 123.6 reads "124"; the text is cut to 10 characters.
    if (std::abs(value) < 100.0) return Fixed(value, 1);
    return QString::number(std::llround(value)).left(10);
}

}  // namespace

TimeDiagramView::TimeDiagramView(session::Session& state, QWidget* parent)
    : QWidget(parent), state_(state) {
    chart_ = NewChart(this, QStringLiteral("Chart1"), title_);
    chart_->setPlottingHints(QCP::phFastPolylines | QCP::phCacheLabels);
    chart_->setContextMenuPolicy(Qt::NoContextMenu);

    // Layers above the series: segment lines, then the markers and the cursor, each of
    // the last two buffered and redrawn on its own.
    chart_->addLayer(QStringLiteral("segments"), chart_->layer(QStringLiteral("main")),
                     QCustomPlot::limAbove);

    // The series is added first, and the envelope graph fills it from the recording.
    series_ = chart_->addGraph();
    series_->setObjectName(QStringLiteral("Series1"));
    series_->setAdaptiveSampling(true);
    signal_ = new EnvelopeGraph(*chart_, *series_, state_.recording);
    strips_ = new ChannelStrips(*chart_, state_.recording);
    // The segment graph is moved to the "segments" layer above "main", and adaptive sampling is
    // off so that no line is dropped.
    segments_ = chart_->addGraph();
    events_ = std::make_unique<EventItems>(*chart_);
    segments_->setLayer(QStringLiteral("segments"));
    segments_->setAdaptiveSampling(false);
    markerLines_[0] = std::make_unique<CursorLine>(*chart_, QStringLiteral("markers"));
    markerLines_[1] = std::make_unique<CursorLine>(*chart_, QStringLiteral("markers"));
    cursorLine_ = std::make_unique<CursorLine>(*chart_, QStringLiteral("cursor"));

    chart_->xAxis->setLabel(QStringLiteral("Time (s)"));
    // Every replot, including the one UpdateAxes ends with, runs Series1AfterDrawValues and clears
    // the markers.
    connect(chart_, &QCustomPlot::afterReplot, this, &TimeDiagramView::Series1AfterDrawValues);
    connect(chart_, &QCustomPlot::mouseMove, this, &TimeDiagramView::Chart1MouseMove);
    connect(chart_, &QCustomPlot::mousePress, this, &TimeDiagramView::Chart1MouseDown);
    connect(chart_, &QCustomPlot::mouseRelease, this, &TimeDiagramView::Chart1MouseUp);
    connect(chart_, &QCustomPlot::mouseWheel, this, &TimeDiagramView::Chart1Wheel);
    // The selection band is a child of the chart, in the chart's pixel coordinates.
    band_ = new QRubberBand(QRubberBand::Rectangle, chart_);

    readouts_ = new ReadoutPanel(this);
    readouts_->SetUnit(QString::fromStdString(model::DisplayUnit(state_.recording.Unit)));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(chart_, 1);
    layout->addWidget(readouts_);
}

TimeDiagramView::~TimeDiagramView() = default;

void TimeDiagramView::SetTitle(const QString& name) {
    title_->setText(QStringLiteral("Data File: ") + name);
}

void TimeDiagramView::Refill() {
    signal_->Rebuild();  // the next redraw fills the series from it
    strips_->Rebuild();
}

QString TimeDiagramView::ValueAxisLabel(const model::Recording& rec) {
    const QString unit = QString::fromStdString(model::DisplayUnit(rec.Unit));
    // Several channels: the analysed one's name with its unit, marked; one: its kind and
    // unit ("Pressure (mmHg)").
    if (rec.Channels.size() > 1) {
        // With several channels, the label is the analysed channel's caption with a marker prefix.
        return QStringLiteral("\u25b6 ") + QString::fromStdString(model::ChannelCaption(
                                               rec.Channels[size_t(rec.AnalysedChannel)]));
    }
    // With no channels, the perfusion kind name is used.
    const model::Channel* channel = rec.Channels.empty() ? nullptr : &rec.Channels[0];
    QString kind = QString::fromUtf8(
        model::ChannelKindName(channel ? channel->Kind : model::ChannelKind::kPerfusion));
    // The kind "other" is replaced by the channel's own name, and the first letter is capitalised.
    if (kind == QStringLiteral("other")) kind = QString::fromStdString(channel->Name);
    if (kind.front().isLower()) kind[0] = kind.front().toUpper();
    return kind + QStringLiteral(" (") + unit + QStringLiteral(")");
}

void TimeDiagramView::Redraw() {
    Refill();
    UpdateAxes();
}

void TimeDiagramView::UpdateAxes() {
    model::Recording& rec = state_.recording;
    chart_->yAxis->setLabel(ValueAxisLabel(rec));
    readouts_->SetUnit(QString::fromStdString(model::DisplayUnit(rec.Unit)));
    // The time axis shows exactly the recording's view span.
    chart_->xAxis->setRange(rec.ViewTmin, rec.ViewTmax);
    strips_->FitValues(rec.ViewTmin, rec.ViewTmax);
    if (rec.YAxisAuto) {
        // The working signal's extent: of the shown samples when zoomed, else of all of
        // them as taken at every change of the signal.
        chart_->yAxis->setTicker(StepDecimalsTicker());
        // Without samples the automatic range is computed from 0 to 0.
        const bool found = rec.SampleCount > 0;
        // When zoomed, the extent covers only samples ViewFirst to ViewLast; otherwise the stored
        // whole-signal extremes are used.
        const QCPRange extent = rec.Zoomed && found ? signal_->Extent(rec.ViewFirst, rec.ViewLast)
                                                    : QCPRange(rec.DataMinY, rec.DataMaxY);
        const auto r = timediagram::AutomaticValueRange(found ? extent.lower : 0.0,
                                                        found ? extent.upper : 0.0);
        chart_->yAxis->setRange(r.lower, r.upper);
    } else {
        // A fixed range ticks every tenth of its span: 0 to 200 gives steps of 20.
        chart_->yAxis->setTicker(StepDecimalsTicker((rec.YAxisMax - rec.YAxisMin) / 10.0));
        chart_->yAxis->setRange(rec.YAxisMin, rec.YAxisMax);
    }
    // DrawSegmentLines reads RangeTmin and RangeTmax after this update.
    rec.UpdateAnalysisRange();
    DrawSegmentLines();
    std::vector<EventItems::Strip> areas;
    for (const auto& [rect, channel] : strips_->Areas()) areas.push_back({rect, channel});
    events_->Show(rec.Events, rec.AnalysedChannelName(), areas);
    // This replot also triggers Series1AfterDrawValues.
    chart_->replot();
}

void TimeDiagramView::DrawSegmentLines() {
    const model::Recording& rec = state_.recording;
    std::vector<double> xs;
    if (rec.ShowSegments && rec.SampleCount > 0) {
        xs = timediagram::SegmentLinePositions(rec.RangeTmin, rec.RangeTmax, rec.SegmentLength);
        // Lines closer than a few pixels would paint the plot over: keep every k-th.
        const double span = std::max(rec.ViewTmax - rec.ViewTmin, 1e-9);
        // Pixels per segment are the segment length times the plot width over the view span. With
        // 1 s segments, an 800 px plot and a 1000 s view, that is 0.8 px, so every = ceil(4 / 0.8)
        // = 5 and every fifth line is kept.
        const double pixels = double(rec.SegmentLength) * chart_->axisRect()->width() / span;
        const auto every = size_t(std::ceil(kSegmentLinePixels / std::max(pixels, 1e-9)));
        if (every > 1) {
            std::vector<double> kept;
            for (size_t i = 0; i < xs.size(); i += every) kept.push_back(xs[i]);
            xs.swap(kept);
        }
    }
    // Each line runs from below to above the plot.
    const QCPRange y = chart_->yAxis->range();
    // Each line runs from one range height below the axis to one above it, so it crosses the whole
    // plot.
    segments_->data()->set(VerticalLines(xs, y.lower - y.size(), y.upper + y.size()), true);
}

int TimeDiagramView::EventItemCount() const {
    return events_->Count();
}

QVector<double> TimeDiagramView::SegmentLines() const {
    QVector<double> xs;
    for (auto it = segments_->data()->constBegin(); it != segments_->data()->constEnd(); ++it) {
        // Collects the key of each NaN-valued point in the segment graph's data.
        if (std::isnan(it->value)) xs << it->key;
    }
    return xs;
}

void TimeDiagramView::ReadOptions() {
    ApplyLook(config::ReadSettings<config::TimeDiagramLook>(state_.config));
    const bool grid = config::ReadSettings<config::TimeDiagramSettings>(state_.config).grid;
    chart_->xAxis->grid()->setVisible(grid);
    chart_->yAxis->grid()->setVisible(grid);
    // The strips take the series pen and the grid setting, so they match the main plot.
    strips_->ApplyLook(series_->pen(), grid);
    readouts_->TsegLabel->setText(QString::number(state_.recording.SegmentLength));
    // UpdateAxes redraws the segments and replots with the new look.
    UpdateAxes();
}

void TimeDiagramView::ApplyLook(const config::TimeDiagramLook& look) {
    ApplyChartLook(*chart_, look, title_);
    // The series pen is 2 px wide when the wide option is set, else 1 px.
    series_->setPen(QPen(ToolkitColour(look.series), look.wideSeriesPen ? 2 : 1));
    segments_->setPen(QPen(ToolkitColour(look.segmentLine), 1));
    cursorLine_->SetPen(QPen(ToolkitColour(look.cursor), 1));
    markerLines_[0]->SetPen(QPen(ToolkitColour(look.marker1), 2));
    markerLines_[1]->SetPen(QPen(ToolkitColour(look.marker2), 2));
    readouts_->ApplyColours(look, state_.recording.ShowSegments);
}

void TimeDiagramView::Series1AfterDrawValues() {
    model::Recording& rec = state_.recording;
    // Each replot forgets both markers in the view, the recording and the panel, so any zoom or
    // pan drops them.
    markerPlaced_ = {false, false};
    markerLines_[0]->Hide();
    markerLines_[1]->Hide();
    rec.ClearMarkers();
    readouts_->ClearMarkers();
    readouts_->LTmin->setText(Fixed(rec.ViewTmin, 3));
    readouts_->LTmax->setText(Fixed(rec.ViewTmax, 3));
    rec.UpdateAnalysisRange();
    // redrawn is emitted only after the markers are cleared and the range labels are set.
    emit redrawn();
}

bool TimeDiagramView::InPlot(const QPoint& pos) const {
    // Only the main axis rect counts; the channel strips are tested separately.
    return chart_->axisRect()->rect().contains(pos);
}

QString TimeDiagramView::TimeText(double t) const {
    // The time axis labels' own format.
    return QString::number(t, 'g', chart_->xAxis->numberPrecision());
}

void TimeDiagramView::Chart1MouseMove(QMouseEvent* event) {
    const model::Recording& rec = state_.recording;
    const double x = event->position().x();
    // Panning is measured from the view saved at press time, not from the current view. With a 10
    // s view over 500 px, moving the pointer 50 px right gives a shift of -1 s, so the view starts
    // 1 s earlier than at the press.
    if (drag_ == Drag::kPan && rec.SampleCount > 0) {
        // The view follows the pointer: the time under it stays under it.
        const double width = dragTo_ - dragFrom_;
        // The width is kept at least 1 so that a collapsed plot cannot divide by zero.
        const double shift = -(x - dragStartX_) * width / std::max(chart_->axisRect()->width(), 1);
        if (std::abs(x - dragStartX_) >= 1.0) {
            const auto span = timediagram::Panned(rec, dragFrom_ + shift - rec.ViewTmin);
            // Nothing is requested until the pointer has moved a pixel, and the last argument is
            // true only for a drag's first request.
            emit viewRequested(span.from, span.to, !dragMoved_);
            dragMoved_ = true;
        }
        return;
    }
    // The band spans the plot's height between the press and the pointer, and it is hidden under
    // kDragPixels so that a plain click shows none; the cursor update below still runs.
    if (drag_ == Drag::kSelect) {
        const QRect plot = chart_->axisRect()->rect();
        const int left = int(std::min(dragStartX_, x)), right = int(std::max(dragStartX_, x));
        band_->setGeometry(QRect(QPoint(left, plot.top()), QPoint(right, plot.bottom())));
        band_->setVisible(right - left >= kDragPixels);
    }
    if (drag_ == Drag::kBoundary) {
        strips_->MoveBoundary(boundaryRow_, event->position().y());
        // A boundary drag only moves the boundary and queues a replot.
        chart_->replot(QCustomPlot::rpQueuedReplot);
        return;
    }
    // With no drag in progress, the pointer shape shows where a strip boundary can be grabbed.
    if (drag_ == Drag::kNone) {
        if (strips_->BoundaryAt(event->position())) {
            chart_->setCursor(Qt::SplitVCursor);
        } else {
            chart_->unsetCursor();
        }
    }
    const QPoint pos = event->position().toPoint();
    // Outside the plot and the strips, or with no samples, the cursor hides; strip values are
    // cleared only when the cursor was visible.
    if (!(InPlot(pos) || strips_->InStrip(pos)) || rec.SampleCount == 0) {
        if (cursorLine_->Visible()) strips_->ShowValuesAt(std::nullopt);
        cursorLine_->Hide();
        return;
    }
    const double t = chart_->xAxis->pixelToCoord(x);
    cursorTime_ = t;
    cursorLine_->MoveTo(t);
    strips_->ShowValuesAt(t);
    readouts_->TempY->setText(Whole(timediagram::ValueAt(rec, t)));
    // The shown time is the nearest sample's index times the sample period: with a 0.01 s period,
    // index 1234 shows 12.34.
    readouts_->tempT->setText(TimeText(timediagram::IndexAt(rec, t) * double(rec.SamplePeriod)));
}

void TimeDiagramView::Chart1MouseDown(QMouseEvent* event) {
    model::Recording& rec = state_.recording;
    if (event->button() == Qt::LeftButton) {
        // A left press on a strip boundary starts a resize, and a press on a strip asks for that
        // channel; both stop before the plot checks.
        if (const std::optional<int> row = strips_->BoundaryAt(event->position())) {
            drag_ = Drag::kBoundary;
            boundaryRow_ = *row;
            return;
        }
        if (const std::optional<int32_t> k = strips_->ChannelAt(event->position())) {
            emit channelRequested(*k);
            return;
        }
    }
    if (!InPlot(event->position().toPoint()) || rec.SampleCount == 0) return;
    // The press position and view are saved for every button that reaches the plot.
    dragStartX_ = event->position().x();
    dragFrom_ = rec.ViewTmin;
    dragTo_ = rec.ViewTmax;
    dragMoved_ = false;
    if (event->button() == Qt::MiddleButton) {
        drag_ = Drag::kPan;
        return;
    }
    // A left press places marker 1, and a right press places marker 2 and also starts a span
    // selection; other buttons place nothing.
    int marker = 0;
    if (event->button() == Qt::LeftButton) marker = 1;
    if (event->button() == Qt::RightButton) {
        marker = 2;
        drag_ = Drag::kSelect;
    }
    if (marker == 0) return;
    PlaceMarkerAt(marker, chart_->xAxis->pixelToCoord(dragStartX_));
}

void TimeDiagramView::Chart1MouseUp(QMouseEvent* event) {
    const Drag drag = drag_;
    drag_ = Drag::kNone;
    band_->hide();
    // A release always ends the drag and hides the band; only a selection at least kDragPixels
    // wide acts.
    if (drag != Drag::kSelect || std::abs(event->position().x() - dragStartX_) < kDragPixels)
        return;
    const double from = chart_->xAxis->pixelToCoord(dragStartX_);
    const double to = chart_->xAxis->pixelToCoord(event->position().x());
    // With Ctrl the span is sent ordered for exclusion; otherwise it asks for a view from the
    // press to the release.
    if (event->modifiers() & Qt::ControlModifier) {
        emit exclusionRequested(std::min(from, to), std::max(from, to));
    } else {
        emit viewRequested(from, to, true);
    }
}

void TimeDiagramView::Chart1Wheel(QWheelEvent* event) {
    const model::Recording& rec = state_.recording;
    if (rec.SampleCount == 0) return;
    const QPoint delta = event->angleDelta();
    // One wheel notch is 120 units, and vertical wheel movement takes precedence over horizontal.
    const double steps = (delta.y() != 0 ? delta.y() : delta.x()) / 120.0;
    if (steps == 0.0) return;
    event->accept();
    timediagram::TimeSpan span;
    if (event->modifiers() & Qt::ShiftModifier) {
        // With Shift, each notch pans by a tenth of the view's width.
        span = timediagram::Panned(rec, -steps * 0.1 * (rec.ViewTmax - rec.ViewTmin));
    } else {
        const double t = chart_->xAxis->pixelToCoord(event->position().x());
        // Zooming is centred at the pointer's time, with a factor of 0.8 per notch one way and
        // 1.25 per notch the other.
        span = timediagram::ZoomedAround(rec, t, std::pow(0.8, steps));
    }
    emit viewRequested(span.from, span.to, true);
}

void TimeDiagramView::PlaceMarkerAt(int marker, double t) {
    model::Recording& rec = state_.recording;
    // PlaceMarker updates the recording's marker value and time, which the read-outs then show.
    timediagram::PlaceMarker(rec, marker, t);
    if (marker == 1) {
        readouts_->Marker1Y->setText(Whole(rec.Marker1Value));
        readouts_->Marker1Time->setText(TimeText(rec.Marker1Time));
    } else {
        readouts_->Marker2Y->setText(Whole(rec.Marker2Value));
        readouts_->Marker2Time->setText(TimeText(rec.Marker2Time));
    }
    RefreshDifference();
    markerLines_[size_t(marker - 1)]->MoveTo(t);
    markerPlaced_[size_t(marker - 1)] = true;
    // The signal carries whether both markers are now placed.
    emit markersChanged(BothMarkersPlaced());
}

void TimeDiagramView::ClearCursor() {
    cursorLine_->Hide();
    cursorTime_.reset();
    strips_->ShowValuesAt(std::nullopt);
    // The cursor read-outs are emptied rather than reset to "0".
    readouts_->TempY->clear();
    readouts_->tempT->clear();
}

void TimeDiagramView::RefreshDifference() {
    const model::Recording& rec = state_.recording;
    readouts_->dY->setText(Whole(rec.Marker2Value - rec.Marker1Value));
    // dT comes from the sample indices: indices 100 and 350 at 0.004 s read 1.000. It is negative
    // when marker 2 lies before marker 1.
    readouts_->DTime->setText(
        Fixed((rec.Marker2Index - rec.Marker1Index) * double(rec.SamplePeriod), 3));
}

}  // namespace mirel::app
