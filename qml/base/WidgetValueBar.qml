import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml

// A bar gauge at most 250 wide with a percentage scale below it; red once
// the value passes the maximum.
Item {
    id: root

    property ZUdiItem item: _ownItem
    property alias bind: _ownItem.bind
    property alias value: _ownItem.value
    property alias min: _ownItem.min
    property alias max: _ownItem.max
    property alias decimals: _ownItem.decimals
    property alias unit: _ownItem.unit
    property alias color: valueBar.color
    property real markerStep: 25
    property real markerValueStep: 50
    property bool showMarkers: false

    // Without a usable maximum or value the bar stays empty.
    readonly property real _fraction: {
        var v = Number(_ownItem.value)
        var full = _ownItem.max
        if (_ownItem.value === undefined || _ownItem.value === null || !isFinite(v)
                || !(full > 0))
            return 0
        return Math.min(Math.max(_ownItem.min, v / full), 1)
    }
    // A step of 0 or less would ask the scale for endless marks.
    readonly property int _markCount: markerStep > 0 && isFinite(_ownItem.max / markerStep)
                                      ? Math.max(1, Math.floor(_ownItem.max / markerStep + 1)) : 1

    ZUdiItem {
        id: _ownItem
    }

    Item {
        id: bar
        width: Math.min(root.width, 250)
        height: 12
        clip: true

        Rectangle {
            id: barMiddle
            width: parent.width
            height: 3
            color: "#275c8e"
            anchors.bottom: parent.bottom
        }

        Rectangle {
            id: valueBar
            objectName: "valueBar"
            x: 3
            height: 8
            width: bar.width * root._fraction
            color: Number(_ownItem.value) > _ownItem.max ? Material.color(Material.Red) : "white"
            anchors.bottom: barMiddle.top

            Behavior on width {
                NumberAnimation {
                    duration: 600
                    easing.type: Easing.InOutQuad
                }
            }
            Behavior on color {
                ColorAnimation {
                    duration: 600
                }
            }
        }

        Rectangle {
            id: barStart
            width: 3
            height: 8
            radius: 3
            color: "#275c8e"
        }

        Rectangle {
            width: 3
            height: 8
            radius: 3
            color: "#275c8e"
            anchors.right: barMiddle.right
            anchors.top: parent.top
        }
    }

    Item {
        id: _scale
        anchors.left: bar.left
        anchors.top: bar.bottom
        width: bar.width - 3

        Repeater {
            id: repeater
            objectName: "repeater"
            model: root._markCount

            Rectangle {
                id: mark
                readonly property real scaleValue: index * root.markerStep
                readonly property bool labelled: root.markerValueStep !== 0
                                                 && scaleValue % root.markerValueStep === 0
                readonly property bool isLong: labelled || index === repeater.count - 1

                x: repeater.count > 1 ? index * _scale.width / (repeater.count - 1) : 0
                y: -height / 2
                width: 3
                height: isLong ? 10 : 5
                radius: 3
                color: "#275c8e"

                VLabel {
                    visible: mark.labelled
                    text: mark.scaleValue + "%"
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: VStyle.titleTextColor
                    anchors.top: parent.bottom
                    anchors.horizontalCenter: parent.horizontalCenter
                }
            }
        }
    }
}
