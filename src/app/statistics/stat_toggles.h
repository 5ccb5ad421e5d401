#pragma once
// The view toggles the segmented statistics and the trend windows share: the source signal
// and the time segment lines. Each window keeps its own object names and mnemonics.

#include "app/analysis/analysis_form.h"

namespace mirel::app {

// "Source" / "Time Diagram": the analysed signal under the window's own series.
ViewToggle SourceToggle(const char* name, const char* item, bool* flag, QCPLayerable* source);
// "Lines" / "Show Time Segments": the segment grid's lines.
ViewToggle SegmentLinesToggle(const char* item, bool* flag, QCPLayerable* lines);

}  // namespace mirel::app
