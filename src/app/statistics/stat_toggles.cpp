/*
 * Builds the two view toggles that both windows share, fixing their captions and letting each
 * window supply its own names and menu items.
 */
#include "app/statistics/stat_toggles.h"

namespace mirel::app {

ViewToggle SourceToggle(const char* name, const char* item, bool* flag, QCPLayerable* source) {
    return {name, "Source", "Time Diagram", item, flag, {source}};
}

ViewToggle SegmentLinesToggle(const char* item, bool* flag, QCPLayerable* lines) {
    return {"sbShowSeg", "Lines", "Show Time Segments", item, flag, {lines}};
}

}  // namespace mirel::app
