// Loaded by the real program through TAMSELO_QML_PROBE (run_kxbus_path.sh,
// the bus simulator's units at 0x560): the bus row opens the bus page, and
// the product card of the units offers the newest built-in firmware of their
// own product (v570 of the two Felmar files, not the interface's v210).
// With a shots folder the card is saved. Ends the program with 0 after the
// last step, with 1 and what was seen when a step does not come in time.
import QtQml
import QtQuick
import QtQuick.Controls
import QtTest
import qml

Item {
    id: probe

    readonly property string shotsDir: "@SHOTS_DIR@"
    readonly property string theme: "@THEME@"
    readonly property var stack: probeWindow ? probeWindow.stackView : null
    property int step: 0
    property bool grabbing: false
    property bool finished: false
    property double stepAt: Date.now()
    property string busPath: ""
    property var card: null
    readonly property var steps: ["the bus page", "the product card's offer"]

    function log(text) {
        console.warn("PROBE", text)
    }

    function fail(text) {
        finished = true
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

    function busRow() {
        const list = find(stack.get(0), "localDevicesListView")
        if (!list)
            return null
        const rows = list.contentItem.children
        for (let i = 0; i < rows.length; ++i) {
            if (String(rows[i].bindPrefix).indexOf(".kxbus.") !== -1 && rows[i].visible)
                return rows[i]
        }
        return null
    }

    function statusText() {
        const s = card ? find(card, "firmwareStatus") : null
        return s && s.visible ? s.text : ""
    }

    function seen() {
        return "depth " + (stack ? stack.depth : -1) + ", card \"" + statusText() + "\""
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

    function next() {
        log("step done: " + steps[step] + ": " + seen())
        ++step
        stepAt = Date.now()
        giveUp.restart()
    }

    function settled() {
        return Date.now() - stepAt > 1500
    }

    function tick() {
        const popup = probeWindow.onboardingPopupItem
        if (popup && popup.visible) {
            popup.close()
            return
        }
        if (grabbing || finished || stack.busy)
            return
        switch (step) {
        case 0: {
            const r = busRow()
            if (stack.depth === 1) {
                if (r && r.kxbusItems && r.validPid && r.secondLineText === r.product.model
                        && !probeWindow.isOverlayActive)
                    click(find(r, "tapArea"))
                return
            }
            if (!stack.currentItem.connected)
                return
            busPath = stack.currentItem.bindPrefix
            // The product card, as the settings' tool bar opens it.
            probeWindow.pushPage([ProductsHelper.pageUrl("PageProductInfo.qml"), { "bindPrefix": busPath }])
            next()
            return
        }
        case 1: {
            card = find(stack.currentItem, "firmwareRow") ? stack.currentItem : null
            if (!card || statusText() === "" || !settled())
                return
            if (statusText() !== "v570 available to update")
                return fail("the card offers \"" + statusText() + "\"")
            shoot("kxbus-card-offer")
            finished = true
            log("DONE")
            done.start()
            return
        }
        }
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
        id: giveUp
        interval: 150000
        running: true
        onTriggered: probe.fail("no " + probe.steps[probe.step] + " within 150 s: " + probe.seen())
    }
}
