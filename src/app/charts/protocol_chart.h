#pragma once
// The Protocol Response chart: the analysed channel's moving mean over the range with the
// extremes of its samples around it, the phases tinted and named, the baseline, plateau and
// maximum as bands at their levels, the peaks and nadirs as labelled dots and, for
// iontophoresis, the dose-response curve (peak against cumulative charge) below. The window
// draws it on screen and the report on paper, both from the run.

#include <QColor>
#include <QString>
#include <vector>

#include "app/widgets/excluded_bands.h"
#include "core/config/settings.h"
#include "core/response/protocol_run.h"

class QCustomPlot;
class QCPAbstractItem;
class QCPAxisRect;
class QCPGraph;
class QCPTextElement;

namespace mirel::app {

class ProtocolChart {
public:
    // Adds the series to `plot` (which owns them); `title` is its title element.
    ProtocolChart(QCustomPlot& plot, QCPTextElement& title);

    // The time diagram's look: its colours and signal pen.
    void ApplyLook(const config::TimeDiagramLook& look);
    void Draw(const response::ProtocolRun& run);

private:
    // A tinted stretch from t0 to t1 with `label` at its top, or a level band when `level`
    // is finite (a line at the level across the stretch).
    void AddStretch(double t0, double t1, const QColor& colour, const QString& label, double level);
    void AddDot(double t, double v, const QString& label);
    void ShowDoseResponse(const std::vector<protocol::PulseMeasures>& pulses,
                          const std::string& unit);

    QCustomPlot& plot_;
    QCPTextElement& title_;
    QCPGraph* low_ = nullptr;
    QCPGraph* high_ = nullptr;
    QCPGraph* signal_ = nullptr;
    QCPGraph* dots_ = nullptr;
    QCPAxisRect* doses_ = nullptr;
    QCPGraph* doseCurve_ = nullptr;
    std::vector<QCPAbstractItem*> items_;  // the stretches and labels of the last run
    ExcludedBands excluded_{plot_};
};

}  // namespace mirel::app
