// Loaded by the real program through TAMSELO_QML_PROBE (run_sim_probe.sh): a
// serial battery monitor's page is open when the monitor is unplugged. While
// it is away the page keeps its title; once the page has given up on it
// ("Unable to connect") the monitor is plugged back on the same port: the
// dialog closes by itself, the page connects again and stays. With a shots
// folder the page is saved with the dialog and after the return. Ends the
// program with 0 after the last step, with 1 and what was seen when a step
// does not come in time.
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
    property var page: null
    property string title: ""
    property double stepAt: Date.now()
    readonly property var steps: ["the device in the list", "the device page connected",
        "the page giving up on the unplugged device", "the page connected again"]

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

    function shownTitle() {
        const header = find(page, "pageHeader")
        return header ? String(header.title) : ""
    }

    // Made on the page's first failure, kept for the visit.
    function dialog() {
        return page ? page._dialogUnableToConnect : null
    }

    function seen() {
        if (!page)
            return "no page"
        const d = dialog()
        return "depth " + stack.depth + ", page on top " + (stack.currentItem === page) + ", connected "
                + page.connected + ", blurred " + page.blurVisible + ", title \"" + shownTitle() + "\", dialog "
                + (d ? d.visible : "none")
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
            const r = deviceRow()
            if (!r || probeWindow.isOverlayActive || stack.busy)
                return
            click(find(r, "tapArea"))
            next()
            return
        }
        case 1:
            if (stack.depth !== 2 || stack.busy || !stack.currentItem.connected
                    || !stack.currentItem.items || !stack.currentItem.items.allSettingsFetched)
                return
            page = stack.currentItem
            title = shownTitle()
            if (title === "")
                return fail("the page has no title")
            next()
            log("UNPLUG")
            return
        case 2: {
            if (stack.currentItem !== page)
                return fail("the page went while the device was away: " + seen())
            if (!page.connected && shownTitle() !== title)
                return fail("the page lost its title \"" + title + "\" while the device was away: " + seen())
            const d = dialog()
            if (!d || !d.opened)
                return
            shoot("replug-dialog")
            next()
            log("REPLUG")
            return
        }
        case 3: {
            if (stack.currentItem !== page || stack.depth !== 2)
                return fail("the device came back but the page went: " + seen())
            const d = dialog()
            // Gone from the screen, and the page's live values shown again.
            if (page.connected && (!d || !d.visible) && !page.blurVisible && shownTitle() === title) {
                shoot("replug-back")
                finished = true
                log("DONE")
                done.start()
                return
            }
            if (Date.now() - stepAt > 30000)
                fail("the page did not take the device back: " + seen())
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
        interval: 100000
        running: true
        onTriggered: probe.fail("no " + probe.steps[probe.step] + " within 100 s: " + probe.seen())
    }
}
