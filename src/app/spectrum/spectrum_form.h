#pragma once
// The base of the two spectrum windows (FFT and autoregressive): the chart with its title
// and foot, the five band areas, the draggable results grid, the ratio and cursor
// read-outs, the normalized-units, areas, results and grid flags, and the band limits and
// X axis dialogs they share. Each window adds its own controls and its redraw.

#include <QAction>
#include <QMenu>
#include <functional>
#include <memory>

#include "app/analysis/analysis_form.h"
#include "core/config/settings.h"
#include "core/spectrum/bands.h"

class QCPTextElement;
class QDockWidget;
class QMouseEvent;

namespace mirel::app {

class CursorLine;
class ResultsGrid;
class TAreaDlgForm;
class TSmDlgForm;
class TXscDlgForm;
class ValuePanel;

class TSpectrumForm : public TAnalysisForm {
    Q_OBJECT
public:
    TSpectrumForm(AnalysisKind kind, const QString& caption, WindowContext& context,
                  QWidget* parent = nullptr);
    ~TSpectrumForm() override;

    // Computes the spectrum for the view state and draws it.
    virtual void DrawSpectrum() = 0;
    // "&Set Limits": the band limits dialog, then a redraw (after OK and after Cancel).
    void AreaLimitsClick();

    QCustomPlot* Chart() const override { return chart_; }
    ResultsGrid* Grid() const { return grid_; }
    // The text of a read-out field, found by its caption.
    QString Value(const QString& caption) const;

protected:
    // The shared controls: NU and Grid in `graph`, Show, Results and Set Limits in `area`.
    // NU and Results flip the window's own `normalized` and `showResults` flags.
    void AddSpectrumControls(QMenu* graph, QMenu* area, bool* normalized, bool* showResults);
    // The band table (shown or hidden with its dock), the ratio read-outs.
    void ShowResults(const spectrum::BandTable& table, bool visible);
    void ShowRatios(const spectrum::SpectrumRatios& ratios);
    // The view both spectra share: band areas and grid.
    const config::SpectrumView& SharedView() const { return shared_; }
    // "&X Axis Scale" in `graph` and the "X Scale" tool button (sbXscale): the X axis dialog
    // on the window's `axes` (stored when it is left with OK), then `changed`.
    template <class Axes>
    void AddXAxisScale(QMenu* graph, Axes& axes, const std::function<void()>& changed) {
        for (QAction* x : {graph->addAction(QStringLiteral("&X Axis Scale")),
                           AddTool(QStringLiteral("sbXscale"), QStringLiteral("X Scale"),
                                   QStringLiteral("X Axis Scale"))}) {
            connect(x, &QAction::triggered, this, [this, &axes, changed] {
                if (EditXAxis(axes.xAuto, axes.xMin, axes.xMax)) {
                    config::WriteSettings(session_.config, axes);
                    axes = config::ReadSettings<Axes>(session_.config);  // as stored
                }
                changed();
            });
        }
    }
    // Writes the window's view settings, with the result file kind.
    // The X axis dialog itself, for AddXAxisScale; true after OK.
    bool EditXAxis(bool& automatic, double& minimum, double& maximum);
    virtual void StoreView() = 0;
    // StoreView, then the view both spectra share (areas shown, grid).
    void StoreViews();
    // The result file kind into `view`. The stored place of the old floating table
    // (resultsLeft, resultsTop) is kept as read: the table lives in a dock now.
    template <class View>
    void StoreSaveKind(View& view) const {
        view.saveKind = saveKind_;
    }
    // The result file kind from `view`.
    template <class View>
    void ReadSaveKind(const View& view) {
        saveKind_ = view.saveKind;
    }
    // The base's apply step, then the shared view read back.
    void ReadOptions() override;
    // The three result files of both spectra; the kind chosen last is preselected.
    QString ResultFilter() const override;
    std::string ResultText() const override;
    int ResultFilterIndex() const override;
    void ResultFilterChosen(int filterIndex) override;
    // The frequency under the mouse, with the cursor line moved there; nullopt outside the
    // plot (the line is then hidden).
    std::optional<double> CursorAt(QMouseEvent* event);

    QCustomPlot* chart_ = nullptr;
    QCPTextElement* title_ = nullptr;
    ResultsGrid* grid_ = nullptr;
    QDockWidget* resultsDock_ = nullptr;
    std::unique_ptr<CursorLine> cursor_;
    ValuePanel* ratios_ = nullptr;
    ValuePanel* readout_ = nullptr;
    QWidget* cursorBox_ = nullptr;  // "Cursor Position" around the read-out
    QWidget* panel_ = nullptr;      // right of the chart: ratios, cursor read-out, own controls
    int saveKind_ = 1;              // the result file kind chosen last, 1..3
    TSmDlgForm* indexDialog_ = nullptr;
    config::SpectrumView shared_;

private:
    bool* showResults_ = nullptr;  // the window's results flag
    TAreaDlgForm* areaDialog_ = nullptr;
    TXscDlgForm* xDialog_ = nullptr;
};

}  // namespace mirel::app
