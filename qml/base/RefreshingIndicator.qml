import QtQuick
import QtQuick.Controls.Material
import Qt5Compat.GraphicalEffects
import qml

// A white round badge with a spinner that can grow from nothing.
Rectangle {
    id: root

    property bool run: false
    property real showScale: 0

    width: run ? 48 : 48 * showScale
    height: width
    radius: width / 2

    layer.enabled: true
    layer.effect: DropShadow {
        transparentBorder: true
        horizontalOffset: 0
        verticalOffset: 2
        radius: 8
        samples: 17
        color: Material.color(Material.Grey)
    }

    VBusyIndicator {
        anchors.centerIn: parent
        width: parent.width * 0.9
        height: implicitHeight
        Material.accent: Material.Orange
        // While the badge fades the spinner is let go.
        running: root.run && root.opacity === 1
    }
}
