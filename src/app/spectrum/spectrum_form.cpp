/*
 * Builds the parts both spectrum windows share and wires their shared controls. The constructor
 * makes the band limits, X axis and index dialogs, the chart with its cursor line, the results
 * dock and a side panel holding the ratio read-out and a "Cursor Position" read-out.
 * AddSpectrumControls connects the menu toggles and the Set Limits actions to the virtual
 * DrawSpectrum, which each derived window supplies. ShowResults and ShowRatios then fill the grid
 * and panels from what that window computed. Settings pass through session_.config, and the result
 * file kind lives in saveKind_.
 */
#include "app/spectrum/spectrum_form.h"

#include <qcustomplot.h>

#include <QDockWidget>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

#include "app/spectrum/results_grid.h"
#include "app/spectrum/spectrum_dialogs.h"
#include "app/widgets/charts.h"
#include "app/widgets/colours.h"
#include "app/widgets/cursor_line.h"
#include "app/widgets/value_panel.h"
#include "core/spectrum/spectrum_files.h"
#include "core/spectrum/value_sheets.h"

namespace mirel::app {

TSpectrumForm::TSpectrumForm(AnalysisKind kind, const QString& caption, WindowContext& context,
                             QWidget* parent)
    : TAnalysisForm(kind, caption, context, parent) {
    // The dialogs are children of this window, so Qt deletes them with it. All three share
    // prompts_, which runs them.
    areaDialog_ = new TAreaDlgForm(prompts_, this);
    xDialog_ = new TXscDlgForm(prompts_, this);
    indexDialog_ = new TSmDlgForm(prompts_, this);

    chart_ = NewChart(this, QStringLiteral("Chart"), title_);
    // cursor_ is a unique_ptr rather than a Qt child, so it is destroyed by ~TSpectrumForm.
    cursor_ = std::make_unique<CursorLine>(*chart_, QStringLiteral("cursor"));
    grid_ = AddResultsDock(*this, resultsDock_);

    panel_ = new QWidget(this);
    auto* layout = new QVBoxLayout(panel_);
    ValuePanel::Style style;
    style.valueWidth = 80;
    // Starts with an empty ratio sheet; ShowRatios replaces the values once a spectrum is
    // computed.
    ratios_ = new ValuePanel(spectrum::RatioSheet({}), style, panel_);
    layout->addWidget(ratios_);
    auto* cursorBox = new QGroupBox(QStringLiteral("Cursor Position"), panel_);
    auto* cursorLayout = new QVBoxLayout(cursorBox);
    readout_ = new ValuePanel(format::ValueSheet()
                                  .Add("density", "Spec. Density", "", "")
                                  .Add("frequency", "Frequency", "", "")
                                  .Add("smoothed", "Smoothed", "", "", 1),
                              style, cursorBox);
    cursorLayout->addWidget(readout_);
    layout->addWidget(cursorBox);
    // Kept in a protected member so derived windows can reach the group box around the read-out.
    cursorBox_ = cursorBox;
}

// Defaulted here, where CursorLine is a complete type, as unique_ptr's deleter needs it.
TSpectrumForm::~TSpectrumForm() = default;

void TSpectrumForm::AddSpectrumControls(QMenu* graph, QMenu* area, bool* normalized,
                                        bool* showResults) {
    // ShowRatios dereferences this pointer, so AddSpectrumControls must run before the first
    // ShowRatios.
    showResults_ = showResults;
    const auto redraw = [this] { DrawSpectrum(); };
    AddToggles(graph,
               {{"sbNU", "NU", "Units - Absolute/Normalized", "Normali&zed Units", normalized, {}}},
               redraw);
    AddGridToggle(graph, QStringLiteral("Grid"), &shared_.grid, *chart_, redraw);
    AddToggles(area,
               {{"sbAreaPlot", "Area", "Area", "&Show", &shared_.showAreas, {}},
                {"sbRes", "Results", "Show Results", "&Results", showResults, {}}},
               redraw);
    // The menu item and the tool button both open the same band limits dialog.
    for (QAction* limits : {area->addAction(QStringLiteral("Set &Limits")),
                            AddTool(QStringLiteral("SpeedButton9"), QStringLiteral("Area Limits"),
                                    QStringLiteral("Area Limits"))}) {
        connect(limits, &QAction::triggered, this, &TSpectrumForm::AreaLimitsClick);
    }
}

void TSpectrumForm::AreaLimitsClick() {
    auto bands = config::ReadSettings<config::BandSettings>(session_.config);
    // Settings are written only on OK; the redraw runs after Cancel too.
    if (areaDialog_->Edit(bands)) config::WriteSettings(session_.config, bands);
    DrawSpectrum();
}

bool TSpectrumForm::EditXAxis(bool& automatic, double& minimum, double& maximum) {
    return xDialog_->Edit(automatic, minimum, maximum);
}

void TSpectrumForm::ShowResults(const spectrum::BandTable& table, bool visible) {
    grid_->Fill(spectrum::BandGridRows(table));
    resultsDock_->setVisible(visible);
}

void TSpectrumForm::ReadOptions() {
    TAnalysisForm::ReadOptions();
    shared_ = config::ReadSettings<config::SpectrumView>(session_.config);
    // The horizontal cross cursor is forced off and written back, so the stored value is false
    // after every read.
    shared_.crossCursorHorizontal = false;
    config::WriteSettings(session_.config, shared_);
}

void TSpectrumForm::StoreViews() {
    StoreView();
    config::WriteSettings(session_.config, shared_);
}

QString TSpectrumForm::ResultFilter() const {
    return QString::fromLatin1(spectrum::kSpectrumFileFilter);
}

int TSpectrumForm::ResultFilterIndex() const {
    // Keeps the preselected filter within the three kinds, e.g. a stored 0 gives 1 and a stored 7
    // gives 3.
    return std::clamp(saveKind_, 1, 3);
}

void TSpectrumForm::ResultFilterChosen(int filterIndex) {
    // StoreView persists the chosen kind at once.
    saveKind_ = filterIndex;
    StoreView();
}

std::string TSpectrumForm::ResultText() const {
    // Yields an empty text when the chosen kind produces none.
    return ResultTextOfKind(ResultFilterIndex()).value_or(std::string());
}

void TSpectrumForm::ShowRatios(const spectrum::SpectrumRatios& ratios) {
    ratios_->Show(spectrum::RatioSheet(ratios));
    // The ratio group shows only when the results flag is set and an LF/HF ratio exists.
    ratios_->SetGroupVisible(spectrum::kRatioGroup, *showResults_ && ratios.lfHf.has_value());
}

std::optional<double> TSpectrumForm::CursorAt(QMouseEvent* event) {
    if (!chart_->axisRect()->rect().contains(event->position().toPoint())) {
        cursor_->Hide();
        return std::nullopt;
    }
    // Converts the mouse x pixel to a frequency on the X axis.
    const double f = chart_->xAxis->pixelToCoord(event->position().x());
    cursor_->MoveTo(f);
    return f;
}

QString TSpectrumForm::Value(const QString& caption) const {
    const QString ratio = ratios_->Text(caption);
    // The ratio panel is searched first; an empty text there falls back to the cursor read-out.
    return ratio.isEmpty() ? readout_->Text(caption) : ratio;
}

}  // namespace mirel::app
