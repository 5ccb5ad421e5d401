#pragma once
// Names of the common slots and option slots the code refers to.

namespace mirel::config::slot {

// Common slots.
inline constexpr int kShowSegments = 1;
inline constexpr int kCrossCursorHorizontal = 2;
inline constexpr int kYAxisMin = 3;
inline constexpr int kYAxisMax = 4;
inline constexpr int kSegmentLength = 5;
inline constexpr int kDecimalsBasic = 6;
inline constexpr int kDecimalsExtended = 7;
inline constexpr int kYAxisAuto = 8;
inline constexpr int kTimeDiagramGrid = 85;
inline constexpr int kBinAveraging = 100;
inline constexpr int kBinScale = 103;       // PU per count x 1,000,000
inline constexpr int kBinSampleTime = 104;  // s x 10000
inline constexpr int kInputFormat = 105;
inline constexpr int kFilterType = 106;
inline constexpr int kLowPassHz = 107;  // Hz x 100, as 108 to 110
inline constexpr int kBandLowHz = 108;
inline constexpr int kBandHighHz = 109;
inline constexpr int kHighPassHz = 110;
inline constexpr int kMoorColumn = 111;

// Option slots of the time diagram.
inline constexpr int kSeriesColour = 1;
inline constexpr int kPanelColour = 2;  // also the gradient end colour
inline constexpr int kBackWallColour = 3;
inline constexpr int kGridColour = 4;
inline constexpr int kAxisFontColour = 5;
inline constexpr int kTitleFontColour = 6;
inline constexpr int kMarker1Colour = 7;
inline constexpr int kMarker2Colour = 8;
inline constexpr int kCursorColour = 9;
inline constexpr int kBackWallTransparent = 10;
inline constexpr int kGradientVisible = 11;
inline constexpr int kSegmentLineColour = 18;
inline constexpr int kGradientDirection = 46;
inline constexpr int kWiderSeriesPen = 47;
inline constexpr int kGradientStartColour = 48;

}  // namespace mirel::config::slot
