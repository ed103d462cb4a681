// Loaded by the real program through TAMSELO_QML_PROBE (run_sim_probe.sh): a
// serial device on a pty at a start on a machine without Bluetooth. From the
// moment its row shows it identified, its /Connected stays true through the
// rest of the start (the first scan's window) and through a new scan the
// list's refresh button starts, as every start of discovery does: the
// program keeps the port it found the device on. Ends the program with 0
// then, with 1 and what /Connected went through when it left true, or when
// the device is not found in time.
import QtQml
import QtQuick
import QtTest
import com.tamselo.kxlib 1.0

Item {
    id: probe

    readonly property var stack: probeWindow ? probeWindow.stackView : null
    property string prefix: ""
    property var seen: []
    property double connectedAt: 0
    property double refreshedAt: 0
    property bool finished: false
    // Long enough for a dropped device to be reported gone and found again.
    readonly property int watchMs: 3000

    function log(text) {
        console.warn("PROBE", text)
    }

    function fail(text) {
        finished = true
        log("FAIL: " + text + "; /Connected went " + JSON.stringify(seen))
        Qt.exit(1)
    }

    function find(from, name) {
        if (!from)
            return null
        const children = from.children || []
        for (let i = 0; i < children.length; ++i) {
            if (children[i].objectName === name)
                return children[i]
            const found = find(children[i], name)
            if (found)
                return found
        }
        return null
    }

    function deviceRow() {
        const list = find(stack ? stack.get(0) : null, "localDevicesListView")
        if (!list)
            return null
        const rows = list.contentItem.children
        for (let i = 0; i < rows.length; ++i) {
            if (String(rows[i].bindPrefix).indexOf("com.duraraverodiz.") === 0 && rows[i].visible)
                return rows[i]
        }
        return null
    }

    KxQuickItem {
        id: connected
        bind: probe.prefix === "" ? "" : probe.prefix + "/Connected"
        function note() {
            const step = (state === KxQuickItem.Synchronized ? "" : "state " + state + " ") + value
            if (probe.seen.length === 0 || probe.seen[probe.seen.length - 1] !== step)
                probe.seen = probe.seen.concat([step])
            if (probe.finished)
                return
            if (probe.connectedAt === 0) {
                if (state === KxQuickItem.Synchronized && value === true) {
                    probe.connectedAt = Date.now()
                    probe.log("connected: " + probe.prefix)
                }
            } else if (state !== KxQuickItem.Synchronized || value !== true) {
                probe.fail("the device was dropped after it was found")
            }
        }
        onValueChanged: note()
        onStateChanged: note()
    }

    TestEvent {
        id: events
    }

    Timer {
        interval: 50
        repeat: true
        running: !probe.finished
        onTriggered: {
            const popup = probeWindow.onboardingPopupItem
            if (popup && popup.visible) {
                popup.close()
                return
            }
            if (probe.prefix === "") {
                const r = probe.deviceRow()
                if (r) {
                    probe.prefix = String(r.bindPrefix)
                    connected.note()
                }
                return
            }
            if (probe.connectedAt === 0)
                return
            if (probe.refreshedAt === 0) {
                // Pressable once the first scan's window has passed.
                const area = probe.find(probe.stack.get(0), "refreshMarea")
                if (!area || !area.enabled || !area.visible || probe.stack.depth !== 1
                        || probeWindow.isOverlayActive)
                    return
                events.mouseClick(area, area.width / 2, area.height / 2, Qt.LeftButton,
                                  Qt.NoModifier, -1)
                probe.refreshedAt = Date.now()
                probe.log("refresh pressed")
                return
            }
            if (Date.now() - probe.refreshedAt > probe.watchMs) {
                probe.finished = true
                probe.log("/Connected went " + JSON.stringify(probe.seen))
                probe.log("DONE")
                Qt.exit(0)
            }
        }
    }

    Timer {
        interval: 60000
        running: true
        onTriggered: {
            if (!probe.finished)
                probe.fail("the device was not found connected within 60 s")
        }
    }
}
