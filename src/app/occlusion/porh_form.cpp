#include "app/occlusion/porh_form.h"

#include <qcustomplot.h>

#include <QFormLayout>
#include <QLocale>
#include <QMenu>
#include <QVBoxLayout>
#include <cmath>

#include "app/reports/report_builders.h"
#include "app/widgets/chart_look.h"
#include "app/widgets/charts.h"
#include "app/widgets/colours.h"
#include "app/widgets/numeric_edit.h"
#include "app/widgets/user_prompts.h"
#include "app/widgets/value_panel.h"
#include "app/widgets/wait_cursor.h"
#include "core/format/number_format.h"

namespace mirel::app {

TResponseDlgForm::TResponseDlgForm(UserPrompts& prompts, QWidget* parent)
    : CheckedDialog(prompts, parent) {
    setWindowTitle(QStringLiteral("Response Settings"));
    BaselineEdit = new NumericEdit(10, 36000, 1, 10, this);
    ResponseEdit = new NumericEdit(1, 36000, 1, 10, this);
    SmoothEdit = new NumericEdit(0.1, 600, 1, 10, this);
    ZeroEdit = new NumericEdit(1, 3600, 1, 10, this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Baseline length (s)"), BaselineEdit);
    form->addRow(QStringLiteral("Response length (s)"), ResponseEdit);
    form->addRow(QStringLiteral("Smoothing width (s)"), SmoothEdit);
    form->addRow(QStringLiteral("Biological zero length (s)"), ZeroEdit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    AddButtons(layout);
    AddChecked(BaselineEdit, QStringLiteral("Invalid baseline length! (10 to 36000 s)"));
    AddChecked(ResponseEdit, QStringLiteral("Invalid response length! (1 to 36000 s)"));
    AddChecked(SmoothEdit, QStringLiteral("Invalid smoothing width! (0.1 to 600 s)"));
    AddChecked(ZeroEdit, QStringLiteral("Invalid biological zero length! (1 to 3600 s)"));
}

TPorhForm::TPorhForm(WindowContext& context, QWidget* parent)
    : TAnalysisForm(AnalysisKind::kPorh, QStringLiteral("Occlusion Response"), context, parent) {
    dialog_ = new TResponseDlgForm(prompts_, this);
    chart_ = NewChart(this, QStringLiteral("ChartPorh"), title_);
    chart_->xAxis->setLabel(QStringLiteral("Time (s)"));
    chart_->yAxis->setLabel(QStringLiteral("Perfusion (PU)"));
    const QColor shades[] = {QColor(120, 170, 230, 45), QColor(120, 120, 120, 45),
                             QColor(230, 120, 100, 40)};
    for (size_t i = 0; i < phases_.size(); ++i) {
        phases_[i] = new QCPItemRect(chart_);
        phases_[i]->setPen(Qt::NoPen);
        phases_[i]->setBrush(shades[i]);
        phases_[i]->setClipToAxisRect(true);
    }
    areaBase_ = chart_->addGraph();
    areaTop_ = chart_->addGraph();
    areaBase_->setPen(Qt::NoPen);
    areaTop_->setPen(Qt::NoPen);
    areaTop_->setBrush(QColor(230, 80, 60, 90));
    areaTop_->setChannelFillGraph(areaBase_);
    signal_ = chart_->addGraph();
    points_ = chart_->addGraph();
    points_->setLineStyle(QCPGraph::lsNone);
    points_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, Qt::black, Qt::yellow, 9));
    baselineLine_ = new QCPItemStraightLine(chart_);
    zeroLine_ = new QCPItemStraightLine(chart_);
    baselineLine_->setPen(QPen(QColor(20, 90, 180), 1, Qt::DashLine));
    zeroLine_->setPen(QPen(QColor(90, 90, 90), 1, Qt::DashLine));

    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    ValuePanel::Style style;
    style.units = true;
    style.valueWidth = 90;
    values_ = new ValuePanel(occlusion::OcclusionSheet({}), style, panel);
    layout->addWidget(values_);
    layout->addStretch(1);
    SetPage(chart_, panel);

    QMenu* options = findChild<QMenu*>(QStringLiteral("OptionsMenu"));
    QMenu* response = options ? options : AddMenu(QStringLiteral("&Response"));
    connect(response->addAction(QStringLiteral("Response Se&ttings...")), &QAction::triggered, this,
            &TPorhForm::ResponseSettingsClick);
    for (QAction* find : {response->addAction(QStringLiteral("&Find Occlusion")),
                          AddTool(QStringLiteral("sbFindOcclusion"), QStringLiteral("Find"),
                                  QStringLiteral("Find Occlusion"))}) {
        connect(find, &QAction::triggered, this, &TPorhForm::FindOcclusionClick);
    }

    ReadOptions();
    const model::Recording& rec = session_.recording;
    if (!Measure(rec.Marker1Time, rec.Marker2Time)) {
        throw Error("The occlusion between the markers cannot be measured.");
    }
}

void TPorhForm::ReadOptions() {
    TAnalysisForm::ReadOptions();
    const auto look = config::ReadSettings<config::TimeDiagramLook>(session_.config);
    ApplyChartLook(*chart_, look, title_);
    signal_->setPen(QPen(ToolkitColour(look.series), look.wideSeriesPen ? 2 : 1));
    if (chart_) chart_->replot();
}

bool TPorhForm::Measure(double t1, double t2) {
    WaitCursor wait;
    try {
        run_ = occlusion::RunOcclusionResponse(
            session_.recording, config::ReadSettings<config::ResponseSettings>(session_.config),
            config::ReadSettings<config::StatisticsSettings>(session_.config), t1, t2);
    } catch (const Error& e) {
        prompts_.Beep();
        prompts_.Message(this, MessageKind::Error, QString::fromStdString(e.what()));
        return false;
    }
    Draw();
    return true;
}

void TPorhForm::Draw() {
    const occlusion::PorhResult& r = run_.result;
    QVector<double> t(r.smoothTimes.begin(), r.smoothTimes.end());
    QVector<double> m(r.smoothValues.begin(), r.smoothValues.end());
    signal_->setData(t, m, true);
    // The hyperaemic area: the signal above the baseline from the release to its end.
    QVector<double> at, top, base;
    for (int i = 0; i < t.size(); ++i) {
        if (t[i] < r.t2 || t[i] > r.hyperaemiaEnd) continue;
        at << t[i];
        top << std::max(m[i], r.baseline);
        base << r.baseline;
    }
    areaTop_->setData(at, top, true);
    areaBase_->setData(at, base, true);
    const double spans[][2] = {{r.baselineFrom, r.t1}, {r.t1, r.t2}, {r.t2, r.responseTo}};
    for (size_t i = 0; i < phases_.size(); ++i) {
        phases_[i]->topLeft->setType(QCPItemPosition::ptPlotCoords);
        phases_[i]->topLeft->setCoords(spans[i][0], 1e9);
        phases_[i]->bottomRight->setCoords(spans[i][1], -1e9);
    }
    baselineLine_->point1->setCoords(0, r.baseline);
    baselineLine_->point2->setCoords(1, r.baseline);
    zeroLine_->point1->setCoords(0, r.biologicalZero);
    zeroLine_->point2->setCoords(1, r.biologicalZero);
    QVector<double> px{r.peakTime}, py{r.peak};
    if (std::isfinite(r.halfRecovery)) {
        px << r.peakTime + r.halfRecovery;
        py << r.baseline + (r.peak - r.baseline) / 2.0;
    }
    points_->setData(px, py, true);
    chart_->xAxis->setRange(r.baselineFrom, r.responseTo);
    bool found = false;
    const QCPRange y = signal_->getValueRange(found);
    if (found) chart_->yAxis->setRange(std::min(0.0, y.lower), y.upper * 1.08);
    title_->setText(QStringLiteral("Occlusion Response of %1: occlusion %2 to %3 s")
                        .arg(QString::fromStdString(model::TitleName(session_.recording)),
                             QString::fromStdString(format::FormatFixed(r.t1, 1)),
                             QString::fromStdString(format::FormatFixed(r.t2, 1))));
    values_->Show(occlusion::OcclusionSheet(run_));
    chart_->replot();
}

void TPorhForm::ResponseSettingsClick() {
    auto s = config::ReadSettings<config::ResponseSettings>(session_.config);
    const auto before = s;
    dialog_->BaselineEdit->SetValue(s.baseline);
    dialog_->ResponseEdit->SetValue(s.response);
    dialog_->SmoothEdit->SetValue(s.smooth);
    dialog_->ZeroEdit->SetValue(s.zero);
    for (;;) {
        if (prompts_.Exec(*dialog_) != QDialog::Accepted) return;
        s = {dialog_->BaselineEdit->Value(), dialog_->ResponseEdit->Value(),
             dialog_->SmoothEdit->Value(), dialog_->ZeroEdit->Value()};
        config::WriteSettings(session_.config, s);
        try {
            run_ = occlusion::RunOcclusionResponse(
                session_.recording, s,
                config::ReadSettings<config::StatisticsSettings>(session_.config), run_.result.t1,
                run_.result.t2);
        } catch (const Error& e) {
            // The occlusion cannot be measured with these lengths: back to the dialog.
            config::WriteSettings(session_.config, before);
            prompts_.Beep();
            if (prompts_.ErrorRetry(this, QString::fromStdString(e.what()))) continue;
            return;
        }
        Draw();
        return;
    }
}

void TPorhForm::FindOcclusionClick() {
    double t1 = 0, t2 = 0;
    if (!occlusion::FindOcclusion(session_.recording,
                                  config::ReadSettings<config::ResponseSettings>(session_.config),
                                  t1, t2)) {
        prompts_.Message(this, MessageKind::Information,
                         QStringLiteral("No occlusion and release were found in the signal."));
        return;
    }
    const QString question = QStringLiteral("Occlusion found from %1 s to %2 s. Use it?")
                                 .arg(QString::fromStdString(format::FormatFixed(t1, 1)),
                                      QString::fromStdString(format::FormatFixed(t2, 1)));
    if (prompts_.AskYesNo(this, MessageKind::Confirmation, question)) Measure(t1, t2);
}

QString TPorhForm::Value(const QString& caption) const {
    return values_->Text(caption);
}

QString TPorhForm::ResultFilter() const {
    return QStringLiteral("Occlusion Response files (*.txt)|*.txt");
}

std::string TPorhForm::ResultText() const {
    return occlusion::OcclusionFileText(run_, QLocale().decimalPoint().at(0).toLatin1());
}

reports::Report TPorhForm::BuildReport() const {
    return reports::OcclusionReport(run_, chart_);
}

}  // namespace mirel::app
