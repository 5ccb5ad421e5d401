#pragma once
// The table of analysis windows: the app's half of the table of analyses. Each row joins
// an analysis's menu entry, precondition and refusal from the core table to the factory
// of its window; the main window and every analysis window's switch bar read it.

#include <optional>
#include <span>
#include <string>

#include "app/analysis/window_context.h"

class QWidget;

namespace mirel::app {

class TAnalysisForm;

struct AnalysisWindowRow {
    AnalysisKind kind;
    analysis::MenuEntry menu;
    // Builds the window.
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
inline constexpr AnalysisWindowRow kTimeDiagramRow{
    AnalysisKind::kTimeDiagram,
    {"imeDiagram1", "Time Diagram", "sbTD", "Time", "Time Diagram"},
    nullptr};

}  // namespace mirel::app
