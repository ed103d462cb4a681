import QtQuick
import QtQuick.Shapes
import qml

// The four corner marks of a viewfinder over a camera picture. Its holder
// gives it size and place; the marks follow the size at once.
Item {
    id: root

    property color color: VStyle.backgroundPrimaryColor
    property int strokeWidth: 4
    property int cornerLength: 25
    property int margin: 16

    readonly property real _m: margin
    readonly property real _l: cornerLength

    Shape {
        anchors.fill: parent

        ShapePath {
            strokeColor: root.color
            strokeWidth: root.strokeWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.MiterJoin

            // Top left.
            startX: root._m
            startY: root._m + root._l
            PathLine { x: root._m; y: root._m }
            PathLine { x: root._m + root._l; y: root._m }
            // Top right.
            PathMove { x: root.width - root._m - root._l; y: root._m }
            PathLine { x: root.width - root._m; y: root._m }
            PathLine { x: root.width - root._m; y: root._m + root._l }
            // Bottom right.
            PathMove { x: root.width - root._m; y: root.height - root._m - root._l }
            PathLine { x: root.width - root._m; y: root.height - root._m }
            PathLine { x: root.width - root._m - root._l; y: root.height - root._m }
            // Bottom left.
            PathMove { x: root._m + root._l; y: root.height - root._m }
            PathLine { x: root._m; y: root.height - root._m }
            PathLine { x: root._m; y: root.height - root._m - root._l }
        }
    }
}
