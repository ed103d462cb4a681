import QtQuick
import qml

// A frame around a control while it has the keyboard's focus, where the
// style's own hint (a faint ripple) is lost on the page's colours.
Rectangle {
    // The control framed; its parent by default.
    property Item control: parent

    anchors.fill: parent
    anchors.margins: -1
    color: "transparent"
    radius: 4
    border.width: 2
    border.color: VStyle.normalTextColor
    visible: control !== null && control.visualFocus === true
}
