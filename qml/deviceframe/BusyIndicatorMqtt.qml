import QtQuick
import QtQuick.Controls.Material
import qml

// Tool-bar sign that the gateway link is busy. It shows at once and hides
// only after `active` has stayed false for a while, so a link that toggles
// quickly does not make it blink.
Item {
    id: root

    property bool active: false
    property int hideDebounceMs: 400
    property bool _show: false

    width: 38
    height: 38
    visible: _show

    onActiveChanged: {
        if (active) {
            hideTimer.stop()
            _show = true
        } else {
            hideTimer.restart()
        }
    }

    Timer {
        id: hideTimer

        interval: root.hideDebounceMs
        onTriggered: {
            if (!root.active)
                root._show = false
        }
    }

    IconFont {
        name: "cloud"
        size: 16
        color: VStyle.titleTextColor
        anchors.centerIn: parent
    }

    VBusyIndicator {
        width: 36
        height: 36
        anchors.centerIn: parent
        hideDebounceMs: 0
        running: root.visible
        Material.background: VStyle.tamseloAccentColor
        Material.accent: VStyle.titleTextColor
    }
}
