#pragma once
// The read-out panel beside the time diagram: cursor, markers, their difference, the
// time segment length and the shown time range, with colour swatches.

#include <QFrame>
#include <array>

#include "core/config/settings.h"

class QLabel;

namespace mirel::app {

class ReadoutPanel : public QFrame {
    Q_OBJECT
public:
    explicit ReadoutPanel(QWidget* parent = nullptr);

    QLabel* TempY = nullptr;  // cursor value
    QLabel* tempT = nullptr;  // cursor "T="
    QLabel* Marker1Y = nullptr;
    QLabel* Marker1Time = nullptr;
    QLabel* Marker2Y = nullptr;
    QLabel* Marker2Time = nullptr;
    QLabel* dY = nullptr;
    QLabel* DTime = nullptr;
    QLabel* TsegLabel = nullptr;
    QLabel* LTmin = nullptr;
    QLabel* LTmax = nullptr;

    // Swatch colours from the option set; the segment swatch only while segments show.
    void ApplyColours(const config::TimeDiagramLook& look, bool showSegments);
    // Marker and difference read-outs back to "0".
    void ClearMarkers();
    // The value rows' captions name the analysed channel's `unit` ("mmHg=", "dmmHg="); the
    // diagram sets them from the recording.
    void SetUnit(const QString& unit);

private:
    QFrame* marker1Swatch_ = nullptr;
    QFrame* marker2Swatch_ = nullptr;
    QFrame* diff1Swatch_ = nullptr;
    QFrame* diff2Swatch_ = nullptr;
    QFrame* cursorSwatch_ = nullptr;
    QFrame* segmentSwatch_ = nullptr;
    // The captions of the cursor's, the markers' and the difference's values.
    std::array<QLabel*, 4> yCaptions_{};
};

}  // namespace mirel::app
