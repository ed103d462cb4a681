import QtQuick
import qml

// A rounded, outlined value label of an energy-flow overview, with an
// optional icon, up to four connectors where flow lines meet it, and a
// column of secondary values that a click shows or hides.
Item {
    id: root

    property string text: ""
    property url icon: ""
    property bool showLeftConnector: false
    property bool showTopConnector: false
    property bool showRightConnector: false
    property bool showBottomConnector: false
    property alias leftDotOpacity: leftConnector.dotOpacity
    property alias topDotOpacity: topConnector.dotOpacity
    property alias rightDotOpacity: rightConnector.dotOpacity
    property alias bottomDotOpacity: bottomConnector.dotOpacity
    property var subTextArray: []
    property bool showSubTexts: false

    readonly property real _iconWidth: 23
    readonly property real _radius: 5
    readonly property bool _hasIcon: icon.toString() !== ""

    width: 100
    height: 30

    Rectangle {
        anchors.fill: parent
        radius: root._radius
        color: "transparent"
        border.color: "white"
        border.width: 1
    }

    // With a left connector the icon moves to the right end, out of the way
    // of the line that comes in from the left.
    Item {
        objectName: "iconBlock"
        visible: root._hasIcon
        width: root._iconWidth
        height: root.height
        x: root.showLeftConnector ? root.width - 1 - width : 0

        Rectangle {
            anchors.fill: parent
            radius: root._radius
            color: "white"
        }
        // Squares the block off on its inner side.
        Rectangle {
            width: 5
            height: parent.height
            x: root.showLeftConnector ? -1 : parent.width - width + 1
            color: "white"
        }
        Rectangle {
            width: root._iconWidth * 0.9
            height: width
            radius: width / 2
            anchors.centerIn: parent
            color: VStyle.devicePageBackgroundColor

            Image {
                anchors.centerIn: parent
                width: parent.width * 0.7
                height: width
                sourceSize.width: width
                fillMode: Image.PreserveAspectFit
                source: root.icon
            }
        }
    }

    Column {
        objectName: "subTexts"
        y: root.height + 4
        width: root.width
        spacing: 4
        visible: root.showSubTexts

        Repeater {
            model: root.subTextArray
            delegate: Rectangle {
                required property var modelData
                visible: modelData !== undefined && modelData !== null && String(modelData) !== ""
                width: root.width - root._iconWidth
                x: root.showLeftConnector ? 0 : root._iconWidth
                height: root.height
                radius: root._radius
                color: "transparent"
                border.color: "white"
                border.width: 1

                VLabel {
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    color: VStyle.titleTextColor
                    font.pixelSize: 14
                    text: parent.modelData === undefined || parent.modelData === null ? "" : String(parent.modelData)
                }
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.showSubTexts = !root.showSubTexts
    }

    BubbleConnector {
        id: leftConnector
        objectName: "leftConnector"
        visible: root.showLeftConnector
        x: -width / 2
        y: (root.height - height) / 2
        rotation: 90
    }
    BubbleConnector {
        id: topConnector
        objectName: "topConnector"
        visible: root.showTopConnector
        x: (root.width - width) / 2
        y: -height / 2
        rotation: 180
    }
    BubbleConnector {
        id: rightConnector
        objectName: "rightConnector"
        visible: root.showRightConnector
        x: root.width - width / 2
        y: (root.height - height) / 2
        rotation: -90
    }
    BubbleConnector {
        id: bottomConnector
        objectName: "bottomConnector"
        visible: root.showBottomConnector
        x: (root.width - width) / 2
        y: root.height - height / 2
        rotation: 0
    }

    VLabel {
        objectName: "mainText"
        x: root._hasIcon && !root.showLeftConnector ? root._iconWidth + 8 : 10
        anchors.verticalCenter: parent.verticalCenter
        color: VStyle.titleTextColor
        font.pixelSize: 16
        text: root.text
    }
}
