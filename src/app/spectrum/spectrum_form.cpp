#include "app/spectrum/spectrum_form.h"

#include <qcustomplot.h>

#include <QGroupBox>
#include <QMenu>
#include <QVBoxLayout>
#include <cmath>

#include "app/spectrum/results_grid.h"
#include "app/spectrum/spectrum_dialogs.h"
#include "app/widgets/chart_look.h"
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
    areaDialog_ = new TAreaDlgForm(prompts_, this);
    xDialog_ = new TXscDlgForm(prompts_, this);
    indexDialog_ = new TSmDlgForm(prompts_, this);

    chart_ = NewChart(this, QStringLiteral("Chart"), title_);
    chart_->xAxis->setLabel(QStringLiteral("Frequency (Hz)"));
    foot_ = new QCPTextElement(chart_, QString(), QFont(chart_->font().family(), 8));
    chart_->plotLayout()->addElement(2, 0, foot_);
    for (QCPGraph*& band : bandGraphs_) band = chart_->addGraph();
    cursor_ = std::make_unique<CursorLine>(*chart_, QStringLiteral("cursor"));
    grid_ = new ResultsGrid(chart_);
    grid_->moved = [this](QPoint p) {
        resultsPlace_ = p;
        StoreView();
    };

    panel_ = new QWidget(this);
    auto* layout = new QVBoxLayout(panel_);
    ValuePanel::Style style;
    style.valueWidth = 80;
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
    cursorBox_ = cursorBox;
}

TSpectrumForm::~TSpectrumForm() = default;

void TSpectrumForm::AddSpectrumControls(QMenu* graph, QMenu* area) {
    const auto redraw = [this] { DrawSpectrum(); };
    AddToggles(
        graph,
        {{"sbNU", "NU", "Units - Absolute/Normalized", "Normali&zed Units", &normalized, {}}},
        redraw);
    AddGridToggle(graph, QStringLiteral("Grid"), &showGrid, *chart_, redraw);
    AddToggles(area,
               {{"sbAreaPlot", "Area", "Area", "&Show", &showAreas, {}},
                {"sbRes", "Results", "Show Results", "&Results", &showResults, {}}},
               redraw);
    for (QAction* limits : {area->addAction(QStringLiteral("Set &Limits")),
                            AddTool(QStringLiteral("SpeedButton9"), QStringLiteral("Area Limits"),
                                    QStringLiteral("Area Limits"))}) {
        connect(limits, &QAction::triggered, this, &TSpectrumForm::AreaLimitsClick);
    }
    connect(chart_, &QCustomPlot::afterReplot, this, [this] {
        // The grid keeps its place when the chart is resized.
        if (grid_->isVisible()) grid_->KeepInside();
    });
}

void TSpectrumForm::AreaLimitsClick() {
    auto bands = config::ReadSettings<config::BandSettings>(session_.config);
    if (areaDialog_->Edit(bands)) config::WriteSettings(session_.config, bands);
    DrawSpectrum();
}

bool TSpectrumForm::EditXAxis(bool& automatic, double& minimum, double& maximum) {
    return xDialog_->Edit(automatic, minimum, maximum);
}

void TSpectrumForm::ApplyBandLook(const config::ChartLook& chart, const config::BandAreaLook& bands,
                                  int footColour) {
    ApplyChartLook(*chart_, chart, title_);
    foot_->setTextColor(ToolkitColour(footColour));
    const config::BandLook look = bands.Bands();
    for (size_t k = 0; k < bandGraphs_.size(); ++k) {
        const QColor colour = ToolkitColour(look.colours[k]);
        bandGraphs_[k]->setPen(QPen(colour));
        bandGraphs_[k]->setBrush(QBrush(colour, BrushPattern(look.patterns[k])));
        bandGraphs_[k]->setName(QString::fromLatin1(spectrum::kBandNames[k]).trimmed());
    }
}

void TSpectrumForm::DrawBands(const spectrum::BandTable& table,
                              const std::function<double(std::ptrdiff_t)>& frequency,
                              const std::function<double(std::ptrdiff_t)>& value) {
    for (size_t k = 0; k < bandGraphs_.size(); ++k) {
        const spectrum::BandPower& p = table.bands[k];
        QVector<double> keys, values;
        for (std::ptrdiff_t i = p.first; i <= p.last; ++i) {
            keys << frequency(i);
            values << value(i);
        }
        bandGraphs_[k]->setData(keys, values, true);
        bandGraphs_[k]->setVisible(showAreas && p.band.enabled);
    }
}

void TSpectrumForm::ShowResults(const spectrum::BandTable& table, bool visible) {
    grid_->Fill(spectrum::BandGridRows(table));
    grid_->setVisible(visible);
    if (visible) grid_->Place(resultsPlace_.x(), resultsPlace_.y());
}

void TSpectrumForm::ReadOptions() {
    TAnalysisForm::ReadOptions();
    config::UpdateSettings<config::SpectrumView>(session_.config, [this](auto& v) {
        showAreas = v.showAreas;
        showGrid = v.grid;
        v.crossCursorHorizontal = false;
    });
}

void TSpectrumForm::StoreViews() {
    StoreView();
    config::UpdateSettings<config::SpectrumView>(session_.config, [this](auto& v) {
        v.showAreas = showAreas;
        v.grid = showGrid;
    });
}

QString TSpectrumForm::ResultFilter() const {
    return QString::fromLatin1(spectrum::kSpectrumFileFilter);
}

int TSpectrumForm::ResultFilterIndex() const {
    return std::clamp(saveKind_, 1, 3);
}

void TSpectrumForm::ResultFilterChosen(int filterIndex) {
    saveKind_ = filterIndex;
    StoreView();
}

std::string TSpectrumForm::ResultText() const {
    return ResultTextOfKind(ResultFilterIndex()).value_or(std::string());
}

void TSpectrumForm::ShowRatios(const spectrum::SpectrumRatios& ratios) {
    ratios_->Show(spectrum::RatioSheet(ratios));
    ratios_->SetGroupVisible(spectrum::kRatioGroup, showResults && ratios.lfHf.has_value());
}

void TSpectrumForm::SetXAxis(bool automatic, double minimum, double maximum, double highest) {
    if (automatic || !(maximum > minimum)) {
        chart_->xAxis->setTicker(StepDecimalsTicker());
        chart_->xAxis->setRange(0.0, highest > 0 ? highest : 1.0);
    } else {
        chart_->xAxis->setTicker(StepDecimalsTicker((maximum - minimum) / 10));
        chart_->xAxis->setRange(minimum, maximum);
    }
}

void TSpectrumForm::SetYAxis(bool automatic, double minimum, double maximum, double lo, double hi) {
    if (!automatic && maximum > minimum) {
        chart_->yAxis->setTicker(StepDecimalsTicker((maximum - minimum) / 10));
        chart_->yAxis->setRange(minimum, maximum);
        return;
    }
    chart_->yAxis->setTicker(StepDecimalsTicker());
    if (!(std::isfinite(lo) && std::isfinite(hi)) || hi <= lo) {
        lo = 0.0;
        hi = 1.0;
    }
    chart_->yAxis->setRange(lo, hi + (hi - lo) * 0.05);
}

std::optional<double> TSpectrumForm::CursorAt(QMouseEvent* event) {
    if (!chart_->axisRect()->rect().contains(event->position().toPoint())) {
        cursor_->Hide();
        return std::nullopt;
    }
    const double f = chart_->xAxis->pixelToCoord(event->position().x());
    cursor_->MoveTo(f);
    return f;
}

QString TSpectrumForm::Value(const QString& caption) const {
    const QString ratio = ratios_->Text(caption);
    return ratio.isEmpty() ? readout_->Text(caption) : ratio;
}

}  // namespace mirel::app
