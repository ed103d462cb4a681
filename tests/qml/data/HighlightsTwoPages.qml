import QtQuick
import qml

// A highlights set of a later release, loaded into the window's highlights
// loader the way the program loads its own.
FeatureHighlights {
    version: "6.60"

    Item {}
    Item {}
}
