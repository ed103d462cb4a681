import QtQuick
import qml

// The what-is-new pages of this release: none, so nothing is ever shown.
FeatureHighlights {
    version: "6.51"
}
