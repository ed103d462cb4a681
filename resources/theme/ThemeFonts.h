#pragma once

#include <QtCore/QStringList>

// The faces that the look is drawn with, as resources of kx_theme. Programs
// and test runners register them before the first QML page loads, so labels
// get "Roboto" and icons get "Material Icons" by family name.
namespace ThemeFonts {

// Resource paths of the Roboto faces followed by the icon font.
QStringList resourcePaths();

// Registers every face; returns false when one of them could not be loaded.
bool registerApplicationFonts();

} // namespace ThemeFonts
