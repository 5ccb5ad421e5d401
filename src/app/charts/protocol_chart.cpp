/*
 * Draws a protocol response and, when there are pulses, a dose-response panel below it. The
 * constructor creates the low and high graphs with the band filled between them, the signal graph
 * and a scatter graph for dots. Each Draw first removes the previous run's items and dots. It then
 * refills the series and adds new tinted stretches, level bands and labelled dots through
 * AddStretch and AddDot, recording every item in items_ so the next Draw can remove them.
 * ShowDoseResponse adds the lower axis rect on first use and removes it again when a run has no
 * pulses.
 */
#include "app/charts/protocol_chart.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

#include "app/widgets/chart_look.h"
#include "app/widgets/charts.h"
#include "app/widgets/colours.h"
#include "core/format/number_format.h"

namespace mirel::app {

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Phase shades are used in turn. A fifth phase reuses the first shade.
const QColor kPhaseShades[] = {QColor(230, 140, 60, 40), QColor(120, 170, 230, 45),
                               QColor(150, 200, 120, 45), QColor(200, 130, 200, 40)};
const QColor kBaseline(20, 90, 180, 55), kPlateau(40, 150, 60, 60), kMaximum(200, 50, 40, 55);

}  // namespace

ProtocolChart::ProtocolChart(QCustomPlot& plot, QCPTextElement& title)
    : plot_(plot), title_(title) {
    plot.xAxis->setLabel(QStringLiteral("Time (s)"));
    low_ = plot.addGraph();
    high_ = plot.addGraph();
    low_->setPen(Qt::NoPen);
    high_->setPen(Qt::NoPen);
    high_->setBrush(QColor(120, 120, 120, 60));
    high_->setChannelFillGraph(low_);
    signal_ = plot.addGraph();
    dots_ = plot.addGraph();
    dots_->setLineStyle(QCPGraph::lsNone);
    dots_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, Qt::black, Qt::yellow, 9));
}

void ProtocolChart::ApplyLook(const config::TimeDiagramLook& look) {
    ApplyChartLook(plot_, look, &title_);
    signal_->setPen(QPen(ToolkitColour(look.series), look.wideSeriesPen ? 2 : 1));
}

void ProtocolChart::AddStretch(double t0, double t1, const QColor& colour, const QString& label,
                               double level) {
    auto* rect = new QCPItemRect(&plot_);
    rect->setPen(Qt::NoPen);
    rect->setBrush(colour);
    rect->setClipToAxisRect(true);
    rect->topLeft->setTypeX(QCPItemPosition::ptPlotCoords);
    rect->topLeft->setTypeY(QCPItemPosition::ptAxisRectRatio);
    rect->bottomRight->setTypeX(QCPItemPosition::ptPlotCoords);
    rect->bottomRight->setTypeY(QCPItemPosition::ptAxisRectRatio);
    // Y uses axis-rect ratios, where 0 is the top and 1 the bottom. A level band tints only the
    // strip from 0.93 to the foot, and a phase tints the full height. Its label sits at 0.965
    // inside that strip, or at 0.02 near the top.
    rect->topLeft->setCoords(t0, std::isfinite(level) ? 0.93 : 0.0);
    rect->bottomRight->setCoords(t1, 1.0);
    items_.push_back(rect);
    if (std::isfinite(level)) {
        // A level band: a strip at the foot with a line at the level over the stretch.
        auto* line = new QCPItemLine(&plot_);
        // The dashed level line takes the band's colour, 160% darker and made fully opaque, so it
        // stands out against the translucent tint.
        QColor solid = colour.darker(160);
        solid.setAlpha(255);
        line->setPen(QPen(solid, 2, Qt::DashLine));
        line->start->setCoords(t0, level);
        line->end->setCoords(t1, level);
        items_.push_back(line);
    }
    auto* text = new QCPItemText(&plot_);
    text->setClipToAxisRect(true);
    text->position->setTypeX(QCPItemPosition::ptPlotCoords);
    text->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
    text->position->setCoords((t0 + t1) / 2, std::isfinite(level) ? 0.965 : 0.02);
    text->setPositionAlignment(Qt::AlignHCenter | Qt::AlignTop);
    text->setText(label);
    QFont font = plot_.font();
    // Labels use 85% of the plot's font size, so names of short stretches fit.
    font.setPointSizeF(font.pointSizeF() * 0.85);
    text->setFont(font);
    items_.push_back(text);
}

void ProtocolChart::AddDot(double t, double v, const QString& label) {
    // A non-finite time or value adds neither a dot nor a label.
    if (!std::isfinite(t) || !std::isfinite(v)) return;
    dots_->addData(t, v);
    auto* text = new QCPItemText(&plot_);
    text->setClipToAxisRect(true);
    text->position->setCoords(t, v);
    text->setPositionAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    // The bottom padding lifts the label above the 9-pixel dot it names.
    text->setPadding(QMargins(0, 0, 0, 8));
    text->setText(label);
    items_.push_back(text);
}

void ProtocolChart::ShowDoseResponse(const std::vector<protocol::PulseMeasures>& pulses,
                                     const std::string& unit) {
    // With no pulses, an existing panel is removed and simplify drops the emptied layout row. Both
    // pointers are reset, so a later run builds the panel afresh.
    if (pulses.empty()) {
        if (doses_) {
            plot_.plotLayout()->remove(doses_);
            plot_.plotLayout()->simplify();
            doses_ = nullptr;
            doseCurve_ = nullptr;
        }
        return;
    }
    if (!doses_) {
        doses_ = new QCPAxisRect(&plot_);
        // The panel goes in a new row under the existing rows and gets a stretch factor of 0.45,
        // so it takes a smaller share of the height.
        plot_.plotLayout()->addElement(plot_.plotLayout()->rowCount(), 0, doses_);
        plot_.plotLayout()->setRowStretchFactor(plot_.plotLayout()->rowCount() - 1, 0.45);
        Bottom(doses_)->setLabel(QStringLiteral("Cumulative charge (mC)"));
        doseCurve_ = plot_.addGraph(Bottom(doses_), Left(doses_));
        doseCurve_->setPen(QPen(QColor(200, 50, 40), 2));
        doseCurve_->setScatterStyle(
            QCPScatterStyle(QCPScatterStyle::ssDisc, QColor(200, 50, 40), 7));
    }
    Left(doses_)->setLabel(Q("Peak (" + unit + ")"));
    QVector<double> charge, peak;
    for (const protocol::PulseMeasures& p : pulses) {
        // Pulses without a finite cumulative charge are left off the curve.
        if (!std::isfinite(p.cumulative)) continue;
        charge << p.cumulative;
        peak << p.peak.value;
    }
    doseCurve_->setData(charge, peak, true);
    doseCurve_->rescaleAxes();
    const QCPRange y = Left(doses_)->range();
    // After fitting the axes to the data, y is widened to start at zero or below and to end 10%
    // above the top. X starts at 0 and ends 5% past the largest charge. The added 1e-9 keeps a
    // span when every charge is 0.
    Left(doses_)->setRange(std::min(0.0, y.lower), y.upper * 1.1);
    const QCPRange x = Bottom(doses_)->range();
    Bottom(doses_)->setRange(0, x.upper * 1.05 + 1e-9);
}

void ProtocolChart::Draw(const response::ProtocolRun& run) {
    const response::ProtocolResult& r = run.result;
    // removeItem also deletes each item, so items_ must be cleared before new items are recorded.
    // The dots are cleared because AddDot only appends.
    for (QCPAbstractItem* item : items_) plot_.removeItem(item);
    items_.clear();
    dots_->data()->clear();
    excluded_.Show(run.range.exclusions.listed);
    plot_.yAxis->setLabel(Q("Moving mean (" + r.unit + ")"));
    const QVector<double> t(r.smoothTimes.begin(), r.smoothTimes.end());
    signal_->setData(t, QVector<double>(r.smoothValues.begin(), r.smoothValues.end()), true);
    low_->setData(t, QVector<double>(r.lowValues.begin(), r.lowValues.end()), true);
    high_->setData(t, QVector<double>(r.highValues.begin(), r.highValues.end()), true);

    for (size_t i = 0; i < r.phases.size(); ++i) {
        const model::Event& e = r.phases[i];
        // The name without its details ("pulse 2", not its charges): short phases sit close.
        const std::string name = e.label.substr(0, e.label.find(" ("));
        AddStretch(e.start, *e.end, kPhaseShades[i % std::size(kPhaseShades)], Q(name), NAN);
    }
    AddStretch(r.baseline.from, r.baseline.to, kBaseline, QStringLiteral("baseline"),
               r.baseline.level.mean);
    // The maximum band is added only when maximal values exist. Peak and nadir dots are skipped by
    // AddDot when not finite.
    if (const auto& h = r.heating) {
        AddStretch(h->plateauFrom, h->plateauTo, kPlateau, QStringLiteral("plateau"), h->plateau);
        if (!h->maximal.empty())
            AddStretch(h->maximumFrom, h->maximumTo, kMaximum, QStringLiteral("maximum"),
                       h->maximum);
        AddDot(h->peak.time, h->peak.value, QStringLiteral("peak"));
        AddDot(h->nadir.time, h->nadir.value, QStringLiteral("nadir"));
    }
    // Pulse peaks are labelled 1, 2, … in order.
    for (size_t i = 0; i < r.pulses.size(); ++i)
        AddDot(r.pulses[i].peak.time, r.pulses[i].peak.value, QString::number(i + 1));
    for (const protocol::PhaseMeasures& p : r.phaseMeasures) {
        // Every phase except the last, found by address, gets an unlabelled dot at its maximum.
        if (&p != &r.phaseMeasures.back()) AddDot(p.maximum.time, p.maximum.value, {});
    }
    if (const auto& o = r.occlusion) {
        AddDot(o->result.peakTime, o->result.peak, QStringLiteral("peak"));
    }
    ShowDoseResponse(r.pulses, r.unit);

    plot_.xAxis->setRange(run.range.rangeTmin, run.range.rangeEnd);
    bool found = false;
    const QCPRange low = low_->getValueRange(found);
    const QCPRange high = high_->getValueRange(found);
    if (found) {
        // The 12% headroom above the highest sample leaves room for the dot labels. For example, a
        // low of 5 and a high of 45 give a range of 0 to 50.4.
        const double lo = std::min(0.0, low.lower), span = high.upper - lo;
        plot_.yAxis->setRange(lo, high.upper + 0.12 * span);
    }
    title_.setText(QStringLiteral("Protocol Response (%1) of %2")
                       .arg(QString::fromLatin1(response::TemplateName(r.protocol)),
                            Q(model::WithFilter(run.range.name, run.range.filter))));
}

}  // namespace mirel::app
