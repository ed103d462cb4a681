// Loaded by the real program through TAMSELO_QML_PROBE, with a simulated
// modular BMS of the NG kind that lacks the charged detection time: a
// settings file holding that setting and another relay mode is imported
// through the tool bar's menu and applied. One message must say that the
// relay mode was written and the detection time was not, and must not
// promise to write it once the device is back: the device answered, it only
// has no such setting. The program ends with 0 after the last step, with 1
// and what was seen when a step does not come in time.
// run_restore_refused.sh starts both.
import QtQml
import QtQuick
import QtQuick.Controls
import QtTest

Item {
    id: probe

    readonly property string shotsDir: "@SHOTS_DIR@"
    readonly property string theme: "@THEME@"
    readonly property string settingsFile: "@FILE@"
    property int step: 0
    property var page: null
    property var panel: null
    property var bar: null
    property int tries: 0
    property bool grabbing: false
    property double stepAt: Date.now()
    readonly property var stack: probeWindow ? probeWindow.stackView : null
    readonly property var steps: ["the device in the list", "the device page with its settings",
        "the settings in the side panel", "the tool bar's menu", "the file dialog",
        "the file's preview", "the file applied", "the message about the restore"]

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

    // The first visible item of that name below `from`.
    function find(from, name) {
        const children = from ? from.children || [] : []
        for (let i = 0; i < children.length; ++i) {
            if (!children[i].visible)
                continue
            if (children[i].objectName === name)
                return children[i]
            const found = find(children[i], name)
            if (found)
                return found
        }
        return null
    }

    // Every object of that name below `from`, visible or not: dialogs are
    // popups, loaders hold theirs apart and menus keep their entries in
    // their content item.
    function findAll(from, name, out, visited) {
        if (!from || visited.has(from))
            return out
        visited.add(from)
        if (from.objectName === name)
            out.push(from)
        const list = from.data !== undefined ? from.data : (from.children || [])
        for (let i = 0; i < list.length; ++i)
            findAll(list[i], name, out, visited)
        if (from.item && from.item.objectName !== undefined)
            findAll(from.item, name, out, visited)
        if (from.contentItem)
            findAll(from.contentItem, name, out, visited)
        return out
    }

    function findObject(from, name) {
        const all = findAll(from, name, [], new Set())
        return all.length > 0 ? all[0] : null
    }

    // Looked up once: the walk is slow, and the bars keep their dialogs.
    property var dialogs: []
    function openMessages() {
        if (dialogs.length === 0)
            dialogs = findAll(probeWindow.contentItem.parent || probeWindow.contentItem,
                              "messageDialog", [], new Set())
        return dialogs.filter(d => d.visible)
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

    function seen() {
        return "messages " + openMessages().map(d => "\"" + d.text + "\"").join(", ")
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

    // One look per tick: the step is done when its condition holds.
    function tick() {
        const popup = probeWindow.onboardingPopupItem
        if (popup && popup.visible) {
            popup.close()
            return
        }
        if (grabbing)
            return
        if (Date.now() - stepAt > 30000)
            return fail("no " + steps[step] + " within 30 s: " + seen())
        switch (step) {
        case 0: {
            const r = deviceRow()
            if (!r || probeWindow.isOverlayActive)
                return
            click(find(r, "tapArea") || r)
            break
        }
        case 1:
            if (stack.depth !== 2 || stack.busy || !stack.currentItem.connected
                    || !stack.currentItem.items || !stack.currentItem.items.allSettingsFetched)
                return
            page = stack.currentItem
            break
        case 2:
            panel = find(page, "sidePanel")
            if (!panel || panel.state !== "expanded") {
                if (tries++ % 10 === 0)
                    click(find(page, "settingsButton"))
                return
            }
            if (panel.busy || !find(panel, "moreButton"))
                return
            bar = find(panel, "moreButton").parent
            click(find(panel, "moreButton"))
            break
        case 3: {
            const entry = findObject(bar.menu, "importEntry")
            if (!bar.menu.opened || !entry.enabled)
                return
            click(entry)
            break
        }
        case 4: {
            // The file dialog, a window of its own: the probe closes it
            // and hands the file on as the user's choice would.
            const dialog = findObject(bar, "settingsFileDialog")
            if (!dialog || !dialog.opened)
                return
            dialog.close()
            dialog.take(settingsFile)
            break
        }
        case 5:
            if (!SettingsManager.settingsLoaded || !find(panel, "settingsFileCard"))
                return
            break
        case 6: {
            // The card slides in; a click before it stands still may miss.
            const card = find(panel, "settingsFileCard")
            if (card && SettingsManager.settingsLoaded && tries++ % 10 === 0)
                click(find(card, "buttonRow").children[0])
            if (SettingsManager.settingsLoaded)
                return
            break
        }
        case 7: {
            const open = openMessages()
            if (open.length === 0)
                return
            if (open.length !== 1)
                return fail("more than one message: " + seen())
            if (!open[0].opened)
                return
            const text = open[0].text
            const written = text.indexOf("Written to the device:")
            const notWritten = text.indexOf("Not written to the device:")
            if (written < 0 || notWritten < written || text.indexOf("Relay mode") < written
                    || text.indexOf("Relay mode") > notWritten
                    || text.indexOf("Charged detection time") < notWritten)
                return fail("the message does not tell what was written: " + seen())
            if (text.indexOf("stopped answering") >= 0 || text.indexOf("Once it is back") >= 0)
                return fail("the message promises a resume: " + seen())
            shoot("restore-refused-message")
            log("step done: " + steps[step] + ": " + seen())
            log("DONE")
            done.start()
            step = steps.length
            return
        }
        default:
            return
        }
        log("step done: " + steps[step] + ": " + seen())
        ++step
        tries = 0
        stepAt = Date.now()
    }

    Connections {
        target: SettingsManager
        function onNoChangesFound() {
            probe.fail("the file showed no difference")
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
}
