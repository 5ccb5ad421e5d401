#include "app/statistics/seg_stat_form.h"

#include <qcustomplot.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QVBoxLayout>
#include <cmath>

#include "app/reports/report_builders.h"
#include "app/widgets/chart_look.h"
#include "app/widgets/charts.h"
#include "app/widgets/colours.h"
#include "app/widgets/envelope_graph.h"
#include "app/widgets/nearest_point.h"
#include "app/widgets/value_panel.h"
#include "app/widgets/vertical_lines.h"
#include "app/widgets/wait_cursor.h"
#include "core/config/settings.h"
#include "core/format/number_format.h"
#include "core/statistics/result_files.h"
#include "core/statistics/value_sheets.h"
#include "core/timediagram/segment_grid.h"

namespace mirel::app {

namespace {

QString Fixed(double v, int decimals) {
    return QString::fromStdString(format::FormatFixed(v, decimals));
}

QCPGraph* Line(QCustomPlot* chart, const QString& name, QCPScatterStyle::ScatterShape shape) {
    QCPGraph* g = chart->addGraph();
    g->setName(name);
    g->setScatterStyle(QCPScatterStyle(shape, 6));
    return g;
}

}  // namespace

TSegStatForm::TSegStatForm(WindowContext& context, QWidget* parent)
    : TAnalysisForm(AnalysisKind::kSegmented, QStringLiteral("Segmented Statistics"), context,
                    parent) {
    {
        WaitCursor wait;
        run_ = statistics::RunSegmentedStatistics(
            session_.recording, config::ReadSettings<config::StatisticsSettings>(session_.config));
    }
    const statistics::StatResults& r = run_.results;
    chart_ = NewChart(this, QStringLiteral("ChartEBars"), title_);
    PlaceLegendBelow(*chart_);

    // Series2: every sample of the recording.
    source_ = chart_->addGraph();
    source_->setName(QStringLiteral("Source              "));
    const model::Recording& rec = session_.recording;
    source_->setAdaptiveSampling(true);
    sourceSignal_ = new EnvelopeGraph(*chart_, *source_, rec);

    // Segment curves.
    const QVector<QPointF> points = SegmentPoints();
    QVector<double> mids, means, sds;
    for (int p = 0; p < points.size(); ++p) {
        mids << points[p].x();
        means << r.segMean[size_t(p)];
        sds << r.segSD[size_t(p)];
    }
    const double L = rec.SegmentLength;
    meanPlusSdBars_ = new QCPBars(chart_->xAxis, chart_->yAxis);
    meanPlusSdBars_->setName(QStringLiteral("Mean+STD     "));
    meanPlusSdBars_->setWidth(0.2 * L);
    meanPlusSdBars_->setData(mids, means, true);
    meanPlusSdWhiskers_ = new QCPErrorBars(chart_->xAxis, chart_->yAxis);
    meanPlusSdWhiskers_->removeFromLegend();
    meanPlusSdWhiskers_->setDataPlottable(meanPlusSdBars_);
    meanPlusSdWhiskers_->setData(QVector<double>(sds.size(), 0.0), sds);
    meanCentre_ = chart_->addGraph();
    meanCentre_->setLineStyle(QCPGraph::lsNone);
    meanCentre_->setName(QStringLiteral("Mean +/- STD "));
    meanCentre_->setData(mids, means, true);
    meanSdWhiskers_ = new QCPErrorBars(chart_->xAxis, chart_->yAxis);
    meanSdWhiskers_->removeFromLegend();
    meanSdWhiskers_->setDataPlottable(meanCentre_);
    meanSdWhiskers_->setData(sds);
    meanSdWhiskers_->setWhiskerWidth(20);
    mean_ = Line(chart_, QStringLiteral("Mean                 "), QCPScatterStyle::ssCircle);
    mean_->setData(mids, means, true);
    sd_ = Line(chart_, QStringLiteral("STD                   "), QCPScatterStyle::ssSquare);
    sd_->setData(mids, sds, true);
    segmentLines_ = chart_->addGraph();
    segmentLines_->removeFromLegend();
    group1Label_ = new QCPItemText(chart_);
    group1Label_->setText(QStringLiteral("Group 1"));
    group2Label_ = new QCPItemText(chart_);
    group2Label_->setText(QStringLiteral("Group 2"));
    mark_ = std::make_unique<NearestPointMark>(*chart_);
    connect(chart_, &QCustomPlot::mouseMove, this, &TSegStatForm::Chart1MouseMove);
    connect(chart_, &QCustomPlot::mousePress, this, &TSegStatForm::Chart1MouseDown);

    // Panel.
    auto* panel = new QWidget(this);
    auto* panelLayout = new QVBoxLayout(panel);
    values_ = new ValuePanel(statistics::SegmentedSheet(run_, memory_.ttest)
                                 .Append(statistics::SegmentReadout(run_, -1, 0)),
                             {}, panel);
    panelLayout->addWidget(values_);
    ttestPanel_ = new QGroupBox(QStringLiteral("t-test"), panel);
    auto* ttest = new QVBoxLayout(ttestPanel_);
    ttestValues_ = new ValuePanel(statistics::TTestReadout(-1, 0, -1, 0, {}), {}, ttestPanel_);
    ttest->addWidget(ttestValues_);
    ttest->addWidget(
        new QLabel(QStringLiteral("Select the group \nto test by \nclicking the \n"
                                  "nearest point \nwith the left (1) \nand then with  \n"
                                  "the right (2) \nmouse button!"),
                   ttestPanel_));
    ttestPanel_->hide();
    panelLayout->addWidget(ttestPanel_);
    yAutoBox_ = new QCheckBox(QStringLiteral("Y Auto Scale"), panel);
    yAutoBox_->setObjectName(QStringLiteral("CheckSGAuto"));
    connect(yAutoBox_, &QCheckBox::clicked, this, [this](bool on) {
        yAuto = on;
        config::UpdateSettings<config::SegmentedView>(session_.config,
                                                      [on](auto& v) { v.yAuto = on; });
        ReadOptions();
        DrawChart();
    });
    panelLayout->addWidget(yAutoBox_);
    panelLayout->addStretch(1);

    SetPage(chart_, panel);

    // Toggles: tool buttons and Show menu items.
    QMenu* show = AddMenu(QStringLiteral("Show"));
    AddToggles(
        show,
        {{"sbError",
          "Mean \u00b1 SD",
          "mean +/- std",
          "&Mean +/- STD",
          &showMeanSd,
          {meanCentre_, meanSdWhiskers_}},
         {"sbErrorBar",
          "Mean + SD",
          "mean + std",
          "M&ean +STD",
          &showMeanPlusSd,
          {meanPlusSdBars_, meanPlusSdWhiskers_}},
         {"sbLine", "Mean", "mean", "Me&an", &showMean, {mean_}},
         {"sbSTD", "SD", "std", "Standard &Deviation", &showSd, {sd_}},
         {"sbTimeDiagram", "Source", "Time Diagram", "&Time Diagram", &showSource, {source_}},
         {"sbShowSeg",
          "Lines",
          "Show Time Segments",
          "Time &Segments",
          &showSegments,
          {segmentLines_}}},
        [this] { DrawChart(); });
    AddGridToggle(show, QStringLiteral("&Grid"), &showGrid, *chart_, [this] {
        config::UpdateSettings<config::SegmentedView>(session_.config,
                                                      [this](auto& v) { v.grid = showGrid; });
        DrawChart();
    });
    measureButton_ = AddTool(QStringLiteral("sbValues"), QStringLiteral("Measure"),
                             QStringLiteral("Measurement"), true);
    connect(measureButton_, &QAction::triggered, this, &TSegStatForm::sbValuesClick);
    ttestButton_ = AddTool(QStringLiteral("sbtTest"), QStringLiteral("t-test"),
                           QStringLiteral("t-test"), true);
    connect(ttestButton_, &QAction::triggered, this, &TSegStatForm::sbtTestClick);

    ReadOptions();
    DrawChart();
}

TSegStatForm::~TSegStatForm() = default;

QVector<QPointF> TSegStatForm::SegmentPoints() const {
    const statistics::StatResults& r = run_.results;
    const double L = session_.recording.SegmentLength;
    QVector<QPointF> points;
    for (size_t p = 0; p < r.segMean.size(); ++p) {
        points << QPointF(r.firstSegment * L + double(p) * L + L / 2, r.segMean[p]);
    }
    return points;
}

QString TSegStatForm::Value(const QString& label) const {
    const QString text = values_->Text(label);
    return text.isEmpty() ? ttestValues_->Text(label) : text;
}

void TSegStatForm::ReadOptions() {
    TAnalysisForm::ReadOptions();
    const model::Recording& rec = session_.recording;
    const auto view = config::ReadSettings<config::SegmentedView>(session_.config);
    showMeanSd = view.meanSd;
    showMeanPlusSd = view.meanPlusSd;
    showMean = view.mean;
    showSd = view.sd;
    if (!measurement_ && !ttestMode_) showSource = view.source;
    showSegments = view.segmentLines;
    showGrid = view.grid;
    yAuto = view.yAuto;
    yAutoBox_->setChecked(yAuto);
    chart_->xAxis->setRange(rec.RangeTmin, rec.RangeTmax);
    chart_->xAxis->setLabel(QStringLiteral("Time (s)"));
    chart_->yAxis->setLabel(QStringLiteral("Perfusion (PU)"));
    title_->setText(QStringLiteral("Segmented Statistics of %1 from %2 to %3 s")
                        .arg(QString::fromStdString(model::TitleName(rec)), Fixed(rec.RangeTmin, 2),
                             Fixed(rec.RangeTmax, 2)));
    const auto look = config::ReadSettings<config::SegmentedLook>(session_.config);
    ApplyChartLook(*chart_, look, title_);
    const int width = look.wideLines ? 2 : 1;
    source_->setPen(QPen(ToolkitColour(look.source), 1));
    meanPlusSdBars_->setBrush(ToolkitColour(look.meanPlusSd));
    meanPlusSdBars_->setPen(QPen(ToolkitColour(look.meanPlusSd).darker(130)));
    meanPlusSdWhiskers_->setPen(QPen(ToolkitColour(look.meanPlusSd), width));
    meanSdWhiskers_->setPen(QPen(ToolkitColour(look.meanSd), width));
    meanCentre_->setPen(QPen(ToolkitColour(look.meanSd)));
    meanCentre_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 4));
    mean_->setPen(QPen(ToolkitColour(look.mean), width));
    sd_->setPen(QPen(ToolkitColour(look.sd), width));
    segmentLines_->setPen(QPen(ToolkitColour(look.segmentLine)));
    mark_->SetColour(ToolkitColour(look.cursor));
    chart_->legend->setBrush(ToolkitColour(look.backWall));
}

void TSegStatForm::DrawChart() {
    const model::Recording& rec = session_.recording;
    config::UpdateSettings<config::SegmentedView>(session_.config, [this](auto& v) {
        v.meanSd = showMeanSd;
        v.meanPlusSd = showMeanPlusSd;
        v.mean = showMean;
        if (!measurement_ && !ttestMode_) v.source = showSource;
        v.segmentLines = showSegments;
        v.sd = showSd;
    });
    if (!measurement_ && !ttestMode_) nearest_ = -1;

    ShowToggles();

    double top = rec.YAxisAuto ? rec.DataMaxY : rec.YAxisMax;
    double bottom = rec.YAxisAuto ? rec.DataMinY : rec.YAxisMin;
    if (yAuto) {
        top = -100000;
        bottom = 100000;
        auto extend = [&](QCPAbstractPlottable* p, bool visible) {
            bool found = false;
            const QCPRange range = p->getValueRange(found);
            if (!visible || !found) return;
            top = std::max(top, range.upper);
            bottom = std::min(bottom, range.lower);
        };
        sourceSignal_->Fill();  // the extent of what the redraw will show
        extend(source_, showSource);
        extend(meanPlusSdBars_, showMeanPlusSd);
        extend(mean_, showMean);
        extend(sd_, showSd);
        // The whiskers reach the largest mean + SD (and the smallest mean - SD) of a segment.
        if (const auto spread = statistics::SpreadOfSegments(run_.results);
            spread && (showMeanPlusSd || showMeanSd)) {
            top = std::max(top, spread->highest);
            if (showMeanSd) bottom = std::min(bottom, spread->lowest);
        }
        if (top < bottom) top = bottom = 0;
    }
    chart_->yAxis->setRange(bottom, top > bottom ? top : bottom + 1);
    segmentLines_->data()->set(
        VerticalLines(timediagram::SegmentLinesFromZero(rec.RecordDuration, rec.SegmentLength), 0,
                      top),
        true);

    const statistics::TTestState& t = memory_.ttest;
    const QVector<QPointF> points = SegmentPoints();
    const bool labels =
        t.shown && !ttestMode_ && t.group1 < points.size() && t.group2 < points.size();
    // One label a line below the other, so neighbouring groups never overlap; both
    // inside the plot.
    const double line = (top - bottom) / 20;
    for (auto [label, group, row] :
         {std::tuple{group1Label_, t.group1, 1.0}, std::tuple{group2Label_, t.group2, 2.0}}) {
        label->setVisible(labels);
        label->setClipToAxisRect(true);
        if (labels) label->position->setCoords(points[group].x(), top - row * line);
    }
    values_->Show(statistics::SegmentedSheet(run_, t));
    chart_->replot();
}

void TSegStatForm::Chart1MouseMove(QMouseEvent* event) {
    if (!measurement_ && !ttestMode_) return;
    const QPoint mouse = event->position().toPoint();
    const QVector<QPointF> points = SegmentPoints();
    nearest_ = NearestPoint(*chart_, points, mouse);
    if (nearest_ < 0) {
        mark_->Hide();
        return;
    }
    values_->Show(statistics::SegmentReadout(run_, nearest_, points[nearest_].x()));
    mark_->Show(nearest_, points[nearest_], mouse);
}

void TSegStatForm::Chart1MouseDown(QMouseEvent* event) {
    if (!ttestMode_ || nearest_ < 0) return;
    const QVector<QPointF> points = SegmentPoints();
    const bool left = event->button() == Qt::LeftButton;
    if (!left && event->button() != Qt::RightButton) return;
    (left ? group1_ : group2_) = nearest_;
    statistics::TTestState& t = memory_.ttest;
    if (group1_ < 0 || group2_ < 0) {
        t.shown = false;
    } else {
        t = statistics::RunTTest(run_.results, group1_, group2_);
    }
    auto time = [&points](int g) { return g < 0 ? 0.0 : points[g].x(); };
    ttestValues_->Show(statistics::TTestReadout(group1_, time(group1_), group2_, time(group2_), t));
}

void TSegStatForm::Mode(bool measurement, bool on) {
    (measurement ? measurement_ : ttestMode_) = on;
    const bool any = measurement_ || ttestMode_;
    (measurement ? ttestButton_ : measureButton_)->setEnabled(!on);
    EnableFileTools(!any);
    EnableToggles(!any);
    if (on) {
        sourceAside_ = showSource;
        showSource = false;
    } else {
        showSource = sourceAside_;
        mark_->Hide();
    }
    DrawChart();
}

void TSegStatForm::sbValuesClick(bool on) {
    Mode(true, on);
}

void TSegStatForm::sbtTestClick(bool on) {
    group1_ = group2_ = -1;
    memory_.ttest.shown = !on;
    ttestPanel_->setVisible(on);
    ttestValues_->Show(statistics::TTestReadout(-1, 0, -1, 0, {}));
    Mode(false, on);
}

QString TSegStatForm::ResultFilter() const {
    return QStringLiteral("Segmented Statistics files (*.txt)|*.txt");
}

std::string TSegStatForm::ResultText() const {
    statistics::SegmentedRun run = run_;
    run.ttest = memory_.ttest;  // the t-test shown, which may come from an earlier window
    return statistics::SegmentedStatisticsFileText(run, QLocale().decimalPoint().at(0).toLatin1());
}

reports::Report TSegStatForm::BuildReport() const {
    return reports::SegmentedReport(run_, memory_.ttest, chart_);
}

}  // namespace mirel::app
