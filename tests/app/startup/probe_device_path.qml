// Loaded by the real program through TAMSELO_QML_PROBE: walks the road a user
// takes with a serial solar charger, with real mouse and key events on the
// real window: the device's row in the list, its page, the settings in the
// side panel, the battery settings below them (still in the side panel) with
// the "Charger enabled" switch showing the device's mode, a switch the device
// refuses going back to its value with the error mark, and back to the list. Each step waits for what the user would see; the
// program ends with 0 after the last one, with 1 and the step that did not
// come when 60 s pass. run_device_path.sh starts the simulator and the
// program.
import QtQml
import QtQuick
import QtQuick.Controls
import QtTest

Item {
    id: probe

    property int step: 0
    property var page: null
    property var panel: null
    property var row: null
    readonly property var stack: probeWindow ? probeWindow.stackView : null
    property bool checkedBefore: false
    property bool toggledOnce: false
    readonly property var steps: ["the device in the list", "the device page connected",
        "the settings in the side panel", "the battery settings in the side panel",
        "the refused switch back on the device's value", "the side panel closed",
        "the device list again"]

    function log(text) {
        console.warn("PROBE", text)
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

    function deviceRow() {
        const list = find(stack.currentItem, "localDevicesListView")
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

    // One look per tick: the step is done when its condition holds.
    function tick() {
        const popup = probeWindow.onboardingPopupItem
        if (popup && popup.visible) {
            popup.close()
            return
        }
        switch (step) {
        case 0: {
            const r = deviceRow()
            // The onboarding's closing (its drawer, its popup's exit) still
            // covers the list for a while on a slow machine and takes the click.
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
            click(find(page, "settingsButton"))
            break
        case 2:
            panel = find(page, "sidePanel")
            if (!panel || panel.state !== "expanded" || panel.depth < 1 || !find(panel, "batteryRow"))
                return
            click(find(panel, "batteryRow"))
            break
        case 3:
            // A sub-page of the settings stands in the side panel, not on
            // the window's stack.
            if (stack.depth !== 2) {
                log("FAIL: the sub-page went onto the window's stack")
                Qt.exit(1)
                return
            }
            row = find(panel.currentItem, "chargerEnabledRow")
            if (!row || panel.busy || !row.valueKnown)
                return
            break
        case 4: {
            // The simulator refuses writes of the mode as an unknown
            // register: the switch goes back to the device's value, marked,
            // and the value stays known.
            const control = find(row, "switchControl")
            if (!toggledOnce) {
                checkedBefore = control.checked
                toggledOnce = true
                click(control)
                return
            }
            // Switching the charger off asks first.
            const question = findObject(panel.currentItem, "chargerOffDialog")
            if (question && question.opened) {
                question.accept()
                return
            }
            if (!row.writeFailed || control.checked !== checkedBefore || !row.valueKnown)
                return
            break
        }
        case 5:
            // Back as Esc goes (the key goes nowhere in a window without a
            // window manager's focus): out of the sub-page, then the panel.
            if (panel.busy)
                return
            if (panel.state === "expanded") {
                findObject(panel, "panelBackShortcut").activated()
                return
            }
            break
        case 6:
            if (stack.depth === 2 && !stack.busy) {
                probeWindow.handleBackKey()
                return
            }
            if (stack.depth !== 1 || stack.busy || !deviceRow())
                return
            log("DONE")
            Qt.exit(0)
            return
        }
        log("step done: " + steps[step])
        ++step
    }

    // Any object of that name below `from`, visible or not (dialogs are
    // popups, not children of the items).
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
        onTriggered: {
            probe.log("FAIL: no " + probe.steps[probe.step] + " within 60 s")
            Qt.exit(1)
        }
    }
}
