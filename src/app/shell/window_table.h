#pragma once
// The table of analysis windows: the app's half of the table of analyses, in menu order.
// The main window builds its Analyse menu and switch buttons from it and hands it to every
// analysis window for its switch bar.

#include <span>

#include "app/analysis/window_row.h"

namespace mirel::app {

// The analyses in menu order (the time diagram is not among them).
std::span<const AnalysisWindowRow> AnalysisWindows();
// The row of `kind`, or nullptr for the time diagram.
const AnalysisWindowRow* AnalysisWindow(AnalysisKind kind);

}  // namespace mirel::app
