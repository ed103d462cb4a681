// Loaded by the real program through TAMSELO_QML_PROBE: a simulated QF
// inverter/charger (grid-code capability words 0x10007 and 0x1, grid code 0)
// is opened from the list; its settings come up in the side panel, the grid
// page offers exactly the codes the firmware allows among the built-in
// table's, the first choice (16) needs no password, the interface-protection
// rows stay grey after a wrong password once the device's flag is read
// again, and open after the right one; a stage-1 under-voltage of 85 % is
// then taken by the device. run_inverter_grid.sh starts the simulator and
// checks its write log. Ends with 0 after the last step, with 1 and the step
// that did not come when 90 s pass.
import QtQml
import QtQuick
import QtQuick.Controls
import QtTest
import com.tamselo.kxlib 1.0

Item {
    id: probe

    property int step: 0
    property int tries: 0
    property var page: null
    property var panel: null
    property var grid: null
    // Set once a password went out to the device; its verdict is the flag
    // the device answers after the write.
    property bool flagRequested: false
    property bool rightSent: false
    property bool codeAccepted: false
    readonly property var stack: probeWindow ? probeWindow.stackView : null
    readonly property var validFlag: page !== null && page.items !== null
                                     ? page.items.grid_settings.gridCodePasswordValid : null
    readonly property var passwordItem: page !== null && page.items !== null
                                        ? page.items.grid_settings.gridCodePassword : null
    readonly property var steps: ["the unit in the list", "the device page with its settings",
        "the grid page in the side panel", "the firmware's grid codes", "grid code 16 on the device",
        "a wrong password refused", "the protection rows grey", "the grid page again",
        "the right password taken", "the protection rows open", "85 % on the device",
        "the device list again"]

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

    function codes() {
        const model = grid.gridCodesModel
        const list = []
        for (let i = 0; i < model.count; ++i)
            list.push(model.get(i).value)
        return list
    }

    // What the grid page shows of its code, for a failure's message.
    function gridState() {
        if (!grid || !page || !page.items)
            return ""
        const code = page.items.grid_settings.gridCode
        const row = find(grid, "gridCodeRow")
        return ", grid code " + grid.gridCode + " (item state " + code.state + ", value "
                + code.value + "), password flag state " + validFlag.state + ", value "
                + validFlag.value + ", code row " + (row ? (row.enabled ? "enabled" : "disabled")
                + ", its dialog " + (row.dialog.visible ? "shown" : "hidden") : "hidden")
    }

    // Types a password into the grid page's dialog and sends it.
    function sendPassword(text) {
        const dialog = findObject(grid, "passwordDialog")
        if (!dialog.opened) {
            if (tries++ % 10 === 0)
                click(find(grid, "setPasswordButton"))
            return false
        }
        dialog.text = text
        flagRequested = false
        dialog.accept()
        tries = 0
        return true
    }

    // The stage-1 under-voltage row on the interface-protection page, which
    // the grid page pushes into the side panel; null until it shows.
    function stage1Row() {
        if (panel.busy)
            return null
        if (panel.currentItem === grid) {
            // Below the fold at the side panel's width: opened as its press
            // does.
            if (tries++ % 10 === 0)
                find(grid, "ipProtectionSubpageItem").open()
            return null
        }
        const row = find(panel.currentItem, "stage1VoltageLowRow")
        return row && row.show ? row : null
    }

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
        case 2: {
            panel = find(page, "sidePanel")
            if (!panel || panel.state !== "expanded" || panel.busy)
                return
            if (panel.currentItem && panel.currentItem.gridCodesModel !== undefined) {
                grid = panel.currentItem
                break
            }
            const entry = find(panel, "gridEntry")
            if (entry && tries++ % 10 === 0)
                click(entry)
            return
        }
        case 3: {
            // The table's codes, filtered by the firmware's words, come in
            // once both words are read.
            const row = find(grid, "gridCodeRow")
            if (!row || !row.enabled || grid.gridCode !== 0 || grid.gridCodesModel.count === 0)
                return
            const offered = codes().join(",")
            if (offered !== "0,1,2,16,32")
                return fail("grid codes offered " + offered)
            tries = 0
            break
        }
        case 4: {
            const row = find(grid, "gridCodeRow")
            const dialog = row.dialog
            if (grid.gridCode === 16) {
                // Once chosen, the code is the password's to change.
                if (row.enabled || dialog.visible)
                    return
                break
            }
            // Accepted once: the row shows the new code when the device has
            // answered the write, which a loaded machine can take seconds
            // for; the dialog is not opened again meanwhile.
            if (codeAccepted)
                return
            if (!dialog.opened) {
                if (!dialog.visible && tries++ % 10 === 0)
                    dialog.open()
                return
            }
            if (row.currentIndex !== 3) {
                row.currentIndex = 3
                return
            }
            dialog.accept()
            codeAccepted = true
            return
        }
        case 5:
            if (!sendPassword("1357"))
                return
            break
        case 6: {
            // The refusal: the write is done and the flag stays 0.
            if (!flagRequested || passwordItem.state === KxQuickItem.Storing
                    || validFlag.state !== KxQuickItem.Synchronized)
                return
            if (grid.isPasswordSet || !findObject(grid, "passwordRow").show)
                return fail("a wrong password opened the grid settings")
            const row = stage1Row()
            if (!row)
                return
            if (row.enabled)
                return fail("the protection rows are open without the password")
            break
        }
        case 7:
            if (panel.busy)
                return
            if (panel.currentItem !== grid) {
                if (tries++ % 10 === 0)
                    findObject(panel, "panelBackShortcut").activated()
                return
            }
            tries = 0
            break
        case 8: {
            if (!rightSent) {
                rightSent = sendPassword("2468")
                return
            }
            if (!grid.isPasswordSet)
                return
            // Nothing of it stays in the dialog.
            if (findObject(grid, "passwordDialog").text !== "")
                return fail("the password stayed in its dialog")
            tries = 0
            break
        }
        case 9: {
            const row = stage1Row()
            if (!row || !row.enabled)
                return
            const dialog = row.dialog
            if (!dialog.opened) {
                if (tries++ % 10 === 0)
                    click(row)
                return
            }
            dialog.realValue = 85
            dialog.accept()
            break
        }
        case 10: {
            const row = find(panel.currentItem, "stage1VoltageLowRow")
            if (!row || row.item.state !== KxQuickItem.Synchronized || Math.abs(row.item.value - 85) > 0.001)
                return
            break
        }
        case 11:
            // Out of the sub-page, the grid page and the panel, then back to
            // the list, which destroys the device page and its panel.
            if (stack.busy)
                return
            if (stack.depth === 2) {
                if (panel.busy)
                    return
                if (panel.state !== "expanded")
                    probeWindow.handleBackKey()
                else if (tries++ % 10 === 0)
                    findObject(panel, "panelBackShortcut").activated()
                return
            }
            if (stack.depth !== 1 || !deviceRow())
                return
            log("DONE")
            Qt.exit(0)
            return
        }
        log("step done: " + steps[step])
        ++step
    }

    Connections {
        target: probe.passwordItem
        function onStateChanged() {
            if (probe.passwordItem.state === KxQuickItem.Storing)
                probe.flagRequested = true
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
        interval: 90000
        running: true
        onTriggered: probe.fail("no " + probe.steps[probe.step] + " within 90 s (flag asked again: "
                                + probe.flagRequested + ", panel page: " + probe.panel.currentItem
                                + probe.gridState() + ")")
    }
}
