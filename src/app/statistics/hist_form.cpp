#include "app/statistics/hist_form.h"

#include <qcustomplot.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "app/reports/report_builders.h"
#include "app/statistics/stat_dialogs.h"
#include "app/widgets/chart_look.h"
#include "app/widgets/charts.h"
#include "app/widgets/colours.h"
#include "app/widgets/cursor_line.h"
#include "app/widgets/numeric_edit.h"
#include "app/widgets/user_prompts.h"
#include "app/widgets/value_panel.h"
#include "app/widgets/wait_cursor.h"
#include "core/config/settings.h"
#include "core/format/number_format.h"
#include "core/statistics/result_files.h"
#include "core/statistics/value_sheets.h"

namespace mirel::app {

namespace {

QString Fixed(double v, int decimals) {
    return QString::fromStdString(format::FormatFixed(v, decimals));
}

}  // namespace

StairLine HistogramLine(const statistics::HistogramResult& h, bool stairs) {
    StairLine line;
    const double half = h.classInterval / 2;
    // Inverted stairs rise or fall at a class's left edge, then run across it: each point
    // stands at its class's right edge, after a start at the first class's left edge.
    if (stairs && h.classCount > 0) line.keys << h.centres[0] - half, line.values << 0.0;
    for (int k = 0; k < h.classCount; ++k) {
        line.keys << h.centres[size_t(k)] + (stairs ? half : 0.0);
        line.values << h.n * h.counts[size_t(k)];
    }
    return line;
}

THistForm::THistForm(WindowContext& context, QWidget* parent)
    : TAnalysisForm(AnalysisKind::kHistogram, QStringLiteral("Histogram"), context, parent) {
    barDialog_ = new TBarDlgForm(prompts_, this);
    median_ = statistics::CalcMedian(session_.recording);  // the range does not change
    chart_ = NewChart(this, QStringLiteral("Chart"), title_);
    chart_->xAxis->setLabel(QStringLiteral("Perfusion (PU)"));
    chart_->yAxis->setLabel(QStringLiteral("Quantity of Samples"));
    bars_ = new QCPBars(chart_->xAxis, chart_->yAxis);
    line_ = chart_->addGraph();
    gauss_ = chart_->addGraph();
    markers_ = new QCPBars(chart_->xAxis, chart_->yAxis);
    for (const char* text : {"-STd. Dev.", "Mode", "Median", "+STd. Dev.", "Mean"}) {
        auto* label = new QCPItemText(chart_);
        label->setText(QString::fromLatin1(text));
        label->setPositionAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        label->setPadding(QMargins(2, 1, 2, 1));
        label->setClipToAxisRect(true);
        markerLabels_ << label;
    }
    cursor_ = std::make_unique<CursorLine>(*chart_, QStringLiteral("cursor"));
    connect(chart_, &QCustomPlot::mouseMove, this, &THistForm::ChartMouseMove);

    table_ = new QTableWidget(this);
    table_->setColumnCount(2);
    table_->horizontalHeader()->hide();
    table_->verticalHeader()->hide();
    table_->setMaximumWidth(220);

    auto* panel = new QWidget(this);
    auto* panelLayout = new QVBoxLayout(panel);
    values_ = new ValuePanel(
        statistics::HistogramSheet(run_).Append(statistics::HistogramReadout(run_, 0)), {}, panel);
    panelLayout->addWidget(values_);
    auto* form = new QFormLayout;
    panelLayout->addLayout(form);
    panelLayout->addStretch(1);
    spin_ = new QSpinBox(panel);
    spin_->setRange(25, 100);
    spin_->setSingleStep(25);
    spin_->setToolTip(QStringLiteral("Smooth Index"));
    form->addRow(QStringLiteral("% Bar Width"), spin_);
    connect(spin_, &QSpinBox::valueChanged, this, [this](int v) {
        config::UpdateSettings<config::HistogramSettings>(session_.config,
                                                          [v](auto& h) { h.barWidthPercent = v; });
        bars_->setWidth(Result().classInterval * v / 100.0);
        chart_->replot();
    });

    SetPage(chart_, panel, table_);

    // Tools and the Graph menu.
    QMenu* graph = AddMenu(QStringLiteral("&Graph"));
    showChoice_ =
        std::make_unique<BarLineChoice>(graph, QString(), [this](size_t, bool bars, bool line) {
            showBars = bars;
            showLine = line;
            DrawHistogram();
        });
    QList<QCPLayerable*> markers{markers_};
    for (QCPItemText* label : markerLabels_) markers << label;
    AddToggles(
        graph,
        {{"sbBarPlot", "Bars", "Bar Plot", nullptr, &showBars, {bars_}},
         {"sbLinePlot", "Line", "Line Plot", nullptr, &showLine, {line_}},
         {"sbGaussPlot", "Gauss", "Gauss Fit", "G&auss Fit", &showGauss, {gauss_}},
         {"sbStatPlot", "Stat.", "Show Statistics", "Show Statistics", &showMarkers, markers},
         {"sbTable", "Table", "Show Table", "Show Table", &memory_.histogramTableShown, {}}},
        [this] { DrawHistogram(); });
    AddGridToggle(graph, QStringLiteral("Grid"), &showGrid, *chart_, [this] { DrawHistogram(); });
    for (QAction* interval : {graph->addAction(QStringLiteral("Set Class Interval")),
                              AddTool(QStringLiteral("sbTseg"), QStringLiteral("Interval"),
                                      QStringLiteral("Set Class Interval"))}) {
        connect(interval, &QAction::triggered, this, &THistForm::SetBarWidth1Click);
    }

    ReadOptions();
    ComputeHistogram();
    DrawHistogram();
}

QString THistForm::Value(const QString& label) const {
    return values_->Text(label);
}

THistForm::~THistForm() = default;

void THistForm::ReadOptions() {
    TAnalysisForm::ReadOptions();
    const auto view = config::ReadSettings<config::HistogramView>(session_.config);
    showBars = view.bars;
    showLine = view.line;
    showGauss = view.gauss;
    showMarkers = view.markers;
    showGrid = view.grid;
    const auto look = config::ReadSettings<config::HistogramLook>(session_.config);
    ApplyChartLook(*chart_, look, title_);
    const QColor barColour = ToolkitColour(look.bar);
    bars_->setPen(QPen(barColour.darker(130)));
    if (look.barGradient) {
        QLinearGradient g(0, 0, 0, 1);
        g.setCoordinateMode(QGradient::ObjectMode);
        g.setColorAt(0, barColour.lighter(150));
        g.setColorAt(1, barColour);
        bars_->setBrush(QBrush(g));
    } else {
        bars_->setBrush(QBrush(barColour, BrushPattern(look.barPattern)));
    }
    line_->setPen(QPen(ToolkitColour(look.line), look.wideLine ? 2 : 1));
    gauss_->setPen(QPen(ToolkitColour(look.gauss), look.wideGauss ? 2 : 1));
    markers_->setPen(QPen(Qt::darkGreen));
    markers_->setBrush(Qt::darkGreen);
    for (QCPItemText* label : markerLabels_) {
        label->setBrush(ToolkitColour(look.markerLabel));
        label->setColor(label->text() == QLatin1String("Mean") ? Qt::black : Qt::darkGreen);
    }
    cursor_->SetPen(QPen(ToolkitColour(look.cursor), 1));
    double lo = 0, hi = 0;
    statistics::ClassRange(session_.recording, lo, hi);
    chart_->xAxis->setRange(lo, hi);
    spin_->blockSignals(true);
    spin_->setValue(
        config::ReadSettings<config::HistogramSettings>(session_.config).barWidthPercent);
    spin_->blockSignals(false);
}

void THistForm::ComputeHistogram() {
    WaitCursor wait;
    const model::Recording& rec = session_.recording;
    const auto settings = config::ReadSettings<config::HistogramSettings>(session_.config);
    const auto decimals = config::ReadSettings<config::StatisticsSettings>(session_.config);
    try {
        run_ = statistics::RunHistogram(rec, settings, decimals, median_);
    } catch (const Error& e) {
        prompts_.Beep();
        prompts_.Message(this, MessageKind::Error, QString::fromStdString(e.what()));
        run_ = {model::TakeRangeInfo(rec), decimals, {}};
        run_.histogram.classInterval = settings.classInterval;
    }
    const auto& h = run_.histogram;
    const int N = h.classCount;
    values_->Show(statistics::HistogramSheet(run_));
    title_->setText(QStringLiteral("Histogram of %1 from %2 to %3 s")
                        .arg(QString::fromStdString(model::TitleName(rec)), Fixed(rec.RangeTmin, 2),
                             Fixed(rec.RangeEnd, 2)));
    chart_->xAxis->setRange(h.classLower - h.classInterval / 2, h.classUpper - h.classInterval / 2);

    QVector<double> keys, heights;
    const bool stairs = config::ReadSettings<config::HistogramLook>(session_.config).stairs;
    for (int k = 0; k < N; ++k) {
        keys << h.centres[size_t(k)];
        heights << h.n * h.counts[size_t(k)];
    }
    bars_->setData(keys, heights, true);
    bars_->setWidth(h.classInterval * settings.barWidthPercent / 100.0);
    const StairLine line = HistogramLine(h, stairs);
    line_->setData(line.keys, line.values, true);
    line_->setLineStyle(stairs ? QCPGraph::lsStepRight : QCPGraph::lsLine);
    QVector<double> gx, gy;
    for (const auto& [px, py] : h.gauss) gx << px, gy << py;
    gauss_->setData(gx, gy, true);
    QVector<double> mx{h.mean - h.SD, h.mode, h.median, h.mean + h.SD, h.mean};
    QVector<double> my{1.0 * h.top, 1.06 * h.top, 1.12 * h.top, 1.0 * h.top, 1.18 * h.top};
    markers_->setWidth(h.classInterval / 10);
    markers_->setData(mx, my);
    for (int i = 0; i < markerLabels_.size(); ++i)
        markerLabels_[i]->position->setCoords(mx[i], my[i]);
    // Room above the highest marker for its label, inside the plot.
    chart_->yAxis->setRange(0, 1.32 * std::max(h.top, 1.0));

    // The class table: lower edge (0 when negative) and raw count.
    table_->setRowCount(N + 2);
    const QLocale locale;
    auto general = [&locale](double v) { return locale.toString(v, 'g', 15); };
    table_->setItem(0, 0, new QTableWidgetItem(QStringLiteral("   PU")));
    table_->setItem(0, 1, new QTableWidgetItem(QStringLiteral("Quantity")));
    for (int k = 1; k <= N; ++k) {
        table_->setItem(k, 0, new QTableWidgetItem(general(statistics::ClassLowerEdge(h, k - 1))));
        table_->setItem(k, 1, new QTableWidgetItem(general(h.rawCounts[size_t(k - 1)])));
    }
    table_->setItem(N + 1, 0, new QTableWidgetItem(QStringLiteral("No. of Bars=")));
    table_->setItem(N + 1, 1, new QTableWidgetItem(QString::number(N)));
}

void THistForm::DrawHistogram() {
    // Bars and line follow the option set and the stored line flag; they are not written.
    config::UpdateSettings<config::HistogramView>(session_.config, [this](auto& v) {
        v.gauss = showGauss;
        v.markers = showMarkers;
        v.grid = showGrid;
        v.reserved = 0;
    });
    ShowToggles();
    table_->setVisible(memory_.histogramTableShown);
    showChoice_->Check(showBars, showLine);
    chart_->replot();
}

void THistForm::SetBarWidth1Click() {
    for (;;) {
        barDialog_->BarEdit->SetValue(
            config::ReadSettings<config::HistogramSettings>(session_.config).classInterval);
        if (prompts_.Exec(*barDialog_) != QDialog::Accepted) break;
        const double w = barDialog_->BarEdit->Value();
        double lo = 0, hi = 0;
        statistics::ClassRange(session_.recording, lo, hi);
        if (statistics::ClassesNeeded(lo, hi, w, session_.recording.YAxisAuto) >
            statistics::kMaxClasses) {
            prompts_.Beep();
            prompts_.Message(this, MessageKind::Error,
                             QStringLiteral("A class interval of %1 PU would need more than %2 "
                                            "classes.")
                                 .arg(Fixed(w, 4))
                                 .arg(statistics::kMaxClasses));
            continue;
        }
        config::UpdateSettings<config::HistogramSettings>(session_.config,
                                                          [w](auto& h) { h.classInterval = w; });
        ComputeHistogram();
        DrawHistogram();
        break;
    }
    chart_->replot();
}

void THistForm::ChartMouseMove(QMouseEvent* event) {
    if (!chart_->axisRect()->rect().contains(event->position().toPoint())) {
        cursor_->Hide();
        return;
    }
    const double v = chart_->xAxis->pixelToCoord(event->position().x());
    cursor_->MoveTo(v);
    if (Result().classInterval > 0) values_->Show(statistics::HistogramReadout(run_, v));
}

QString THistForm::ResultFilter() const {
    return QStringLiteral("Histogram Analysis files (*.txt)|*.txt");
}

std::string THistForm::ResultText() const {
    return statistics::HistogramFileText(run_, QLocale().decimalPoint().at(0).toLatin1());
}

reports::Report THistForm::BuildReport() const {
    return reports::HistogramReport(session_, run_, chart_);
}

}  // namespace mirel::app
