import QtQuick
import qml
import "ConsolePage.js" as ConsolePage

// Shown while the console is being prepared: a spinner until the build's
// size is known, then the download's progress.
Rectangle {
    id: screen

    property bool dark: false
    property real progress: 0
    property real received: 0
    property real total: 0

    color: dark ? "black" : "#E6E5E1"

    // Takes the pointer, so nothing below reacts while loading.
    MouseArea {
        anchors.fill: parent
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(360, parent.width * 0.7)
        spacing: 12

        VLabel {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Loading remote console…")
            color: VStyle.normalTextColor
        }
        VBusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            running: screen.visible && screen.progress <= 0
            visible: screen.progress <= 0
        }
        Rectangle {
            objectName: "progressTrack"
            visible: screen.progress > 0
            width: parent.width
            height: 6
            radius: 3
            color: screen.dark ? "#333333" : "#CCCCCC"
            Rectangle {
                width: parent.width * screen.progress
                height: parent.height
                radius: 3
                color: "#387DC5"
            }
        }
        VLabel {
            objectName: "progressText"
            visible: screen.progress > 0
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: Math.round(screen.progress * 100) + "%"
        }
        VLabel {
            visible: PlatformHelper.isDebugBuild && screen.total > 0
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            opacity: 0.7
            text: ConsolePage.formatMb(screen.received) + " / " + ConsolePage.formatMb(screen.total)
        }
    }
}
