#pragma once
// The time diagram: the working signal against time in a chart, with the read-out panel
// on its right. The cursor and the two markers are lines on buffered layers of their own,
// so moving them never redraws the series. Every full redraw clears the markers; the
// analysis range follows the view.

#include <QWidget>
#include <array>
#include <memory>
#include <optional>

#include "core/config/settings.h"
#include "core/session/session.h"

class QCustomPlot;
class QCPGraph;
class QCPTextElement;
class QMouseEvent;
class QRubberBand;
class QWheelEvent;

namespace mirel::app {

class ChannelStrips;
class CursorLine;
class EnvelopeGraph;
class EventItems;
class ReadoutPanel;

class TimeDiagramView : public QWidget {
    Q_OBJECT
public:
    TimeDiagramView(session::Session& state, QWidget* parent = nullptr);
    ~TimeDiagramView() override;

    // Refills the series from Samples and redraws (Samples must be up to date).
    void Redraw();
    // Takes the envelope of Samples again, without redrawing (the caller redraws).
    void Refill();
    // Applies the current option set: chart look, series pen, grid, Y axis, swatches.
    void ReadOptions();
    // The colours and pens of a time-diagram look (also the preferences' live preview).
    void ApplyLook(const config::TimeDiagramLook& look);
    // The chart title, "Data File: " and the name.
    void SetTitle(const QString& name);
    // Axes from the recording's view and Y axis settings, then a full redraw.
    void UpdateAxes();
    // The value axis's caption: the analysed channel's kind and unit.
    static QString ValueAxisLabel(const model::Recording& rec);

    // Both marker lines are on the chart (placed since the last redraw).
    bool BothMarkersPlaced() const { return markerPlaced_[0] && markerPlaced_[1]; }

    // The time under the pointer when it last was over the plot (none after a new recording).
    std::optional<double> CursorTime() const { return cursorTime_; }

    // Mouse handling, also called by tests with chart coordinates. The wheel zooms around
    // the pointer (with Shift it pans), the middle button drags the view, a drag with the
    // right button selects a stretch to show (with Ctrl held, to exclude); a right click
    // still places marker 2.
    void Chart1MouseMove(QMouseEvent* event);
    void Chart1MouseDown(QMouseEvent* event);
    void Chart1MouseUp(QMouseEvent* event);
    void Chart1Wheel(QWheelEvent* event);
    // Places marker 1 or 2 at time t, as a click there does.
    void PlaceMarkerAt(int marker, double t);
    // Clears the cursor line and its read-outs (a new recording).
    void ClearCursor();

    QCustomPlot* Chart() const { return chart_; }
    ChannelStrips* Strips() const { return strips_; }
    ReadoutPanel* Readouts() const { return readouts_; }
    // The events drawn (two items each).
    int EventItemCount() const;
    // The x positions of the segment lines as drawn.
    QVector<double> SegmentLines() const;

signals:
    // After every full redraw (markers cleared, range updated).
    void redrawn();
    // A marker was placed; `both` when both marker lines are on the chart.
    void markersChanged(bool both);
    // The user asks for the view from..to; `remember` when the view left goes to "Back"
    // (once per gesture).
    void viewRequested(double from, double to, bool remember);
    // The user selected from..to to exclude.
    void exclusionRequested(double from, double to);
    // The user clicked the name of channel k's strip: it is to be analysed.
    void channelRequested(int k);

private:
    // Runs after every full redraw of the chart.
    void Series1AfterDrawValues();
    void DrawSegmentLines();
    bool InPlot(const QPoint& pos) const;
    QString TimeText(double t) const;
    void RefreshDifference();

    session::Session& state_;
    QCustomPlot* chart_ = nullptr;
    QCPGraph* series_ = nullptr;
    QCPGraph* segments_ = nullptr;
    QCPTextElement* title_ = nullptr;
    std::unique_ptr<CursorLine> cursorLine_;
    std::unique_ptr<EventItems> events_;
    std::array<std::unique_ptr<CursorLine>, 2> markerLines_;
    std::array<bool, 2> markerPlaced_{};
    ReadoutPanel* readouts_ = nullptr;
    EnvelopeGraph* signal_ = nullptr;  // fills series_ for every redraw
    ChannelStrips* strips_ = nullptr;  // the other channels
    // Gestures: the press position and the view when a drag began.
    enum class Drag { kNone, kPan, kSelect, kBoundary };
    Drag drag_ = Drag::kNone;
    int boundaryRow_ = 0;  // the chart row below the boundary being dragged
    double dragStartX_ = 0.0, dragFrom_ = 0.0, dragTo_ = 0.0;
    bool dragMoved_ = false;
    std::optional<double> cursorTime_;
    QRubberBand* band_ = nullptr;
};

}  // namespace mirel::app
