#pragma once
// The host operations an analysis window calls.

#include <span>

#include "core/analysis/analyses.h"

class QPrinter;

namespace mirel::app {

struct AnalysisWindowRow;

using analysis::AnalysisKind;

// The main window as an analysis window sees it.
class AnalysisHost {
public:
    virtual ~AnalysisHost() = default;
    // Back to the time diagram (the analysis window is released).
    virtual void Timedomainplot1Click() = 0;
    // Switch to another analysis (the calling window is released).
    virtual void SwitchTo(AnalysisKind kind) = 0;
    // Makes channel k the analysed one and runs the calling window's analysis again on it (the
    // calling window is released); when that analysis refuses the channel, the channel
    // analysed before comes back and the calling window stays.
    virtual void SwitchChannel(int k) = 0;
    // Open from an analysis window: the open dialog, then the time diagram.
    virtual void OpenRecording() = 0;
    virtual void ExitProgram() = 0;
    virtual void ShowHelp() = 0;
    virtual void ShowAbout() = 0;
    // The program's printer: its choice and set-up last while the program runs.
    virtual QPrinter& Printer() = 0;
    // The preferences dialog on `page`; true after OK (the Custom set is then current).
    virtual bool EditPreferences(int page) = 0;
    // The analysis windows in menu order, for the switch bar.
    virtual std::span<const AnalysisWindowRow> Windows() const = 0;
};

}  // namespace mirel::app
