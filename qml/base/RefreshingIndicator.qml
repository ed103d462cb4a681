import QtQuick
import QtQuick.Controls.Material
import qml

// A white round badge with a spinner that can grow from nothing.
Rectangle {
    id: root

    property bool run: false
    property real showScale: 0

    width: run ? 48 : 48 * showScale
    height: width
    radius: width / 2

    VBusyIndicator {
        anchors.centerIn: parent
        width: parent.width * 0.9
        height: implicitHeight
        Material.accent: Material.Orange
        // While the badge fades the spinner is let go.
        running: root.run && root.opacity === 1
    }

    RoundShadow {
        offsetY: 2
        color: Material.color(Material.Grey)
    }
}
