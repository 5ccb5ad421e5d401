#include "app/spectrum/fft_form.h"

#include <qcustomplot.h>

#include <QComboBox>
#include <QFormLayout>
#include <QLocale>
#include <QMenu>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/charts/fft_chart.h"
#include "app/reports/report_builders.h"
#include "app/spectrum/results_grid.h"
#include "app/spectrum/spectrum_dialogs.h"
#include "app/widgets/colours.h"
#include "app/widgets/cursor_line.h"
#include "app/widgets/user_prompts.h"
#include "app/widgets/value_panel.h"
#include "app/widgets/wait_cursor.h"
#include "core/spectrum/spectrum_files.h"
#include "core/spectrum/value_sheets.h"

namespace mirel::app {

namespace {

QAction* Item(QMenu* menu, const QString& text, const QString& name, bool checkable = true) {
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    a->setCheckable(checkable);
    return a;
}

}  // namespace

TFFTAnForm::TFFTAnForm(WindowContext& context, QWidget* parent)
    : TSpectrumForm(AnalysisKind::kFFT, QStringLiteral("FFT"), context, parent) {
    yDialog_ = new TYScSpectForm(prompts_, this);
    plot_ = std::make_unique<FftChart>(*chart_, *title_);
    connect(chart_, &QCustomPlot::mouseMove, this, &TFFTAnForm::ChartMouseMove);
    BuildControls();
    SetPage(chart_, panel_);
    ReadOptions();
    DrawSpectrum();
}

TFFTAnForm::~TFFTAnForm() = default;

void TFFTAnForm::BuildControls() {
    const auto redraw = [this] { DrawSpectrum(); };
    QMenu* graph = AddMenu(QStringLiteral("&Graph"));
    const char* kinds[] = {"Amplitude", "RMS", "Power"};
    const char* kindNames[] = {"Amplitude1", "RMS1", "Power1"};
    const char* kindButtons[] = {"sbA", "sbR", "sbP"};
    const char* kindCaptions[] = {"A", "R", "P"};
    for (int k = 0; k < 3; ++k) {
        kindItems_[size_t(k)] =
            Item(graph, QString::fromLatin1(kinds[k]), QString::fromLatin1(kindNames[k]));
        kindButtons_[size_t(k)] =
            AddTool(QString::fromLatin1(kindButtons[k]), QString::fromLatin1(kindCaptions[k]),
                    QString::fromLatin1(kinds[k]), true);
        for (QAction* a : {kindItems_[size_t(k)], kindButtons_[size_t(k)]}) {
            connect(a, &QAction::triggered, this, [this, k] {
                settings_.spectrumKind = config::SpectrumKind(k + 1);
                DrawSpectrum();
            });
        }
    }
    graph->addSeparator();
    QMenu* windows = graph->addMenu(QStringLiteral("&Window"));
    windowCombo_ = new QComboBox(panel_);
    windowCombo_->setObjectName(QStringLiteral("ComboBox1"));
    for (int i = 0; i < spectrum::kWindowCount; ++i) {
        const QString text = QString::fromLatin1(spectrum::kWindowChoices[size_t(i)].comboText);
        windowCombo_->addItem(text);
        windowItems_[size_t(i)] = Item(windows, text, QStringLiteral("Window%1").arg(i));
        connect(windowItems_[size_t(i)], &QAction::triggered, this, [this, i] {
            settings_.window = i;
            DrawSpectrum();
        });
    }
    connect(windowCombo_, &QComboBox::activated, this, [this](int i) {
        settings_.window = i;
        DrawSpectrum();
    });

    graph->addSeparator();
    scaleItems_ = {Item(graph, QStringLiteral("Li&near"), QStringLiteral("Linear1")),
                   Item(graph, QStringLiteral("Lo&garithmic"), QStringLiteral("Logarithmic1"))};
    logTypeMenu_ = graph->addMenu(QStringLiteral("&Log. Type"));
    logTypeItems_ = {Item(logTypeMenu_, QStringLiteral("&Relative"), QStringLiteral("Relative1")),
                     Item(logTypeMenu_, QStringLiteral("&Absolute"), QStringLiteral("Absolute1"))};
    logSpanMenu_ = graph->addMenu(QStringLiteral("Log. &Span"));
    const char* spans[] = {"&60 dB", "&90 dB", "&120 dB", "1&50 dB"};
    for (int i = 0; i < 4; ++i) {
        spanItems_[size_t(i)] =
            Item(logSpanMenu_, QString::fromLatin1(spans[i]), QStringLiteral("dB%1").arg(i));
        connect(spanItems_[size_t(i)], &QAction::triggered, this, [this, i] {
            settings_.logSpan = i;
            DrawSpectrum();
        });
    }
    for (int i = 0; i < 2; ++i) {
        connect(scaleItems_[size_t(i)], &QAction::triggered, this, [this, i] {
            settings_.scaleKind = config::ScaleKind(i + 1);
            DrawSpectrum();
        });
        connect(logTypeItems_[size_t(i)], &QAction::triggered, this, [this, i] {
            settings_.logReference = config::LogReference(i + 1);
            DrawSpectrum();
        });
    }
    graph->addSeparator();
    QMenu* area = AddMenu(QStringLiteral("&Area"));
    AddSpectrumControls(graph, area, &settings_.normalized, &view_.showResults);
    gridItem_ = findChild<QAction*>(QStringLiteral("Grid1"));

    // "&Bar" and "&Line" toggle their own series and clear the other.
    showChoice_ = std::make_unique<BarLineChoice>(graph, QStringLiteral("1"),
                                                  [this](size_t item, bool bars, bool line) {
                                                      bool& b = view_.showBars;
                                                      bool& l = view_.showLine;
                                                      if (item == 0) {
                                                          b = !b, l = false;
                                                      } else if (item == 1) {
                                                          l = !l, b = false;
                                                      } else {
                                                          b = bars, l = line;
                                                      }
                                                      DrawSpectrum();
                                                  });
    AddToggles(graph,
               {{"sbBarPlot", "Bars", "Bar Plot", nullptr, &view_.showBars, {plot_->bars}},
                {"sbLinePlot", "Line", "Line Plot", nullptr, &view_.showLine, {plot_->line}},
                {"sbSmootPlot",
                 "Smooth",
                 "Smoothed Spectrum",
                 "Smoo&th",
                 &view_.showSmooth,
                 {plot_->smooth}}},
               redraw);
    connect(graph->addAction(QStringLiteral("Set &Index")), &QAction::triggered, this,
            &TFFTAnForm::SetIndexClick);
    graph->addSeparator();
    AddXAxisScale(graph, axes_, [this] { DrawSpectrum(); });
    yScaleItem_ = graph->addAction(QStringLiteral("&Y Axis Scale"));
    yScaleButton_ = AddTool(QStringLiteral("sbYscale"), QStringLiteral("Y Scale"),
                            QStringLiteral("Y Axis Scale"));
    for (QAction* y : {yScaleItem_, yScaleButton_})
        connect(y, &QAction::triggered, this, &TFFTAnForm::YAxisScaleClick);

    area->addSeparator();
    sourceItems_ = {Item(area, QStringLiteral("&Original"), QStringLiteral("Original1")),
                    Item(area, QStringLiteral("S&moothed"), QStringLiteral("Smoothed1"))};
    sourceCombo_ = new QComboBox(panel_);
    sourceCombo_->setObjectName(QStringLiteral("ComboCalc"));
    sourceCombo_->addItems({QStringLiteral("Original"), QStringLiteral("Smoothed")});
    for (int i = 0; i < 2; ++i) {
        connect(sourceItems_[size_t(i)], &QAction::triggered, this, [this, i] {
            settings_.areaSource = config::AreaSource(i);
            DrawSpectrum();
        });
    }
    connect(sourceCombo_, &QComboBox::activated, this, [this](int i) {
        settings_.areaSource = config::AreaSource(i);
        DrawSpectrum();
    });

    smoothSpin_ = new QSpinBox(panel_);
    smoothSpin_->setObjectName(QStringLiteral("SpinEdit1"));
    smoothSpin_->setRange(1, 100000);
    smoothSpin_->setToolTip(QStringLiteral("Smooth Index"));
    connect(smoothSpin_, &QSpinBox::valueChanged, this, [this](int v) {
        settings_.smoothIndex = v;
        DrawSpectrum();
    });
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Window"), windowCombo_);
    form->addRow(QStringLiteral("Smooth Index"), smoothSpin_);
    form->addRow(QStringLiteral("Area from"), sourceCombo_);
    auto* layout = static_cast<QVBoxLayout*>(panel_->layout());
    layout->insertLayout(0, form);
    layout->addStretch(1);
}

void TFFTAnForm::ReadOptions() {
    TSpectrumForm::ReadOptions();
    const config::ConfigStore& store = session_.config;
    settings_ = config::ReadSettings<config::FftSettings>(store);
    // The logarithmic scale lasts until the option set is applied.
    settings_.scaleKind = config::ScaleKind::kLinear;
    view_ = config::ReadSettings<config::FftView>(store);
    axes_ = config::ReadSettings<config::FftAxes>(store);
    ReadSaveKind(view_);

    const auto look = config::ReadSettings<config::FftLook>(store);
    plot_->ApplyLook(look);
    cursor_->SetPen(QPen(ToolkitColour(look.cursor ^ look.backWall), 1));
    if (run_.lineCount > 0) DrawSpectrum();  // an option set chosen in the window
}

void TFFTAnForm::MirrorControls() {
    const bool log = settings_.scaleKind == config::ScaleKind::kLogarithmic;
    for (int k = 0; k < 3; ++k) {
        const bool chosen = settings_.spectrumKind == config::SpectrumKind(k + 1);
        kindButtons_[size_t(k)]->setChecked(chosen);
        kindItems_[size_t(k)]->setChecked(chosen);
    }
    for (int i = 0; i < spectrum::kWindowCount; ++i)
        windowItems_[size_t(i)]->setChecked(settings_.window == i);
    windowCombo_->setCurrentIndex(settings_.window);
    scaleItems_[0]->setChecked(!log);
    scaleItems_[1]->setChecked(log);
    const bool absolute = settings_.logReference == config::LogReference::kAbsolute;
    logTypeItems_[0]->setChecked(!absolute);
    logTypeItems_[1]->setChecked(absolute);
    for (int i = 0; i < 4; ++i) spanItems_[size_t(i)]->setChecked(settings_.logSpan == i);
    showChoice_->Check(view_.showBars, view_.showLine);
    const int source = static_cast<int>(settings_.areaSource);
    for (int i = 0; i < 2; ++i) sourceItems_[size_t(i)]->setChecked(source == i);
    sourceCombo_->setCurrentIndex(source);
    smoothSpin_->blockSignals(true);
    smoothSpin_->setValue(settings_.smoothIndex);
    smoothSpin_->blockSignals(false);

    // The logarithmic scale has its type and span; the Y scale, NU and results belong to the
    // linear one.
    logTypeMenu_->setEnabled(log);
    logSpanMenu_->setEnabled(log);
    yScaleItem_->setEnabled(!log);
    yScaleButton_->setEnabled(!log);
    EnableToggle(&settings_.normalized, !log);
    EnableToggle(&view_.showResults, !log);
}

void TFFTAnForm::DrawSpectrum() {
    WaitCursor wait;
    config::WriteSettings(session_.config, settings_);
    StoreViews();
    MirrorControls();
    ShowToggles();

    run_ = spectrum::RunFftSpectrum(session_.recording, settings_,
                                    config::ReadSettings<config::BandSettings>(session_.config));
    const spectrum::FftRun& r = run_;
    plot_->Draw(r, view_, axes_, SharedView());
    // While the areas are shown the grid is off and the cursor read-out hidden.
    gridItem_->setEnabled(!shared_.showAreas);
    if (shared_.showAreas) gridItem_->setChecked(false);
    cursorBox_->setVisible(!shared_.showAreas);
    readout_->SetGroupVisible(1, view_.showSmooth);

    ShowResults(r.bands, !r.logarithmic && view_.showResults);
    ShowRatios(r.ratios);
    ShowExclusions(r.range, true);
    chart_->replot();
}

void TFFTAnForm::YAxisScaleClick() {
    if (yDialog_->Edit(axes_)) {
        config::WriteSettings(session_.config, axes_);
        axes_ = config::ReadSettings<config::FftAxes>(session_.config);
    }
    DrawSpectrum();
}

void TFFTAnForm::SetIndexClick() {
    int index = settings_.smoothIndex;
    if (indexDialog_->Edit(QStringLiteral("Smooth Index"), QStringLiteral("Index"), index))
        settings_.smoothIndex = index;
    DrawSpectrum();
}

void TFFTAnForm::ChartMouseMove(QMouseEvent* event) {
    if (const auto f = CursorAt(event))
        readout_->Show(spectrum::FftCursorReadout(run_, *f, view_.showBars || view_.showLine));
}

void TFFTAnForm::StoreView() {
    StoreSaveKind(view_);
    config::WriteSettings(session_.config, view_);
}

std::optional<std::string> TFFTAnForm::ResultTextOfKind(int filterIndex) const {
    return spectrum::FftFileText(run_, axes_, filterIndex,
                                 QLocale().decimalPoint().at(0).toLatin1());
}

void TFFTAnForm::ResultSaved() {
    if (!run_.logarithmic) return;
    prompts_.Beep();
    prompts_.Message(this, MessageKind::Information,
                     QString::fromLatin1(spectrum::kLogScaleNotice));
}

reports::Report TFFTAnForm::BuildReport() const {
    return reports::FftReport(session_, run_, view_, axes_, SharedView());
}

}  // namespace mirel::app
