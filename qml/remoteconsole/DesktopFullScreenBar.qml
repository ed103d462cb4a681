import QtQuick
import qml

// The desktop's way out of the full-screen console: an exit button that
// shows its label for a moment each time the bar appears, then fades back.
Rectangle {
    id: bar

    property bool dark: false
    signal exitRequested()

    readonly property bool _mac: VStyle.isOsx

    onVisibleChanged: if (visible) entrance.restart()

    Row {
        id: exitBtn
        objectName: "exitBtn"
        y: 6
        x: bar._mac ? bar.width - 16 - width : 16
        layoutDirection: bar._mac ? Qt.RightToLeft : Qt.LeftToRight
        spacing: 6
        opacity: 0

        property bool labelShown: false

        IconFont {
            id: exitIcon
            name: "fullscreen_exit"
            color: hover.containsMouse ? (bar.dark ? "#F5F4F0" : "#1A1917")
                                       : (bar.dark ? "#A8A7A3" : "#4A4845")
            Behavior on color { ColorAnimation { duration: 150 } }
            MouseArea {
                id: hover
                anchors.fill: parent
                anchors.margins: -8
                hoverEnabled: true
                onContainsMouseChanged: {
                    entrance.stop()
                    exitBtn.labelShown = containsMouse
                    hoverFade.to = containsMouse ? 1 : 0.5
                    hoverFade.duration = containsMouse ? 150 : 300
                    hoverFade.restart()
                }
                onClicked: bar.exitRequested()
            }
        }
        // The label is revealed by a clip whose width follows it.
        Item {
            clip: true
            height: exitLabel.height
            anchors.verticalCenter: exitIcon.verticalCenter
            width: exitBtn.labelShown ? exitLabel.width : 0
            Behavior on width { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
            VLabel {
                id: exitLabel
                text: qsTr("Exit full view")
                font.pixelSize: 13
                color: bar.dark ? "#A8A7A3" : "#6B6A67"
                x: exitBtn.labelShown ? 0 : (bar._mac ? width : -width)
                Behavior on x { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
            }
        }
    }

    NumberAnimation {
        id: hoverFade
        target: exitBtn
        property: "opacity"
    }

    SequentialAnimation {
        id: entrance
        NumberAnimation { target: exitBtn; property: "opacity"; to: 1; duration: 200 }
        PropertyAction { target: exitBtn; property: "labelShown"; value: true }
        PauseAnimation { duration: 1500 }
        PropertyAction { target: exitBtn; property: "labelShown"; value: false }
        PauseAnimation { duration: 250 }
        NumberAnimation { target: exitBtn; property: "opacity"; to: 0.3; duration: 300 }
    }
}
