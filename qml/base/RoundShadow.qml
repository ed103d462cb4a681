import QtQuick
import Qt5Compat.GraphicalEffects

// A soft shadow under a round parent (a floating button, a badge). The glow's
// shader ships compiled; a blurred drop shadow builds and compiles its shader
// at run time, which the first frame of the device list had to wait for.
RectangularGlow {
    property real offsetY: 4

    z: -1
    anchors.fill: parent
    anchors.topMargin: offsetY
    anchors.bottomMargin: -offsetY
    glowRadius: 8
    spread: 0.1
    color: "#60000000"
    cornerRadius: parent ? parent.radius + glowRadius : glowRadius
}
