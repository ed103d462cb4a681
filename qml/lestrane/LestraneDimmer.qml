import QtQuick
import QtQuick.Controls
import qml

// A level bar: a slider that commits while dragged (whenever the drag pauses
// for 6 ms) and on release, with an optional On/Off chip at its left end.
// After a release it keeps showing the released level until the device's
// next report, or for a short while when none comes, so that a refused or
// clamped level is not shown as taken; then it follows the device again.
Item {
    id: root

    property real from: 0
    property real to: 100
    property real value: 0
    property real stepSize: 1
    property bool checked: false
    property bool showToggle: true
    property bool liveCommit: true
    property color accent: VStyle.tamseloColor
    property color track: "#C0D4E6"
    property color borderColor: "#C3D8EE"
    // How long a released level waits for the device's report.
    property int pendingTimeout: 2000
    readonly property bool pending: _pending
    readonly property alias slider: slider

    property bool _pending: false

    signal committed(real value)
    signal toggled(bool value)

    function _follow() {
        if (!slider.pressed && !_pending)
            slider.value = root.value
    }

    implicitWidth: 200
    implicitHeight: 40

    onValueChanged: {
        _pending = false
        pendingTimer.stop()
        _follow()
    }
    onFromChanged: _follow()
    onToChanged: _follow()
    Component.onCompleted: _follow()

    Timer {
        id: liveTimer
        interval: 6
        onTriggered: {
            if (slider.pressed)
                root.committed(slider.value)
        }
    }

    Timer {
        id: pendingTimer
        interval: root.pendingTimeout
        onTriggered: {
            root._pending = false
            root._follow()
        }
    }

    Slider {
        id: slider
        objectName: "dimmerSlider"

        anchors.fill: parent
        from: root.from
        to: root.to
        stepSize: root.stepSize
        leftInset: root.showToggle ? chip.width : 16
        rightInset: 0
        topInset: 0
        bottomInset: 0
        leftPadding: leftInset
        rightPadding: 0

        onMoved: {
            if (pressed && root.liveCommit)
                liveTimer.restart()
        }
        onPressedChanged: {
            if (pressed)
                return
            liveTimer.stop()
            root._pending = slider.value !== root.value
            if (root._pending)
                pendingTimer.restart()
            root.committed(slider.value)
        }

        background: Rectangle {
            x: slider.leftInset
            width: slider.availableWidth
            height: slider.height
            radius: 8
            color: root.track
            border.width: 2
            border.color: root.borderColor
            clip: true

            // Inside the border, which thus outlines the filled part too
            // where the accent is the colour of the pane behind.
            Rectangle {
                x: 2
                y: 2
                width: Math.max(0, slider.visualPosition * parent.width - 4)
                height: parent.height - 4
                radius: 6
                color: root.accent
            }
        }

        handle: Rectangle {
            x: slider.leftPadding + slider.visualPosition * slider.availableWidth - width / 2
            y: (slider.height - height) / 2
            width: 4
            height: 24
            color: "white"
        }
    }

    Item {
        id: chip
        objectName: "dimmerChip"

        visible: root.showToggle
        width: root.showToggle ? chipLabel.implicitWidth + 24 : 0
        height: parent.height

        Label {
            id: chipLabel
            anchors.centerIn: parent
            text: root.checked ? qsTr("On") : qsTr("Off")
            color: "white"
            font.pixelSize: 15
        }
        Rectangle {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 2
            height: parent.height - 12
            color: "#C3D8EE"
        }
        MouseArea {
            anchors.fill: parent
            onClicked: root.toggled(!root.checked)
        }
    }
}
