// Loaded by the real program through TAMSELO_QML_PROBE
// (run_list_libraries.sh): waits for the serial charger's row to show its
// reported values under its name, logs "PROBE LIST SHOWN" and, once the
// script has read the program's maps (its answer file exists), ends the
// program with 0; with 1 and what was seen when the row does not come in
// time.
import QtQml
import QtQuick

Item {
    id: probe

    readonly property string answer: "file://@WORK@/maps-read"
    readonly property var stack: probeWindow ? probeWindow.stackView : null
    property bool shown: false

    function log(text) {
        console.warn("PROBE", text)
    }

    function fail(text) {
        log("FAIL: " + text)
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

    function block() {
        const list = find(stack ? stack.get(0) : null, "localDevicesListView")
        if (!list)
            return null
        const rows = list.contentItem.children
        for (let i = 0; i < rows.length; ++i) {
            if (String(rows[i].bindPrefix).indexOf("com.duraraverodiz.") === 0 && rows[i].visible
                    && rows[i].validPid === true)
                return find(rows[i], "broadcastDataProduct")
        }
        return null
    }

    // Value rows of the charger's block that show a text.
    function values() {
        const b = block()
        if (!b)
            return 0
        const rows = b.flow.children
        let count = 0
        for (let i = 0; i < rows.length; ++i) {
            if (rows[i].objectName === "valueRow" && rows[i].visible && rows[i].text !== "")
                ++count
        }
        return count
    }

    function answered() {
        const request = new XMLHttpRequest()
        request.open("GET", answer, false)
        request.send()
        return request.responseText !== ""
    }

    function tick() {
        const popup = probeWindow.onboardingPopupItem
        if (popup && popup.visible) {
            popup.close()
            return
        }
        if (!shown) {
            if (probeWindow.isOverlayActive || values() === 0)
                return
            shown = true
            log("LIST SHOWN with " + values() + " values")
            return
        }
        if (answered()) {
            log("DONE")
            Qt.exit(0)
        }
    }

    Timer {
        interval: 200
        repeat: true
        running: true
        onTriggered: probe.tick()
    }

    Timer {
        interval: 60000
        running: true
        onTriggered: probe.fail(probe.shown ? "the script did not read the maps within 60 s"
                                            : "no row with values within 60 s")
    }
}
