/*
 * Builds the Statistics window. The statistics are computed once in the constructor. A value sheet
 * made from run_ is split over several ValuePanels, one per sheet group, inside three boxes.
 * DrawStatistics rebuilds the sheet from run_ and pushes it to every panel. It runs after
 * construction and again after the decimal-places dialog, which can change run_.settings. Value
 * searches the panels in the order they were created.
 */
#include "app/statistics/stat_form.h"

#include <QDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QVBoxLayout>

#include "app/reports/report_builders.h"
#include "app/statistics/stat_dialogs.h"
#include "app/widgets/colours.h"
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

// The same separator is used for the sheet on screen and for the result file.
char LocaleSeparator() {
    return QLocale().decimalPoint().at(0).toLatin1();
}

}  // namespace

TStatForm::TStatForm(WindowContext& context, QWidget* parent)
    : TAnalysisForm(AnalysisKind::kStatistics, QStringLiteral("Statistics"), context, parent) {
    {
        // The wait cursor's scope covers only the computation.
        WaitCursor wait;
        run_ = statistics::RunStatistics(
            session_.recording, config::ReadSettings<config::StatisticsSettings>(session_.config));
    }
    // One dialog is created for the window's lifetime and refilled on each use.
    decimals_ = new TStatDlgForm(prompts_, this);
    QMenu* show = AddMenu(QStringLiteral("Show"));
    QAction* decimalPlaces = show->addAction(QStringLiteral("&Decimal Places"));
    decimalPlaces->setObjectName(QStringLiteral("DecimalPlaces1"));
    connect(decimalPlaces, &QAction::triggered, this, &TStatForm::DecimalPlaces1Click);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    title_ = new QLabel(QStringLiteral("SUMMARY STATISTICS"), central);
    QFont big = title_->font();
    big.setPointSize(14);
    big.setBold(true);
    title_->setFont(big);
    title_->setAlignment(Qt::AlignCenter);
    layout->addWidget(title_);

    // This sheet only lays out the panels; their values are written by DrawStatistics at the end
    // of the constructor.
    const format::ValueSheet sheet = Sheet();
    // A box with one column of values per sheet group.
    auto box = [&](const QString& title, std::initializer_list<int> groups) {
        auto* group = new QGroupBox(title, central);
        auto* columns = new QHBoxLayout(group);
        for (int g : groups) {
            auto* panel = new ValuePanel(sheet, {true, 110, {g}}, group);
            columns->addWidget(panel);
            // panels_ keeps creation order (All Data left, All Data right, Segmented Data, File
            // Info), which is the order Value searches.
            panels_.push_back(panel);
        }
        return group;
    };
    using namespace statistics;
    QGroupBox* all = box(QStringLiteral("All Data"), {kAllDataLeft, kAllDataRight});
    QGroupBox* segmented = box(QStringLiteral("Segmented Data"), {kSegmentedData});
    QGroupBox* info = box(QStringLiteral("File Info"), {kFileInfo});
    layout->addWidget(all);
    auto* lower = new QHBoxLayout;
    lower->addWidget(segmented);
    lower->addWidget(info);
    layout->addLayout(lower);
    layout->addWidget(ExclusionLabel());
    layout->addStretch(1);
    setCentralWidget(central);
    // Colours are applied before the values are first written.
    ReadOptions();
    DrawStatistics();
}

format::ValueSheet TStatForm::Sheet() const {
    return statistics::StatisticsSheet(run_, LocaleSeparator());
}

QString TStatForm::Value(const QString& row) const {
    // The first panel with non-empty text for the row wins; an empty string means no panel has
    // that row.
    for (const ValuePanel* panel : panels_) {
        const QString text = panel->Text(row);
        if (!text.isEmpty()) return text;
    }
    return {};
}

void TStatForm::ReadOptions() {
    TAnalysisForm::ReadOptions();
    const auto look = config::ReadSettings<config::StatisticsLook>(session_.config);
    const QColor background = ToolkitColour(look.window);
    const QColor panel = ToolkitColour(look.panel);
    const QColor title = ToolkitColour(look.title);
    const QColor results = ToolkitColour(look.results);
    // Set on the central widget, the style reaches every child, with group boxes getting the panel
    // colour; the title's own style, set just below, takes precedence for its text colour.
    centralWidget()->setStyleSheet(
        QStringLiteral("QWidget { background: %1; color: %2; } QGroupBox { background: %3; }")
            .arg(background.name(), results.name(), panel.name()));
    title_->setStyleSheet(QStringLiteral("color: %1;").arg(title.name()));
}

void TStatForm::DrawStatistics() {
    const format::ValueSheet sheet = Sheet();
    for (ValuePanel* panel : panels_) panel->Show(sheet);
    ShowExclusions(run_.range, false);
}

void TStatForm::DecimalPlaces1Click() {
    // The dialog opens with the current settings. On Accept the new values go into run_ and the
    // settings. The sheet is redrawn whether or not the dialog was accepted.
    decimals_->BasicEdit->SetValue(run_.settings.decimalsBasic);
    decimals_->ExtendedEdit->SetValue(run_.settings.decimalsExtended);
    if (prompts_.Exec(*decimals_) == QDialog::Accepted) {
        run_.settings.decimalsBasic = decimals_->BasicEdit->TextAsInteger();
        run_.settings.decimalsExtended = decimals_->ExtendedEdit->TextAsInteger();
        config::WriteSettings(session_.config, run_.settings);
    }
    DrawStatistics();
}

QString TStatForm::ResultFilter() const {
    return QStringLiteral("Statistics files (*.txt)|*.txt");
}

std::string TStatForm::ResultText() const {
    return statistics::StatisticsFileText(run_, LocaleSeparator());
}

reports::Report TStatForm::BuildReport() const {
    return reports::StatisticsReport(session_, run_);
}

}  // namespace mirel::app
