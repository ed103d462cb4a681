// Loaded by the real program through TAMSELO_QML_PROBE (run_kxbus_path.sh):
// the bus simulator's port, named a JD3 interface, is found by the scanner;
// its row in the device list leaves "Retrieving data" for the units' model,
// not "Can't connect", and a click opens the bus device's page, which shows
// the units' model, "--" for the live values a bus port does not carry, the
// settings rows behind the password and no unsupported-firmware card, and
// is then shown at 1280x800 and at 800x600. With a shots folder the list and
// the page at both sizes are saved. Ends the program with 0 after the last
// step, with 1 and what was seen when a step does not come in time.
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
    property bool finished: false
    property double stepAt: Date.now()
    // The model the bus row named, which the page must show too.
    property string busModel: ""
    readonly property var steps: ["the bus row showing its units", "the bus page connected",
        "the bus page at 800x600"]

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

    function seen() {
        const r = busRow()
        return "row " + (r ? "\"" + r.nameText + "\" / \"" + r.secondLineText + "\", state "
                         + (r.kxbusItems ? r.kxbusItems.kxbusSystemState : "none") : "none")
                + ", depth " + (stack ? stack.depth : -1) + ", window " + probeWindow.width + "x"
                + probeWindow.height
    }

    // The texts a person reads on an item: every visible text below it.
    function texts(from, out) {
        out = out || []
        if (!from || !from.visible)
            return out
        if (typeof from.text === "string" && from.text !== "")
            out.push(from.text)
        const children = from.children || []
        for (let i = 0; i < children.length; ++i)
            texts(children[i], out)
        return out
    }

    // What the bus page shows on a port: the units' model as its title, no
    // live value the bus does not carry (each reads "--"), the settings rows
    // of an inverter/charger behind the installer password, and no card
    // that blames the firmware. Empty when all hold, else what is wrong.
    function pageProblem(page) {
        const shown = texts(page)
        const model = busModel
        if (model === "" || shown.indexOf(model) === -1)
            return "the page does not name the units' model \"" + model + "\""
        for (const label of ["Voltage", "Power", "Current", "Frequency"]) {
            const at = shown.indexOf(label)
            if (at === -1 || shown[at + 1] !== "--")
                return "\"" + label + "\" shows a value the bus does not carry"
        }
        for (const row of ["General", "Grid", "Inverter", "Charger", "AC input control",
                           "Help & Manuals", "Settings disabled"]) {
            if (shown.indexOf(row) === -1)
                return "no \"" + row + "\" on the page"
        }
        if (shown.indexOf("Unsupported firmware version") !== -1)
            return "the page calls the units' firmware unsupported"
        return ""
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
    }

    // A step's picture is taken once the window has held still this long.
    function settled() {
        return Date.now() - stepAt > 2000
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
            const r = busRow()
            if (!r || probeWindow.isOverlayActive || stack.busy || !r.kxbusItems)
                return
            const states = r.kxbusItems.kxbusSystemStates
            if (r.kxbusItems.kxbusSystemState === states.notDetected)
                return fail("the bus row could not connect: " + seen())
            if (r.kxbusItems.kxbusSystemState !== states.connectable || !r.validPid
                    || r.secondLineText !== r.product.model || r.product.model === "")
                return
            busModel = r.product.model
            shoot("kxbus-device-list")
            click(find(r, "tapArea"))
            next()
            return
        }
        case 1: {
            const page = stack.currentItem
            if (stack.depth !== 2 || stack.busy || String(page.bindPrefix).indexOf(".kxbus.") === -1)
                return
            if (probeWindow.width !== 1280 || probeWindow.height !== 800) {
                probeWindow.width = 1280
                probeWindow.height = 800
                stepAt = Date.now()
                return
            }
            // Connected: the page shows its values, not the connecting dialog.
            if (!page.connected || page.blurVisible || !settled())
                return
            const problem = pageProblem(page)
            if (problem !== "")
                return fail(problem + ": " + JSON.stringify(texts(page)))
            shoot("kxbus-page-1280x800")
            probeWindow.width = 800
            probeWindow.height = 600
            next()
            return
        }
        case 2:
            if (probeWindow.width !== 800 || !settled())
                return
            if (!stack.currentItem.connected || stack.currentItem.blurVisible)
                return fail("the bus page lost its connection at 800x600")
            shoot("kxbus-page-800x600")
            finished = true
            log("DONE")
            done.start()
            return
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
        interval: 100000
        running: true
        onTriggered: probe.fail("no " + probe.steps[probe.step] + " within 100 s: " + probe.seen())
    }
}
