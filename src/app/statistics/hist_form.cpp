#include "statistics/hist_form.h"

#include <qcustomplot.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QSpinBox>
#include <QTableWidget>
#include <cmath>

#include "config/slots.h"
#include "format/number_format.h"
#include "shell/user_prompts.h"
#include "shell/wait_cursor.h"
#include "statistics/stat_dialogs.h"
#include "widgets/chart_look.h"
#include "widgets/charts.h"
#include "widgets/colours.h"
#include "widgets/cursor_line.h"
#include "widgets/numeric_edit.h"

namespace mirel::app {

namespace {

QString Fixed(double v, int decimals) {
    return QString::fromStdString(format::FormatFixed(v, decimals));
}

Qt::BrushStyle Pattern(int index) {
    static constexpr Qt::BrushStyle kStyles[] = {
        Qt::SolidPattern, Qt::NoBrush,      Qt::HorPattern,   Qt::VerPattern,
        Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    return kStyles[index >= 0 && index < 8 ? index : 0];
}

}  // namespace

THistForm::THistForm(model::AppState& state, UserPrompts& prompts, AnalysisHost& host,
                     QWidget* parent)
    : TAnalysisForm(AnalysisKind::kHistogram, QStringLiteral("Histogram"), state, prompts, host,
                    parent) {
    barDialog_ = new TBarDlgForm(prompts_, this);
    median_ = state_.statisticsKernel.CalcMedian(state_.recording);  // the range does not change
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
    auto* form = new QFormLayout(panel);
    for (const char* name :
         {"Mean", "Std. Dev.", "Mode", "Median", "Dispersion", "Skeweness", "Kurtosis",
          "Variability Index", "Class Interval", "Quantity", "Mid-value"}) {
        auto* value = new QLabel(QStringLiteral("0"), panel);
        value->setAlignment(Qt::AlignRight);
        form->addRow(QString::fromLatin1(name), value);
        labels_.insert(QString::fromLatin1(name), value);
    }
    spin_ = new QSpinBox(panel);
    spin_->setRange(25, 100);
    spin_->setSingleStep(25);
    spin_->setToolTip(QStringLiteral("Smooth Index"));
    form->addRow(QStringLiteral("% Bar Width"), spin_);
    connect(spin_, &QSpinBox::valueChanged, this, [this](int v) {
        state_.config.Common(60) = v;
        bars_->setWidth(result_.classInterval * v / 100.0);
        chart_->replot();
    });

    SetPage(chart_, panel, table_);

    // Tools and the Graph menu.
    QMenu* graph = AddMenu(QStringLiteral("&Graph"));
    QMenu* show = graph->addMenu(QStringLiteral("Show"));
    const std::pair<const char*, std::pair<bool, bool>> choices[] = {{"&Bar", {true, false}},
                                                                     {"&Line", {false, true}},
                                                                     {"B&oth", {true, true}},
                                                                     {"&None", {false, false}}};
    for (const auto& [text, flags] : choices) {
        QAction* a = show->addAction(QString::fromLatin1(text));
        a->setCheckable(true);
        a->setObjectName(QString::fromLatin1(text).remove('&'));
        connect(a, &QAction::triggered, this, [this, flags = flags] {
            showBars = flags.first;
            showLine = flags.second;
            NarisiHist();
        });
    }
    auto redraw = [this] { NarisiHist(); };
    AddToggle(nullptr, "sbBarPlot", "Bars", "Bar Plot", nullptr, &showBars, redraw);
    AddToggle(nullptr, "sbLinePlot", "Line", "Line Plot", nullptr, &showLine, redraw);
    AddToggle(graph, "sbGaussPlot", "Gauss", "Gauss Fit", "G&auss Fit", &showGauss, redraw);
    AddToggle(graph, "sbStatPlot", "Stat.", "Show Statistics", "Show Statistics", &showMarkers,
              redraw);
    AddToggle(graph, "sbTable", "Table", "Show Table", "Show Table", &state_.histogramTableShown,
              redraw);
    AddGridItem(graph, QStringLiteral("Grid"), &showGrid, [this] { NarisiHist(); });
    for (QAction* interval : {graph->addAction(QStringLiteral("Set Class Interval")),
                              AddTool(QStringLiteral("sbTseg"), QStringLiteral("Interval"),
                                      QStringLiteral("Set Class Interval"))}) {
        connect(interval, &QAction::triggered, this, &THistForm::SetBarWidth1Click);
    }

    Opcija();
    IzracunajHist();
    NarisiHist();
}

QString THistForm::Value(const QString& label) const {
    const QLabel* l = labels_.value(label);
    return l ? l->text() : QString();
}

THistForm::~THistForm() = default;

void THistForm::Opcija() {
    TAnalysisForm::Opcija();
    const config::ConfigStore& store = state_.config;
    showBars = store.Option(170) == 1;
    showLine = store.Common(54) == 1;
    showGauss = store.Common(55) == 1;
    showMarkers = store.Common(56) == 1;
    showGrid = store.Common(57) == 1;
    ApplyChartLook(*chart_, store, kHistogramLook, title_);
    const QColor barColour = ToolkitColour(store.Option(150));
    bars_->setPen(QPen(barColour.darker(130)));
    if (store.Option(162) == 1) {
        QLinearGradient g(0, 0, 0, 1);
        g.setCoordinateMode(QGradient::ObjectMode);
        g.setColorAt(0, barColour.lighter(150));
        g.setColorAt(1, barColour);
        bars_->setBrush(QBrush(g));
    } else {
        bars_->setBrush(QBrush(barColour, Pattern(store.Option(165))));
    }
    line_->setPen(QPen(ToolkitColour(store.Option(151)), store.Option(161) == 1 ? 2 : 1));
    gauss_->setPen(QPen(ToolkitColour(store.Option(152)), store.Option(164) == 1 ? 2 : 1));
    markers_->setPen(QPen(Qt::darkGreen));
    markers_->setBrush(Qt::darkGreen);
    for (QCPItemText* label : markerLabels_) {
        label->setBrush(ToolkitColour(store.Option(153)));
        label->setColor(label->text() == QLatin1String("Mean") ? Qt::black : Qt::darkGreen);
    }
    cursor_->SetPen(QPen(ToolkitColour(store.Option(154)), 1));
    double lo = 0, hi = 0;
    statistics::ClassRange(state_.recording, lo, hi);
    chart_->xAxis->setRange(lo, hi);
    spin_->blockSignals(true);
    spin_->setValue(store.Common(60));
    spin_->blockSignals(false);
}

void THistForm::IzracunajHist() {
    WaitCursor wait;
    const model::Recording& rec = state_.recording;
    const double w = state_.config.CommonReal(59, 10000.0);
    try {
        result_ = statistics::IzracunajHist(rec, w, median_);
    } catch (const Error& e) {
        prompts_.Beep();
        prompts_.Message(this, MessageKind::Error, QString::fromStdString(e.what()));
        result_ = statistics::HistogramResult{};
        result_.classInterval = w;
    }
    const auto& h = result_;
    const int N = h.classCount;
    const int b = state_.DecimalsBasic, x = state_.DecimalsExtended;
    labels_["Mean"]->setText(Fixed(h.mean, x));
    labels_["Std. Dev."]->setText(Fixed(h.SD, x));
    labels_["Median"]->setText(Fixed(h.median, b));
    labels_["Dispersion"]->setText(Fixed(h.dispersion, x));
    labels_["Skeweness"]->setText(Fixed(h.skewness, x));
    labels_["Kurtosis"]->setText(Fixed(h.kurtosis, x));
    labels_["Mode"]->setText(Fixed(h.mode, b));
    labels_["Variability Index"]->setText(Fixed(h.variabilityIndex, x));
    labels_["Class Interval"]->setText(N > 0 ? Fixed(h.centres[1] - h.centres[0], 4)
                                             : Fixed(h.classInterval, 4));
    title_->setText(QStringLiteral("Histogram of %1 from %2 to %3 s")
                        .arg(QString::fromStdString(statistics::RecordingName(rec)),
                             Fixed(rec.RangeTmin, 2), Fixed(rec.RangeEnd, 2)));
    chart_->xAxis->setRange(h.classLower - h.classInterval / 2, h.classUpper - h.classInterval / 2);

    QVector<double> keys, heights, lineKeys;
    const bool stairs = state_.config.Option(163) == 1;
    for (int k = 0; k < N; ++k) {
        keys << h.centres[size_t(k)];
        heights << h.n * h.counts[size_t(k)];
        lineKeys << h.centres[size_t(k)] + (stairs ? h.classInterval / 2 : 0.0);
    }
    bars_->setData(keys, heights, true);
    bars_->setWidth(h.classInterval * state_.config.Common(60) / 100.0);
    line_->setData(lineKeys, heights, true);
    line_->setLineStyle(stairs ? QCPGraph::lsStepLeft : QCPGraph::lsLine);
    QVector<double> gx, gy;
    for (const auto& [px, py] : h.gauss) gx << px, gy << py;
    gauss_->setData(gx, gy, true);
    QVector<double> mx{h.mean - h.SD, h.mode, h.median, h.mean + h.SD, h.mean};
    QVector<double> my{1.0 * h.top, 1.06 * h.top, 1.12 * h.top, 1.0 * h.top, 1.18 * h.top};
    markers_->setWidth(h.classInterval / 10);
    markers_->setData(mx, my);
    for (int i = 0; i < markerLabels_.size(); ++i)
        markerLabels_[i]->position->setCoords(mx[i], my[i]);
    chart_->yAxis->setRange(0, 1.2 * std::max(h.top, 1.0));

    // The class table: lower edge (0 when negative) and raw count.
    table_->setRowCount(N + 2);
    const QLocale locale;
    auto general = [&locale](double v) { return locale.toString(v, 'g', 15); };
    table_->setItem(0, 0, new QTableWidgetItem(QStringLiteral("   PU")));
    table_->setItem(0, 1, new QTableWidgetItem(QStringLiteral("Quantity")));
    for (int k = 1; k <= N; ++k) {
        table_->setItem(k, 0,
                        new QTableWidgetItem(general(
                            std::max(h.centres[size_t(k - 1)] - h.classInterval / 2, 0.0))));
        table_->setItem(k, 1, new QTableWidgetItem(general(h.rawCounts[size_t(k - 1)])));
    }
    table_->setItem(N + 1, 0, new QTableWidgetItem(QStringLiteral("No. of Bars=")));
    table_->setItem(N + 1, 1, new QTableWidgetItem(QString::number(N)));
}

void THistForm::NarisiHist() {
    config::ConfigStore& store = state_.config;
    store.Common(55) = showGauss ? 1 : 0;
    store.Common(56) = showMarkers ? 1 : 0;
    store.Common(57) = showGrid ? 1 : 0;
    store.Common(58) = 0;
    bars_->setVisible(showBars);
    line_->setVisible(showLine);
    gauss_->setVisible(showGauss);
    markers_->setVisible(showMarkers);
    for (QCPItemText* label : markerLabels_) label->setVisible(showMarkers);
    table_->setVisible(state_.histogramTableShown);
    chart_->xAxis->grid()->setVisible(showGrid);
    chart_->yAxis->grid()->setVisible(showGrid);
    const std::pair<const char*, bool> checks[] = {{"Bar", showBars && !showLine},
                                                   {"Line", showLine && !showBars},
                                                   {"Both", showBars && showLine},
                                                   {"None", !showBars && !showLine},
                                                   {"sbBarPlot", showBars},
                                                   {"sbLinePlot", showLine},
                                                   {"sbGaussPlot", showGauss},
                                                   {"sbStatPlot", showMarkers},
                                                   {"sbTable", state_.histogramTableShown},
                                                   {"Grid1", showGrid}};
    for (const auto& [name, on] : checks) ShowToggle(name, on);
    chart_->replot();
}

void THistForm::SetBarWidth1Click() {
    for (;;) {
        barDialog_->BarEdit->SetValue(state_.config.CommonReal(59, 10000.0));
        if (prompts_.Exec(*barDialog_) != QDialog::Accepted) break;
        const double w = barDialog_->BarEdit->Value();
        double lo = 0, hi = 0;
        statistics::ClassRange(state_.recording, lo, hi);
        if (statistics::ClassesNeeded(lo, hi, w) > statistics::kMaxClasses) {
            prompts_.Beep();
            prompts_.Message(this, MessageKind::Error,
                             QStringLiteral("A class interval of %1 PU would need more than %2 "
                                            "classes.")
                                 .arg(Fixed(w, 4))
                                 .arg(statistics::kMaxClasses));
            continue;
        }
        state_.config.SetCommonReal(59, w, 10000.0);
        IzracunajHist();
        NarisiHist();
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
    const double w = result_.classInterval;
    if (!(w > 0)) return;
    labels_["Mid-value"]->setText(Fixed(std::trunc((v + w / 2) / w) * w, state_.DecimalsBasic));
    const auto bar = static_cast<long long>(std::trunc((v - result_.classLower + w / 2) / w));
    const double quantity =
        bar >= 0 && bar < result_.classCount ? result_.n * result_.counts[size_t(bar)] : 0.0;
    labels_["Quantity"]->setText(Fixed(quantity, 0));
}

QString THistForm::ResultFilter() const {
    return QStringLiteral("Histogram Analysis files (*.txt)|*.txt");
}

std::string THistForm::ResultText() const {
    return statistics::HistogramFileText(
        state_.recording, result_,
        {state_.DecimalsBasic, state_.DecimalsExtended, QLocale().decimalPoint().at(0).toLatin1()});
}

}  // namespace mirel::app
