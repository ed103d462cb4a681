#pragma once

#include <QtCore/QStringList>

// The faces that the look is drawn with, as resources of kx_theme. Programs
// and test runners register them before the first QML page loads, so labels
// get "Roboto" and icons get "Material Icons" by family name.
namespace ThemeFonts {

// The program registers what its first page draws with before that page is
// made, and the other faces once the page is on screen.
enum class Faces {
    FirstPage, // regular, medium and bold text, and the icons
    Others,    // every other weight and the italics
    All
};

// Resource paths of the Roboto faces followed by the icon font.
QStringList resourcePaths(Faces faces = Faces::All);

// Registers the faces; returns false when one of them could not be loaded.
bool registerApplicationFonts(Faces faces = Faces::All);

// Reads the system's font configuration and font list, the larger part of
// what the first registration or text costs. Thread-safe, and needs no
// application object: the window run calls it on a worker at start.
void readSystemFontConfiguration();

} // namespace ThemeFonts
