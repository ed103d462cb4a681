// Loaded by the real program through TAMSELO_QML_PROBE: a simulated smart AC
// charger that speaks hex only, off for low mains and an inactive remote
// input, is found in the list and opened; its page gets ready with no
// History built, explains why the charger is off, builds the History on its
// tab, and the settings panel's "High" preset reaches the charger before the
// page closes back to the list. Ends with 0 after the last step, with 1 and
// the step that did not come when 60 s pass. run_smartcharger_path.sh starts
// both and reads the write log.
import QtQml
import QtQuick
import QtQuick.Controls
import QtTest

Item {
    id: probe

    property int step: 0
    property bool asked: false
    property var page: null
    property var panel: null
    readonly property var stack: probeWindow ? probeWindow.stackView : null
    readonly property var steps: ["the charger in the list", "the charger page ready",
        "the off reasons in their drawer", "the History built on its tab", "the settings panel",
        "the High preset on the charger", "the device list again"]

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

    // Any object of that name below `from`, visible or not.
    function findObject(from, name) {
        if (!from)
            return null
        if (from.objectName === name)
            return from
        const list = from.data !== undefined ? from.data : (from.children || [])
        for (let i = 0; i < list.length; ++i) {
            const found = findObject(list[i], name)
            if (found)
                return found
        }
        return null
    }

    function chargerRow() {
        const list = find(stack.currentItem, "localDevicesListView")
        if (!list)
            return null
        const rows = list.contentItem.children
        for (let i = 0; i < rows.length; ++i) {
            if (String(rows[i].bindPrefix).indexOf("com.duraraverodiz.charger.") === 0
                    && rows[i].visible && rows[i].validPid === true)
                return rows[i]
        }
        return null
    }

    function drawerNames(drawer) {
        const names = []
        for (let i = 0; i < drawer.alertsModel.count; ++i)
            names.push(drawer.alertsModel.get(i).name)
        return names.join(",")
    }

    function tick() {
        const popup = probeWindow.onboardingPopupItem
        if (popup && popup.visible) {
            popup.close()
            return
        }
        switch (step) {
        case 0: {
            const r = chargerRow()
            // The onboarding's closing (its drawer, its popup's exit) still
            // covers the list for a while on a slow machine and takes the click.
            if (!r || probeWindow.isOverlayActive)
                return
            click(find(r, "tapArea") || r)
            break
        }
        case 1:
            if (stack.depth !== 2 || stack.busy || !stack.currentItem.connected)
                return
            page = stack.currentItem
            if (!page.items || !page.items.liveDataReady || !page.items.allSettingsFetched)
                return
            if (!find(page, "statusStateWidget"))
                return fail("no charge state on the page")
            if (findObject(page, "historyLoader").item)
                return fail("the History was built before its tab opened")
            break
        case 2: {
            // One real click on the question; the drawer slides open.
            const drawer = page.offReasonPanel
            if (!asked) {
                const button = find(page, "statusOffReasonButton")
                if (!button)
                    return
                click(button)
                asked = true
                return
            }
            if (!drawer.opened)
                return
            const names = drawerNames(drawer)
            if (names !== "#OR1: Low mains,#OR4: Disabled by remote or BMS")
                return fail("off reasons " + names)
            drawer.close()
            break
        }
        case 3: {
            const history = findObject(page, "historyLoader")
            if (page.offReasonPanel.visible)
                return
            if (!history.item) {
                const tab = find(page, "historyTab")
                if (tab)
                    click(tab)
                return
            }
            click(find(page, "statusTab"))
            break
        }
        case 4:
            panel = find(page, "sidePanel")
            if (!panel || panel.state !== "expanded") {
                const button = find(page, "settingsButton")
                if (button && button.enabled && !page.notifications.opened)
                    click(button)
                return
            }
            break
        case 5: {
            const high = find(panel, "preset2")
            if (!high || !high.enabled || panel.busy)
                return
            if (!high.checked) {
                click(high)
                return
            }
            if (Number(page.items.battery_settings.batteryType.value) !== 2)
                return
            break
        }
        case 6: {
            // Out of the panel as Esc goes, then back to the list.
            const side = stack.depth === 2 ? find(stack.currentItem, "sidePanel") : null
            if (side && side.state === "expanded") {
                if (!side.busy)
                    findObject(side, "panelBackShortcut").activated()
                return
            }
            if (stack.depth === 2 && !stack.busy) {
                probeWindow.handleBackKey()
                return
            }
            if (stack.depth !== 1 || stack.busy || !chargerRow())
                return
            log("DONE")
            Qt.exit(0)
            return
        }
        }
        log("step done: " + steps[step])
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
        interval: 60000
        running: true
        onTriggered: probe.fail("no " + probe.steps[probe.step] + " within 60 s")
    }
}
