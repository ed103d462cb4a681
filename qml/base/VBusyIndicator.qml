import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl

// A spinner that shows at once and hides only after the request has stayed
// off for `hideDebounceMs`, so a busy state that flickers does not blink.
Item {
    id: root

    property bool running: false
    property int hideDebounceMs: 250
    property alias padding: indicator.padding
    readonly property alias active: indicator.visible

    property bool _active: false

    implicitWidth: indicator.implicitWidth
    implicitHeight: indicator.implicitHeight

    onRunningChanged: {
        if (running) {
            hideTimer.stop()
            _active = true
        } else {
            hideTimer.restart()
        }
    }
    Component.onCompleted: {
        if (running)
            _active = true
    }

    Timer {
        id: hideTimer
        interval: root.hideDebounceMs
        onTriggered: {
            if (!root.running)
                root._active = false
        }
    }

    InSight {
        id: sight
        item: indicator
    }

    BusyIndicator {
        id: indicator
        objectName: "indicator"
        anchors.fill: parent
        visible: root._active && root.visible
        // Spinners out of sight, in closed dialogs, pages under others or on
        // a swipe view's other tabs, drive no animation.
        running: sight.seen
        // The style's spinner fades out when stopped and hides itself once
        // faded: a fade begun as its dialog closed ended only after the next
        // opening had started it again, and hid it for good. It shows and
        // hides with `running` here, at once.
        contentItem: BusyIndicatorImpl {
            implicitWidth: indicator.Material.touchTarget
            implicitHeight: indicator.Material.touchTarget
            color: indicator.Material.accentColor
            running: indicator.running
            opacity: indicator.running ? 1 : 0
        }
        Material.theme: root.Material.theme
        Material.accent: root.Material.accent
        Material.foreground: root.Material.foreground
        Material.background: root.Material.background
        Material.elevation: root.Material.elevation
        Material.primary: root.Material.primary
    }
}
