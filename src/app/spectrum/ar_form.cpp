#include "app/spectrum/ar_form.h"

#include <qcustomplot.h>

#include <QCheckBox>
#include <QFormLayout>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/charts/ar_chart.h"
#include "app/reports/report_builders.h"
#include "app/spectrum/spectrum_dialogs.h"
#include "app/widgets/colours.h"
#include "app/widgets/cursor_line.h"
#include "app/widgets/value_panel.h"
#include "app/widgets/wait_cursor.h"
#include "core/spectrum/spectrum_files.h"
#include "core/spectrum/value_sheets.h"

namespace mirel::app {

TARAnForm::TARAnForm(WindowContext& context, QWidget* parent)
    : TSpectrumForm(AnalysisKind::kAR, QStringLiteral("Autoregressive Spectrum"), context, parent) {
    yDialog_ = new TYScARForm(prompts_, this);
    plot_ = std::make_unique<ArChart>(*chart_, *title_);
    connect(chart_, &QCustomPlot::mouseMove, this, &TARAnForm::ChartMouseMove);

    QMenu* graph = AddMenu(QStringLiteral("&Graph"));
    QMenu* order = AddMenu(QStringLiteral("Order"));
    QMenu* area = AddMenu(QStringLiteral("&Area"));
    AddSpectrumControls(graph, area, &settings_.normalized, &view_.showResults);
    connect(order->addAction(QStringLiteral("Model &Order...")), &QAction::triggered, this,
            &TARAnForm::SetOrderClick);
    for (QAction* y : {graph->addAction(QStringLiteral("&Y Axis Scale")),
                       AddTool(QStringLiteral("sbYscale"), QStringLiteral("Y Scale"),
                               QStringLiteral("Y Scale"))}) {
        connect(y, &QAction::triggered, this, &TARAnForm::YAxisScaleClick);
    }
    AddXAxisScale(graph, axes_, [this] {
        plot_->SetAxes(run_, axes_);
        chart_->replot();
    });

    orderSpin_ = new QSpinBox(panel_);
    orderSpin_->setObjectName(QStringLiteral("SpinEdit1"));
    orderSpin_->setRange(1, spectrum::kArMaxOrder);
    orderSpin_->setToolTip(QStringLiteral("AR Model Order"));
    connect(orderSpin_, &QSpinBox::valueChanged, this, [this](int m) {
        settings_.order = m;
        DrawSpectrum();
    });
    yAuto_ = new QCheckBox(QStringLiteral("Y Auto Scale"), panel_);
    yAuto_->setObjectName(QStringLiteral("CheckYAuto"));
    connect(yAuto_, &QCheckBox::clicked, this, &TARAnForm::CheckYAutoClick);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Model Order:"), orderSpin_);
    form->addRow(yAuto_);
    auto* layout = static_cast<QVBoxLayout*>(panel_->layout());
    layout->insertLayout(0, form);
    layout->addStretch(1);
    readout_->SetGroupVisible(1, false);  // no smoothed curve here

    SetPage(chart_, panel_);
    ReadOptions();
    DrawSpectrum();
}

TARAnForm::~TARAnForm() = default;

void TARAnForm::ReadOptions() {
    TSpectrumForm::ReadOptions();
    const config::ConfigStore& store = session_.config;
    settings_ = config::ReadSettings<config::ArSettings>(store);
    view_ = config::ReadSettings<config::ArView>(store);
    axes_ = config::ReadSettings<config::ArAxes>(store);
    ReadSaveKind(view_);
    const auto look = config::ReadSettings<config::ArLook>(store);
    plot_->ApplyLook(look);
    cursor_->SetPen(QPen(ToolkitColour(look.cursor ^ look.backWall), 1));
    orderSpin_->blockSignals(true);
    orderSpin_->setValue(settings_.order);
    orderSpin_->blockSignals(false);
    if (run_.gridCount > 0) DrawSpectrum();  // an option set chosen in the window
}

void TARAnForm::DrawSpectrum() {
    WaitCursor wait;
    config::WriteSettings(session_.config, settings_);
    StoreViews();
    ShowToggles();
    yAuto_->setChecked(axes_.yAuto);

    run_ = spectrum::RunArSpectrum(session_.recording, settings_,
                                   config::ReadSettings<config::BandSettings>(session_.config));
    const spectrum::ArRun& r = run_;
    plot_->Draw(r, axes_, SharedView());
    ShowResults(r.bands, view_.showResults);
    ShowRatios(r.ratios);
    ShowExclusions(r.range, true);
    chart_->replot();
}

void TARAnForm::YAxisScaleClick() {
    if (yDialog_->Edit(axes_)) {
        config::WriteSettings(session_.config, axes_);
        axes_ = config::ReadSettings<config::ArAxes>(session_.config);
    }
    DrawSpectrum();
}

void TARAnForm::CheckYAutoClick(bool automatic) {
    axes_.yAuto = axes_.nuYAuto = automatic;
    config::WriteSettings(session_.config, axes_);
    plot_->SetAxes(run_, axes_);
    chart_->replot();
}

void TARAnForm::SetOrderClick() {
    int order = settings_.order;
    if (indexDialog_->Edit(QStringLiteral("Model Order"), QStringLiteral("Order"), order)) {
        settings_.order = order;
        orderSpin_->blockSignals(true);
        orderSpin_->setValue(order);
        orderSpin_->blockSignals(false);
    }
    DrawSpectrum();
}

void TARAnForm::ChartMouseMove(QMouseEvent* event) {
    if (const auto f = CursorAt(event)) readout_->Show(spectrum::ArCursorReadout(run_, *f));
}

void TARAnForm::StoreView() {
    StoreSaveKind(view_);
    config::WriteSettings(session_.config, view_);
}

std::optional<std::string> TARAnForm::ResultTextOfKind(int filterIndex) const {
    return spectrum::ArFileText(run_, filterIndex, QLocale().decimalPoint().at(0).toLatin1());
}

reports::Report TARAnForm::BuildReport() const {
    return reports::ArReport(session_, run_, axes_, SharedView());
}

}  // namespace mirel::app
