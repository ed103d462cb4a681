// Loaded by the real program through TAMSELO_QML_PROBE (run_sim_probe.sh):
// a serial battery monitor's row shows its values under its name; the user
// opens its page and goes back; the row shows each of those values again,
// in a block as high as their line. The list hides itself for a moment when it comes back, just as
// the page lets go of the device. With a shots folder the list is saved
// before and after. Ends the program with 0 after the last step, with 1 and
// what was seen when a step does not come in time.
import QtQml
import QtQuick
import QtQuick.Controls
import QtTest

Item {
    id: probe

    readonly property string shotsDir: "@SHOTS_DIR@"
    readonly property string theme: "@THEME@"
    readonly property var stack: probeWindow ? probeWindow.stackView : null
    property int step: 0
    property bool grabbing: false
    property var before: []
    property double backAt: 0
    property bool finished: false
    readonly property var steps: ["the row with its values", "the device page connected",
        "the list again", "the row's values again"]

    function log(text) {
        console.warn("PROBE", text)
    }

    function fail(text) {
        log("FAIL: " + text)
        Qt.exit(1)
    }

    function click(item) {
        events.mouseClick(item, item.width / 2, item.height / 2, Qt.LeftButton, Qt.NoModifier, -1)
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
        const list = find(stack.get(0), "localDevicesListView")
        if (!list)
            return null
        const rows = list.contentItem.children
        for (let i = 0; i < rows.length; ++i) {
            if (String(rows[i].bindPrefix).indexOf("com.duraraverodiz.") === 0 && rows[i].visible
                    && rows[i].validPid === true)
                return rows[i]
        }
        return null
    }

    function block() {
        return find(deviceRow(), "broadcastDataProduct")
    }

    // "name=text" of each value row the block shows.
    function shown() {
        const b = block()
        const out = []
        if (!b)
            return out
        const rows = b.flow.children
        for (let i = 0; i < rows.length; ++i) {
            if (rows[i].objectName === "valueRow" && rows[i].visible)
                out.push(rows[i].name + "=" + rows[i].text)
        }
        return out
    }

    // The names of the value rows that show a text.
    function named(entries) {
        return entries.filter(entry => !entry.endsWith("=")).map(entry => entry.split("=")[0])
    }
    // Every value row shown before shows a text again. The texts may have
    // moved on: the monitor's first frames can come before its history, so a
    // remaining time of "∞" may read "1d 1h" by then.
    function allBack() {
        const now = named(shown())
        return named(before).every(name => now.indexOf(name) >= 0)
    }
    function seen() {
        const b = block()
        return b ? "block " + b.height + " high, flow " + b.flow.height + ", values [" + shown().join(", ") + "]"
                 : "no block"
    }

    function shoot(name) {
        if (shotsDir === "")
            return
        grabbing = true
        const target = probeWindow.contentItem.parent || probeWindow.contentItem
        if (!target.grabToImage(result => {
            if (!result.saveToFile(shotsDir + "/" + name + "-" + theme + ".png"))
                fail("could not save " + name)
            grabbing = false
        }))
            fail("could not grab " + name)
    }

    function tick() {
        const popup = probeWindow.onboardingPopupItem
        if (popup && popup.visible) {
            popup.close()
            return
        }
        if (grabbing || finished)
            return
        switch (step) {
        case 0: {
            const b = block()
            // Every value the monitor reports, on one folded line.
            if (!b || probeWindow.isOverlayActive || shown().length < 6 || b.height !== 24)
                return
            before = shown()
            shoot("readout-before-page")
            break
        }
        case 1:
            if (stack.depth === 1 && !stack.busy) {
                click(find(deviceRow(), "tapArea"))
                return
            }
            if (stack.depth !== 2 || stack.busy || !stack.currentItem.connected
                    || !stack.currentItem.items || !stack.currentItem.items.allSettingsFetched)
                return
            probeWindow.handleBackKey()
            break
        case 2:
            // The page has let go of the device.
            if (stack.depth !== 1 || stack.busy || !block() || block().connect)
                return
            backAt = Date.now()
            break
        case 3: {
            const b = block()
            if (b && b.height === 24 && find(b, "moreButton").visible
                    && allBack()) {
                shoot("readout-after-page")
                finished = true
                log("DONE")
                done.start()
                return
            }
            // The monitor sends its values every second.
            if (Date.now() - backAt > 10000)
                fail("the row's values did not come back: " + seen() + "; before: " + before.join(", "))
            return
        }
        }
        log("step done: " + steps[step] + ": " + seen())
        ++step
    }

    TestEvent {
        id: events
    }

    Timer {
        interval: 200
        repeat: true
        running: true
        onTriggered: probe.tick()
    }

    Timer {
        id: done
        interval: 500
        onTriggered: Qt.exit(0)
    }

    Timer {
        interval: 60000
        running: true
        onTriggered: probe.fail("no " + probe.steps[probe.step] + " within 60 s: " + probe.seen())
    }
}
