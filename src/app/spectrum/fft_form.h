#pragma once
// The FFT spectrum window: the spectrum of a power-of-two block of the analysis range as
// bars and/or a line, the smoothed curve, the band areas and their table, the ratios, and
// the three result files.

#include <memory>

#include "app/spectrum/spectrum_form.h"
#include "app/widgets/bar_line_choice.h"
#include "core/spectrum/fft_spectrum.h"

class QComboBox;
class QSpinBox;

namespace mirel::app {

class FftChart;
class TYScSpectForm;

class TFFTAnForm : public TSpectrumForm {
    Q_OBJECT
public:
    TFFTAnForm(WindowContext& context, QWidget* parent = nullptr);
    ~TFFTAnForm() override;

    void ReadOptions() override;
    reports::Report BuildReport() const override;
    void DrawSpectrum() override;
    void YAxisScaleClick();
    void SetIndexClick();
    void ChartMouseMove(QMouseEvent* event);

    const spectrum::FftRun& Run() const { return run_; }
    const config::FftSettings& Settings() const { return settings_; }
    // The view state the controls edit; a redraw applies it.
    config::FftSettings& EditSettings() { return settings_; }

protected:
    std::optional<std::string> ResultTextOfKind(int filterIndex) const override;
    void ResultSaved() override;
    void StoreView() override;

private:
    void BuildControls();
    void MirrorControls();

    spectrum::FftRun run_;
    config::FftSettings settings_;
    config::FftView view_;
    config::FftAxes axes_;
    std::unique_ptr<FftChart> plot_;
    std::array<QAction*, 3> kindButtons_{}, kindItems_{};
    std::array<QAction*, spectrum::kWindowCount> windowItems_{};
    std::array<QAction*, 2> scaleItems_{}, logTypeItems_{};
    std::array<QAction*, 4> spanItems_{};
    std::unique_ptr<BarLineChoice> showChoice_;  // Show: Bar, Line, Both, None
    std::array<QAction*, 2> sourceItems_{};
    QMenu* logTypeMenu_ = nullptr;
    QMenu* logSpanMenu_ = nullptr;
    QAction* yScaleButton_ = nullptr;
    QAction* yScaleItem_ = nullptr;
    QAction* gridItem_ = nullptr;
    QComboBox* windowCombo_ = nullptr;
    QComboBox* sourceCombo_ = nullptr;
    QSpinBox* smoothSpin_ = nullptr;
    TYScSpectForm* yDialog_ = nullptr;
};

}  // namespace mirel::app
