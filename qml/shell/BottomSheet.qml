import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml

// A modal sheet that slides up from the bottom edge and rests at one of its
// height stops (fractions of the available height, smallest first). Only
// the grabber strip at its top drags it: between the stops, or down out of
// sight when it is dismissable. Derived sheets declare their content inside.
Drawer {
    id: root

    property var detents: [0.5, 1.0]
    property int selectedDetentIndex: 0
    property bool grabberVisible: true
    property bool dismissable: true
    property real cornerRadius: 16
    property color sheetColor: VStyle.backgroundPrimaryColor
    property bool closeButtonVisible: false
    readonly property real grabberAreaHeight: closeButtonVisible ? 32 : (grabberVisible ? 28 : 0)
    default property alias sheetContent: contentHolder.data
    readonly property real availableSheetHeight: parent ? parent.height : 0
    property real _dragHeight: -1

    // The press, in window coordinates: the strip moves with the sheet's top
    // edge while it is dragged.
    property real _pressY: 0
    property real _pressHeight: 0

    function detentHeight(index) {
        const last = detents.length - 1
        const i = Math.max(0, Math.min(index, last))
        return Math.round(availableSheetHeight * detents[i])
    }

    function _startDrag(windowY) {
        _dragHeight = height
        _pressY = windowY
        _pressHeight = height
    }

    function _moveDrag(windowY) {
        const target = _pressHeight + (_pressY - windowY)
        _dragHeight = Math.max(0, Math.min(target, detentHeight(detents.length - 1)))
    }

    function _endDrag() {
        const smallest = detentHeight(0)
        if (dismissable && _dragHeight < 0.7 * smallest) {
            // Slides out from where the finger left it; onClosed resets.
            close()
            return
        }
        let best = 0
        let bestDistance = Math.abs(_dragHeight - detentHeight(0))
        for (let i = 1; i < detents.length; ++i) {
            const distance = Math.abs(_dragHeight - detentHeight(i))
            if (distance < bestDistance) {
                best = i
                bestDistance = distance
            }
        }
        selectedDetentIndex = best
        _dragHeight = -1
    }

    edge: Qt.BottomEdge
    modal: true
    dim: true
    interactive: false
    padding: 0
    width: parent ? parent.width : implicitWidth
    height: _dragHeight >= 0 ? _dragHeight : detentHeight(selectedDetentIndex)
    closePolicy: dismissable ? (Popup.CloseOnEscape | Popup.CloseOnReleaseOutside) : Popup.NoAutoClose

    onClosed: _dragHeight = -1

    Behavior on height {
        enabled: root.opened && root._dragHeight < 0
        NumberAnimation { duration: 180; easing.type: Easing.OutCubic }
    }

    background: Rectangle {
        color: root.sheetColor
        radius: root.cornerRadius

        // Squares the bottom corners: only the top ones are rounded.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: root.cornerRadius
            color: root.sheetColor
        }
    }

    contentItem: Item {
        Rectangle {
            id: grabber
            objectName: "grabber"
            width: 36
            height: 5
            radius: 2.5
            opacity: 0.4
            color: VStyle.descriptionTextColor
            anchors.horizontalCenter: parent.horizontalCenter
            y: 8
            visible: root.grabberVisible
        }

        MouseArea {
            id: dragStrip
            objectName: "dragStrip"
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            height: root.grabberAreaHeight
            enabled: root.grabberVisible
            onPressed: (mouse) => root._startDrag(mapToItem(null, mouse.x, mouse.y).y)
            onPositionChanged: (mouse) => root._moveDrag(mapToItem(null, mouse.x, mouse.y).y)
            onReleased: root._endDrag()
            onCanceled: root._endDrag()
        }

        Item {
            id: contentHolder
            objectName: "contentHolder"
            anchors.fill: parent
            anchors.topMargin: root.grabberAreaHeight
        }

        ToolButton {
            objectName: "sheetCloseButton"
            width: 52
            height: 44
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.top: parent.top
            anchors.topMargin: 4 - root.topPadding
            visible: root.closeButtonVisible
            contentItem: IconFont {
                name: "close"
                size: 32
                color: VStyle.descriptionTextColor
            }
            onClicked: root.close()
        }
    }
}
