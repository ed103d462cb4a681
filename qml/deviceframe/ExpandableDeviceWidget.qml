import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml

// The headline panel at the top of a product page's live pane. The live-data
// list below drives it: pushing the list up moves the widget up (clipped by
// the pane) until only a slim bar with the one-line value is left; the end
// of the drag snaps it fully open or fully closed. Its state lives only in y.
// Items declared directly inside it lie above all of its own parts.
Pane {
    id: root

    property real maxHeight: 0
    property real minHeight: 0
    property real minY: minHeight - maxHeight
    readonly property bool isExpanded: y === 0
    property bool isContractable: true
    property bool animateY: false
    property string description: ""
    property string icon: ""
    property bool showSeparator: true
    property bool showDescriptionAtBottom: false
    property real expandedTopMargin: height * 0.18
    property alias expandedWidget: expandedArea.data
    property alias contractedWidget: collapsedBar.contentData

    // listY is the list's absolute content position, not a step: the widget
    // moves up by all of it, and down only while the list is pulled past its
    // top.
    function dragging(listY) {
        if (!isContractable)
            return
        animateY = false
        var p = y - listY
        var lower = minHeight - maxHeight
        if (p >= 0)
            y = 0
        else if (p <= lower)
            y = lower
        else
            y = p
        animateY = true
    }

    function dragEnded() {
        if (!isContractable)
            return
        y = y >= minY / 2 ? 0 : minY
    }

    height: maxHeight
    padding: 0
    clip: true
    Material.elevation: 0

    Behavior on y {
        enabled: root.animateY
        NumberAnimation {
            easing.type: Easing.OutCubic
        }
    }

    component Caption: Row {
        height: 24
        spacing: 16

        Image {
            width: 24
            sourceSize.width: 24
            fillMode: Image.PreserveAspectFit
            source: root.icon
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            height: 24
            text: root.description
            font.pointSize: 16
            color: VStyle.titleTextColor
            opacity: 0.7
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignLeft
        }
    }

    background: Rectangle {
        color: VStyle.devicePageBackgroundColor
    }

    // The widget's own parts stand in its content, not in its background: a
    // pane takes every press that reaches it, and the items of its
    // background are offered a press only after the pane itself, so a button
    // there could never be pressed. Declared first, the parts still lie
    // under what a page puts inside.
    Item {
        objectName: "widgetParts"
        anchors.fill: parent

        Item {
            id: expandedArea
            objectName: "expandedArea"
            width: root.width
            height: childrenRect.height
            anchors.horizontalCenter: parent.horizontalCenter
            y: root.expandedTopMargin
        }

        Caption {
            objectName: "topCaption"
            x: 16
            y: 16 + Math.abs(root.y)
            visible: !root.showDescriptionAtBottom && (root.icon !== "" || root.description !== "")
        }

        Caption {
            objectName: "bottomCaption"
            anchors.horizontalCenter: parent.horizontalCenter
            y: expandedArea.y + expandedArea.height + 2
            visible: root.showDescriptionAtBottom && (root.icon !== "" || root.description !== "")
        }

        // Slides down from just above the pane's top edge as the widget
        // collapses, and covers the remaining strip when it is collapsed.
        Pane {
            id: collapsedBar
            objectName: "collapsedBar"
            width: root.width
            height: root.minHeight
            y: Math.abs(root.y) - root.minHeight + (root.minY !== 0 ? root.minHeight * (root.y / root.minY) : 0)
            leftPadding: 16
            rightPadding: 16
            topPadding: 0
            bottomPadding: 0
            visible: root.y < 0
            Material.background: VStyle.secondaryColor
            Material.elevation: 8
        }

        Rectangle {
            objectName: "widgetSeparator"
            width: parent.width
            height: 1
            anchors.bottom: parent.bottom
            color: "#ffffff"
            opacity: 0.2
            visible: root.showSeparator
        }
    }
}
