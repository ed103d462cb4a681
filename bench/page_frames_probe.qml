// Loaded by page_frames.sh through TAMSELO_QML_PROBE: opens the simulated
// solar charger's page from the device list, waits until its settings are
// read and 3 s more, then counts the window's frames over @SECONDS@ s
// between the lines "PROBE MEASURE" and "PROBE FRAMES N", and ends the
// program.
import QtQml
import QtQuick
import QtTest

Item {
    id: probe

    property int step: 0
    property int frames: 0
    property double at: 0
    readonly property var stack: probeWindow ? probeWindow.stackView : null

    function find(from, name) {
        if (!from)
            return null
        const children = from.children || []
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            if (!child.visible)
                continue
            if (child.objectName === name)
                return child
            const found = find(child, name)
            if (found)
                return found
        }
        return null
    }

    function deviceRow() {
        const list = find(stack.currentItem, "localDevicesListView")
        const rows = list ? list.contentItem.children : []
        for (let i = 0; i < rows.length; ++i) {
            if (String(rows[i].bindPrefix).indexOf("com.duraraverodiz.") === 0 && rows[i].visible
                    && rows[i].validPid === true)
                return rows[i]
        }
        return null
    }

    Connections {
        target: probeWindow
        function onFrameSwapped() { ++probe.frames }
    }

    TestEvent {
        id: events
    }

    Timer {
        interval: 100
        repeat: true
        running: true
        onTriggered: {
            const popup = probeWindow.onboardingPopupItem
            if (popup && popup.visible)
                return popup.close()
            if (probe.step === 0) {
                const r = deviceRow()
                if (!r || probeWindow.isOverlayActive)
                    return
                const target = probe.find(r, "tapArea") || r
                events.mouseClick(target, target.width / 2, target.height / 2, Qt.LeftButton, Qt.NoModifier, -1)
                probe.step = 1
            } else if (probe.step === 1) {
                if (stack.depth !== 2 || stack.busy || !stack.currentItem.items
                        || !stack.currentItem.items.allSettingsFetched)
                    return
                probe.at = Date.now() + 3000
                probe.step = 2
            } else if (probe.step === 2 && Date.now() >= probe.at) {
                console.warn("PROBE MEASURE")
                probe.frames = 0
                probe.at = Date.now() + @SECONDS@ * 1000
                probe.step = 3
            } else if (probe.step === 3 && Date.now() >= probe.at) {
                console.warn("PROBE FRAMES " + probe.frames)
                Qt.exit(0)
            }
        }
    }
}
