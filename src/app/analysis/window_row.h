#pragma once
// A row of the table of windows as the menus and switch bars read it: the analysis's menu
// entry, precondition and refusal from the core table joined to the factory of its window.
// The table itself belongs to the main window (app/shell/window_table.h).

#include <optional>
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
    // The page of the preferences dialog that holds the window's look.
    int preferencePage = 1;
    // Whether the switch button is enabled for the recording (nullptr: always). The menu
    // item stays usable either way.
    bool (*buttonEnabled)(const model::Recording& rec) = nullptr;
    // Why the window cannot open on the recording, asked from the time diagram or from
    // another analysis window (nullptr or no text: it can).
    std::optional<std::string> (*refusal)(const model::Recording& rec,
                                          bool fromAnalysisWindow) = nullptr;
};

// The time diagram's entry in the menus and switch bars.
inline constexpr AnalysisWindowRow kTimeDiagramRow{
    AnalysisKind::kTimeDiagram,
    {"TimeDiagramItem", "Time Diagram", "sbTD", "Time", "Time Diagram"},
    nullptr,
    1};

}  // namespace mirel::app
