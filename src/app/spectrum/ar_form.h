#pragma once
// The autoregressive spectrum window: Burg's model of the analysis range on a grid of
// 0.0002 Hz steps, the band areas and their table, the ratios, the model order, and the
// three result files.

#include "app/spectrum/spectrum_form.h"
#include "core/spectrum/ar_spectrum.h"

class QCheckBox;
class QSpinBox;

namespace mirel::app {

class ArChart;
class TYScARForm;

class TARAnForm : public TSpectrumForm {
    Q_OBJECT
public:
    TARAnForm(WindowContext& context, QWidget* parent = nullptr);
    ~TARAnForm() override;

    void ReadOptions() override;
    reports::Report BuildReport() const override;
    void DrawSpectrum() override;
    void YAxisScaleClick();
    void SetOrderClick();  // the model order dialog
    void CheckYAutoClick(bool automatic);
    void ChartMouseMove(QMouseEvent* event);

    const spectrum::ArRun& Run() const { return run_; }
    QSpinBox* OrderSpin() const { return orderSpin_; }

protected:
    std::optional<std::string> ResultTextOfKind(int filterIndex) const override;
    void StoreView() override;

private:
    spectrum::ArRun run_;
    config::ArSettings settings_;
    config::ArView view_;
    config::ArAxes axes_;
    std::unique_ptr<ArChart> plot_;
    QSpinBox* orderSpin_ = nullptr;
    QCheckBox* yAuto_ = nullptr;
    TYScARForm* yDialog_ = nullptr;
};

}  // namespace mirel::app
