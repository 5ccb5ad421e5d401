#include "app/preferences/preference_pages.h"

namespace mirel::app {

namespace {

using K = PreferenceKind;

constexpr PreferenceControl kControls[] = {
    // Time diagram
    {1, "&Plot", "td.series_colour", K::kColour},
    {1, "Pa&nel", "td.panel_colour", K::kColour},
    {1, "Plot&Back", "td.back_wall_colour", K::kColour},
    {1, "&Grid", "td.grid_colour", K::kColour},
    {1, "&Axis", "td.axis_font_colour", K::kColour},
    {1, "Marker1", "td.marker1_colour", K::kColour},
    {1, "Marker2", "td.marker2_colour", K::kColour},
    {1, "&Cursor", "td.cursor_colour", K::kColour},
    {1, "Segment", "td.segment_line_colour", K::kColour},
    {1, "End Color", "td.gradient_start_colour", K::kColour},
    {1, "No B&ack", "td.back_wall_transparent", K::kCheck},
    {1, "Gradient &Visible", "td.gradient_visible", K::kCheck},
    {1, "Direction:", "td.gradient_direction", K::kDirection},
    {1, "Wider Pen", "td.wide_series_pen", K::kCheck},
    // Statistics
    {2, "Panel", "stat.window_colour", K::kColour},
    {2, "Subtitles Back", "stat.panel_colour", K::kColour},
    {2, "Title", "stat.title_colour", K::kColour},
    {2, "Results", "stat.results_colour", K::kColour},
    // Segmented statistics
    {3, "Plot&Back", "segstat.back_wall_colour", K::kColour},
    {3, "Pa&nel", "segstat.panel_colour", K::kColour},
    {3, "End Color", "segstat.gradient_start_colour", K::kColour},
    {3, "m", "segstat.mean_colour", K::kColour},
    {3, "m + std", "segstat.mean_plus_sd_colour", K::kColour},
    {3, "m +/- std", "segstat.mean_sd_colour", K::kColour},
    {3, "Time D.", "segstat.source_colour", K::kColour},
    {3, "Segment", "segstat.segment_line_colour", K::kColour},
    {3, "&Cursor", "segstat.cursor_colour", K::kColour},
    {3, "&Grid", "segstat.grid_colour", K::kColour},
    {3, "&Axis", "segstat.axis_font_colour", K::kColour},
    {3, "&Title", "segstat.title_font_colour", K::kColour},
    {3, "&std", "segstat.sd_colour", K::kColour},
    {3, "Direction:", "segstat.gradient_direction", K::kDirection},
    {3, "No B&ack", "segstat.back_wall_transparent", K::kCheck},
    {3, "Gradient &Visible", "segstat.gradient_visible", K::kCheck},
    {3, "Wider Lines", "segstat.wide_lines", K::kCheck},
    // Histogram
    {5, "Plot&Back", "hist.back_wall_colour", K::kColour},
    {5, "Pa&nel", "hist.panel_colour", K::kColour},
    {5, "End Color", "hist.gradient_start_colour", K::kColour},
    {5, "Bar Plot", "hist.bar_colour", K::kColour},
    {5, "Line Plot", "hist.line_colour", K::kColour},
    {5, "Gauss", "hist.gauss_colour", K::kColour},
    {5, "Stat.", "hist.marker_label_colour", K::kColour},
    {5, "&Cursor", "hist.cursor_colour", K::kColour},
    {5, "&Grid", "hist.grid_colour", K::kColour},
    {5, "&Axis", "hist.axis_font_colour", K::kColour},
    {5, "&Title", "hist.title_font_colour", K::kColour},
    {5, "Direction:", "hist.gradient_direction", K::kDirection},
    {5, "No B&ack", "hist.back_wall_transparent", K::kCheck},
    {5, "Gradient &Visible", "hist.gradient_visible", K::kCheck},
    {5, "Wider Plot Line", "hist.wide_line", K::kCheck},
    {5, "Rect. Gradient", "hist.bar_gradient", K::kCheck},
    {5, "Stairs", "hist.stairs", K::kCheck},
    {5, "Wider Gauss Line", "hist.wide_gauss", K::kCheck},
    {5, "Pattern:", "hist.bar_pattern", K::kPattern},
    // FFT
    {6, "Line Plot", "fft.line_colour", K::kColour},
    {6, "Pa&nel", "fft.panel_colour", K::kColour},
    {6, "Plot&Back", "fft.back_wall_colour", K::kColour},
    {6, "&Grid", "fft.grid_colour", K::kColour},
    {6, "&Axis", "fft.axis_font_colour", K::kColour},
    {6, "&Title", "fft.title_font_colour", K::kColour},
    {6, "&Cursor", "fft.cursor_colour", K::kColour},
    {6, "End Color", "fft.gradient_start_colour", K::kColour},
    {6, "Bar Plot", "fft.bar_colour", K::kColour},
    {6, "ULF", "fft.ulf_colour", K::kColour},
    {6, "VLF", "fft.vlf_colour", K::kColour},
    {6, " LF", "fft.lf_colour", K::kColour},
    {6, " HF", "fft.hf_colour", K::kColour},
    {6, "VHF", "fft.vhf_colour", K::kColour},
    {6, "Foot", "fft.foot_font_colour", K::kColour},
    {6, "Smooth", "fft.smooth_colour", K::kColour},
    {6, "No B&ack", "fft.back_wall_transparent", K::kCheck},
    {6, "Gradient &Visible", "fft.gradient_visible", K::kCheck},
    {6, "Wider Plot Line", "fft.wide_line", K::kCheck},
    {6, "Wider Smooth Line", "fft.wide_smooth_line", K::kCheck},
    {6, "Direction:", "fft.gradient_direction", K::kDirection},
    {6, "ULF pattern:", "fft.ulf_pattern", K::kPattern},
    {6, "VLF pattern:", "fft.vlf_pattern", K::kPattern},
    {6, " LF pattern:", "fft.lf_pattern", K::kPattern},
    {6, " HF pattern:", "fft.hf_pattern", K::kPattern},
    {6, "VHF pattern:", "fft.vhf_pattern", K::kPattern},
    // Trend
    {7, "Plot&Back", "trend.back_wall_colour", K::kColour},
    {7, "Pa&nel", "trend.panel_colour", K::kColour},
    {7, "End Color", "trend.gradient_start_colour", K::kColour},
    {7, "Trend", "trend.whole_colour", K::kColour},
    {7, "Sg. Trend", "trend.segmented_colour", K::kColour},
    {7, "Time D.", "trend.source_colour", K::kColour},
    {7, "Segment", "trend.segment_line_colour", K::kColour},
    {7, "&Cursor", "trend.cursor_colour", K::kColour},
    {7, "&Grid", "trend.grid_colour", K::kColour},
    {7, "&Axis", "trend.axis_font_colour", K::kColour},
    {7, "&Title", "trend.title_font_colour", K::kColour},
    {7, "Zoomed", "trend.zoomed_colour", K::kColour},
    {7, "Direction:", "trend.gradient_direction", K::kDirection},
    {7, "No B&ack", "trend.back_wall_transparent", K::kCheck},
    {7, "Gradient &Visible", "trend.gradient_visible", K::kCheck},
    {7, "Wider Plot Line", "trend.wide_lines", K::kCheck},
    // AR spectrum
    {8, "Line Plot", "ar.line_colour", K::kColour},
    {8, "Foot", "ar.foot_font_colour", K::kColour},
    {8, "ULF", "ar.ulf_colour", K::kColour},
    {8, "VLF", "ar.vlf_colour", K::kColour},
    {8, " LF", "ar.lf_colour", K::kColour},
    {8, " HF", "ar.hf_colour", K::kColour},
    {8, "VHF", "ar.vhf_colour", K::kColour},
    {8, "&Cursor", "ar.cursor_colour", K::kColour},
    {8, "&Grid", "ar.grid_colour", K::kColour},
    {8, "&Axis", "ar.axis_font_colour", K::kColour},
    {8, "Plot&Back", "ar.back_wall_colour", K::kColour},
    {8, "Pa&nel", "ar.panel_colour", K::kColour},
    {8, "End Color", "ar.gradient_start_colour", K::kColour},
    {8, "No B&ack", "ar.back_wall_transparent", K::kCheck},
    {8, "Gradient &Visible", "ar.gradient_visible", K::kCheck},
    {8, "Wider Plot Line", "ar.wide_line", K::kCheck},
    {8, "Direction:", "ar.gradient_direction", K::kDirection},
    {8, "ULF pattern:", "ar.ulf_pattern", K::kPattern},
    {8, "VLF pattern:", "ar.vlf_pattern", K::kPattern},
    {8, " LF pattern:", "ar.lf_pattern", K::kPattern},
    {8, " HF pattern:", "ar.hf_pattern", K::kPattern},
    {8, "VHF pattern:", "ar.vhf_pattern", K::kPattern},
};

}  // namespace

std::span<const PreferenceControl> PreferenceControls() {
    return kControls;
}

const char* PreferencePageCaption(int page) {
    static constexpr const char* kCaptions[] = {
        "",          "Time Diagram", "Statistics", "Segmented Statistics", "System",
        "Histogram", "FFT",          "Trend",      "AR Spectrum"};
    return page >= 1 && page <= 8 ? kCaptions[page] : "";
}

}  // namespace mirel::app
