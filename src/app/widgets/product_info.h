#pragma once
// The program's names and version text: the window titles, the start panel, the About box
// and every printed page name the program by them.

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

}  // namespace mirel::app
