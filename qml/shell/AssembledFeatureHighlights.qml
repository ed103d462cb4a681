import QtQuick
import qml

// The what-is-new pages of this release: none, so nothing is ever shown.
// The release is the program's own version, without its "v".
FeatureHighlights {
    version: String(AppVersion).replace(/^v/, "")
}
