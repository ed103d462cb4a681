import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml

// The round button that starts a new scan of the device list, and the busy
// ring over it while a scan runs. The ring is its sibling, not its child: it
// keeps its full opacity while the button is dimmed.
Item {
    id: refresh

    // Set by the device list.
    property bool scanning: false

    signal refreshRequested()

    width: 56
    height: 56
    // Tab reaches it while it can start a scan; Space and Return start it.
    activeFocusOnTab: !scanning

    function _keyPressed(event) {
        if (!event.isAutoRepeat && !scanning)
            refreshRequested()
    }
    Keys.onSpacePressed: (event) => _keyPressed(event)
    Keys.onReturnPressed: (event) => _keyPressed(event)
    Keys.onEnterPressed: (event) => _keyPressed(event)

    Rectangle {
        id: refteshButton
        objectName: "refreshButton"
        anchors.fill: parent
        radius: width / 2
        color: VStyle.accentProfileColor
        opacity: refreshMarea.containsMouse && !refresh.scanning ? 1.0 : 0.85
        RoundShadow {
            offsetY: refreshMarea.pressed ? 0 : 4
        }

        IconFont {
            anchors.centerIn: parent
            name: "refresh"
            size: 24
            color: VStyle.accentProfileContrastColor
            visible: !refresh.scanning
        }

        MouseArea {
            id: refreshMarea
            objectName: "refreshMarea"
            anchors.fill: parent
            hoverEnabled: true
            enabled: !refresh.scanning
            onClicked: {
                if (!refresh.scanning)
                    refresh.refreshRequested()
            }
        }
    }

    VBusyIndicator {
        id: refreshIndicator
        objectName: "refreshIndicator"
        width: 48
        height: 48
        anchors.centerIn: parent
        running: refresh.scanning
        visible: refresh.scanning
        Material.background: VStyle.accentProfileColor
        Material.accent: VStyle.accentProfileContrastColor
    }
}
