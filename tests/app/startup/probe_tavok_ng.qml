// Loaded by the real program through TAMSELO_QML_PROBE, with a simulated
// modular BMS of the NG kind on a serial port: its row in the list, its page,
// the mode dialog of the "Turn OFF" button with "Standby" chosen and OK
// pressed, then the settings in the side panel: the device's settings saved
// to a file beside this probe, one setting changed on the device, the file
// imported (the card shows the preview) and APPLY pressed. The program ends
// with 0 after the last step, with 1 and the step that did not come when
// 90 s pass. run_tavok_ng.sh starts the simulator and the program and checks
// the writes that the device received.
import QtQml
import QtQuick
import QtQuick.Controls
import QtTest

Item {
    id: probe

    property int step: 0
    property var page: null
    property var panel: null
    property bool asked: false
    property int tries: 0
    // Beside this file, which the script copied into its own folder.
    readonly property string savedFile: decodeURIComponent(String(Qt.resolvedUrl("saved.vozo"))
                                                           .replace(/^file:\/\//, ""))
    readonly property var stack: probeWindow ? probeWindow.stackView : null
    readonly property var steps: ["the device in the list", "the device page with its settings",
        "the mode dialog", "standby on the device", "the settings in the side panel",
        "the settings saved", "the low SOC threshold changed on the device",
        "the file's preview", "the file applied"]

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

    function threshold() {
        return page.items.settings._socThreshold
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
            if (page.items.settings.mode.value !== 3) {
                log("FAIL: the device is not on")
                Qt.exit(1)
                return
            }
            break
        case 2: {
            const button = find(page, "modeButton")
            if (!button || button.text !== "Turn OFF")
                return
            if (!asked) {
                click(button)
                asked = true
                return
            }
            const dialog = findObject(page, "modeDialog")
            if (!dialog || !dialog.opened)
                return
            // Row 1 of the dialog: "Standby".
            dialog.currentIndex = 1
            const ok = dialog.standardButton(Dialog.Ok)
            if (!ok)
                return
            click(ok)
            break
        }
        case 3: {
            // The modal dialog takes the next click until it has gone.
            const dialog = findObject(page, "modeDialog")
            if (page.items.settings.mode.value !== 0xFC || dialog.visible)
                return
            break
        }
        case 4:
            panel = find(page, "sidePanel")
            if (!panel || panel.state !== "expanded") {
                if (tries++ % 10 === 0)
                    click(find(page, "settingsButton"))
                return
            }
            if (panel.busy || !find(panel, "systemGroup"))
                return
            SettingsManager.saveSettingsFromDevice(page.bindPrefix, savedFile)
            break
        case 5: {
            if (SettingsManager.busy)
                return
            // "Settings saved" stands over the page until OK.
            const saved = findObject(panel, "messageDialog")
            if (saved && saved.opened) {
                click(saved.standardButton(Dialog.Ok))
                return
            }
            if (saved && saved.visible)
                return
            threshold().setValue(40)
            break
        }
        case 6:
            if (threshold().value !== 40 || SettingsManager.busy)
                return
            SettingsManager.loadSettings(page.bindPrefix, savedFile)
            break
        case 7: {
            const card = find(panel, "settingsFileCard")
            if (!card || !SettingsManager.settingsLoaded)
                return
            break
        }
        case 8: {
            // The card slides in; a click before it stands still may miss.
            const card = find(panel, "settingsFileCard")
            if (card && SettingsManager.settingsLoaded && !SettingsManager.busy && tries++ % 10 === 0)
                click(find(card, "buttonRow").children[0])
            if (SettingsManager.settingsLoaded || SettingsManager.busy || threshold().value !== 50)
                return
            log("DONE")
            Qt.exit(0)
            return
        }
        }
        log("step done: " + steps[step])
        ++step
    }

    Connections {
        target: SettingsManager
        function onError(error) {
            probe.log("FAIL: settings error " + error)
            Qt.exit(1)
        }
        function onNoChangesFound() {
            probe.log("FAIL: the file showed no difference")
            Qt.exit(1)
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
        onTriggered: {
            probe.log("FAIL: no " + probe.steps[probe.step] + " within 90 s")
            Qt.exit(1)
        }
    }
}
