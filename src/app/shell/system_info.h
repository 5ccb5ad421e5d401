#pragma once
// Texts about the program and the computer shown on the start panel and in the About box.

#include <QString>

namespace mirel::app {

inline constexpr const char* kProductName = "Mirel(5)";
inline constexpr const char* kProductTitle = "Mirel5 Laser-Doppler Perfusion Analysis";
inline constexpr const char* kApplicationTitle = "Mirel5";
inline constexpr const char* kMakerLogo = "pulsoria";

// "Ver. " and the version up to its last "." (5.0.1.7 gives "Ver. 5.0.1"), or
// "No version information found" for an empty version.
QString VersionText(const QString& fileVersion);
// The version text of this build.
QString BuildVersionText();

// "Physical memory available: 16,318,012 kB" (the total physical memory).
QString PhysicalMemoryLine();
// "Memory in Use:" and the system's memory load, "23 %".
QString MemoryLoadText();

}  // namespace mirel::app
