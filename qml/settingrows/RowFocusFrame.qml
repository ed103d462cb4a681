import QtQuick
import QtQuick.Controls.Material
import qml

// The mark of the row that holds the keys, drawn over the row as the style
// draws a focused list row. The row itself takes Tab and its Space/Return.
Rectangle {
    objectName: "focusFrame"
    anchors.fill: parent
    z: 2
    visible: parent !== null && parent.activeFocus
    color: Material.rippleColor
    border.width: 2
    // The accent: the primary colour of the dark theme is the rows' own.
    border.color: VStyle.tamseloAccentColor
}
