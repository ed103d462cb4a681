import QtQuick
import qml

// One value row of a history day column: a fixed line, never wrapped or
// shortened, so that it stands beside its caption.
VLabel {
    height: 16
    lineHeight: 16
    lineHeightMode: Text.FixedHeight
    verticalAlignment: Text.AlignVCenter
    font.pixelSize: 12
    color: VStyle.titleTextColor
}
