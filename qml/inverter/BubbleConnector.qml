import QtQuick
import qml

// The half disc a bubble shows where a flow line meets it, hanging outside
// the bubble (drawn hanging down; the bubble rotates it to its side). Its
// masks hide the bubble's outline beneath it; the centre dot pulses with the
// flow.
Item {
    id: root

    property string backgroundColor: VStyle.devicePaneColor
    property real dotOpacity: 1

    width: 20
    height: 20

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: root.backgroundColor
        border.color: "white"
        border.width: 1
    }
    // Upper half, outline included, ending 1 above the centre line.
    Rectangle {
        width: 20
        height: 10
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.height / 2 - 1 - height
        color: root.backgroundColor
    }
    // Inside the outline down to 1 below the centre line, so that only the
    // lower half of the outline stays.
    Rectangle {
        width: 18
        height: 10
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.height / 2 + 1 - height
        color: root.backgroundColor
    }
    Rectangle {
        objectName: "dotRing"
        width: root.width / 2
        height: width
        radius: width / 2
        anchors.centerIn: parent
        color: "transparent"
        border.color: "white"
        border.width: 1
    }
    // Fed with the phase the dot fades in over a pass, with minus the phase
    // it fades out; 0 keeps it opaque.
    Rectangle {
        objectName: "dot"
        width: root.width / 2
        height: width
        radius: width / 2
        anchors.centerIn: parent
        color: "white"
        opacity: root.dotOpacity > 0 ? root.dotOpacity : 1 + root.dotOpacity
    }
}
