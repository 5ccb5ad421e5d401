/*
 * Implements the occlusion-response window and its settings dialog. The constructor builds the
 * chart, the value panel and the menu and tool entries, then measures the span between the two
 * markers and throws if that fails, so a window exists only with a measured run. Measure, the
 * settings dialog and Find Occlusion each replace run_ through occlusion::RunOcclusionResponse and
 * then call Draw, which hands that same run to the chart, the value panel, the exclusion shading
 * and the notes. The result file and the report are built from run_ as well.
 */
#include "app/occlusion/porh_form.h"

#include <qcustomplot.h>

#include <QFormLayout>
#include <QLocale>
#include <QMenu>
#include <QStatusBar>
#include <QStringList>
#include <QVBoxLayout>
#include <cmath>

#include "app/charts/occlusion_chart.h"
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

// Four second-valued edits; AddChecked pairs each with the message and the unit used when its
// entry is refused.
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
    const QString seconds = QStringLiteral("s");
    AddChecked(BaselineEdit, QStringLiteral("Invalid baseline length!"), seconds);
    AddChecked(ResponseEdit, QStringLiteral("Invalid response length!"), seconds);
    AddChecked(SmoothEdit, QStringLiteral("Invalid smoothing width!"), seconds);
    AddChecked(ZeroEdit, QStringLiteral("Invalid biological zero length!"), seconds);
}

TPorhForm::TPorhForm(WindowContext& context, QWidget* parent)
    : TAnalysisForm(AnalysisKind::kPorh, QStringLiteral("Occlusion Response"), context, parent) {
    dialog_ = new TResponseDlgForm(prompts_, this);
    chart_ = NewChart(this, QStringLiteral("ChartPorh"), title_);
    plot_ = std::make_unique<OcclusionChart>(*chart_, *title_);

    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    ValuePanel::Style style;
    style.units = true;
    style.valueWidth = 90;
    // The rows come from the sheet of an empty run, so the captions exist before the first measure
    // fills them and Value can find them.
    values_ = new ValuePanel(occlusion::OcclusionSheet({}), style, panel);
    layout->addWidget(values_);
    layout->addStretch(1);
    SetPage(chart_, panel);

    QMenu* options = findChild<QMenu*>(QStringLiteral("OptionsMenu"));
    // The entry joins the Options menu when the base form has one under that object name;
    // otherwise the window gets a Response menu of its own.
    QMenu* response = options ? options : AddMenu(QStringLiteral("&Response"));
    connect(response->addAction(QStringLiteral("Response Se&ttings...")), &QAction::triggered, this,
            &TPorhForm::ResponseSettingsClick);
    // The menu item and the toolbar button share one handler.
    for (QAction* find : {response->addAction(QStringLiteral("&Find Occlusion")),
                          AddTool(QStringLiteral("sbFindOcclusion"), QStringLiteral("Find"),
                                  QStringLiteral("Find Occlusion"))}) {
        connect(find, &QAction::triggered, this, &TPorhForm::FindOcclusionClick);
    }

    // Reading the options first applies the chart look before the first draw.
    ReadOptions();
    const model::Recording& rec = session_.recording;
    // Measure has already beeped and shown the reason; throwing keeps a window without any run
    // from being created.
    if (!Measure(rec.Marker1Time, rec.Marker2Time)) {
        throw Error("The occlusion between the markers cannot be measured.");
    }
}

// Defined here, where OcclusionChart is a complete type, as std::unique_ptr needs for its deleter.
TPorhForm::~TPorhForm() = default;

void TPorhForm::ReadOptions() {
    TAnalysisForm::ReadOptions();
    plot_->ApplyLook(config::ReadSettings<config::TimeDiagramLook>(session_.config));
    if (chart_) chart_->replot();
}

bool TPorhForm::Measure(double t1, double t2) {
    WaitCursor wait;
    try {
        // run_ is assigned only when the run returns, so on an Error the previous run and its
        // drawing stay as they were.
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
    // Chart, panel, shading and notes all take the same run_, so they never show different
    // measurements.
    plot_->Draw(run_);
    values_->Show(occlusion::OcclusionSheet(run_));
    ShowExclusions(run_.range, false);
    // What makes the measures doubtful stays in view while they are.
    ShowNotes(run_.warnings);
    chart_->replot();
}

// The edits are filled once before the loop, so after Retry the dialog still holds the entries
// that failed and the user corrects them rather than retyping.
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
            // The new lengths are applied to the span of the last run, not to the current markers.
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
    // An empty result leaves the current run untouched.
    const auto found = occlusion::FindOcclusion(
        session_.recording, config::ReadSettings<config::ResponseSettings>(session_.config));
    if (!found) {
        prompts_.Message(this, MessageKind::Information,
                         QStringLiteral("No occlusion and release were found in the signal."));
        return;
    }
    // Times are shown with one decimal and fluxes with two, so a found t1 of 120.04 reads "120.0
    // s".
    const auto text = [](double value, int decimals) {
        return QString::fromStdString(format::FormatFixed(value, decimals));
    };
    const QString question =
        QStringLiteral(
            "Occlusion found from %1 s to %2 s (mean flux %3 PU in the minute before "
            "the inflation, %4 PU in the minute after). Use it?")
            .arg(text(found->t1, 1), text(found->t2, 1), text(found->before, 2),
                 text(found->after, 2));
    if (prompts_.AskYesNo(this, MessageKind::Confirmation, question)) {
        // A span that then fails to measure gets Measure's own message, and the old run stays.
        Measure(found->t1, found->t2);
    }
}

QString TPorhForm::Value(const QString& caption) const {
    return values_->Text(caption);
}

QString TPorhForm::ResultFilter() const {
    return QStringLiteral("Occlusion Response files (*.txt)|*.txt");
}

std::string TPorhForm::ResultText() const {
    // The file takes the decimal separator of the current locale.
    return occlusion::OcclusionFileText(run_, QLocale().decimalPoint().at(0).toLatin1());
}

reports::Report TPorhForm::BuildReport() const {
    return reports::OcclusionReport(session_, run_);
}

}  // namespace mirel::app
