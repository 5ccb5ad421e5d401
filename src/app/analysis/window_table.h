#pragma once
// The table of analysis windows: one row per analysis the Analyse menu and the switch
// buttons list, read by the main window and by every analysis window's switch bar. A new
// analysis window is one row here plus its class.

#include <optional>
#include <span>
#include <string>

#include "app/analysis/window_context.h"

class QWidget;

namespace mirel::app {

class TAnalysisForm;

struct AnalysisWindowRow {
    AnalysisKind kind;
    const char* itemName;       // the Analyse menu item's object name
    const char* itemCaption;    // its caption
    const char* buttonName;     // the switch button's object name
    const char* buttonCaption;  // its short caption
    const char* hint;           // its tooltip
    // Builds the window; nullptr while the window is not part of the program yet (its
    // menu item and button then stay disabled).
    TAnalysisForm* (*create)(WindowContext& context, QWidget* parent);
    // Whether the switch button is enabled for the recording (nullptr: always). The menu
    // item stays usable either way.
    bool (*buttonEnabled)(const model::Recording& rec) = nullptr;
    // Why the window cannot open on the recording, asked from the time diagram or from
    // another analysis window (nullptr or no text: it can).
    std::optional<std::string> (*refusal)(const model::Recording& rec,
                                          bool fromAnalysisWindow) = nullptr;
};

// The analyses in menu order (the time diagram is not among them).
std::span<const AnalysisWindowRow> AnalysisWindows();
// The row of `kind`, or nullptr for the time diagram.
const AnalysisWindowRow* AnalysisWindow(AnalysisKind kind);

// The time diagram's entry in the menus and switch bars.
inline constexpr AnalysisWindowRow kTimeDiagramRow{AnalysisKind::kTimeDiagram,
                                                   "imeDiagram1",
                                                   "Time Diagram",
                                                   "sbTD",
                                                   "Time",
                                                   "Time Diagram",
                                                   nullptr};

}  // namespace mirel::app
