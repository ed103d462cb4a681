// Loaded by the real program through TAMSELO_QML_PROBE: a charging station
// reached over Bluetooth (the simulated peer of the scenario given to
// run_gateway_network.sh), walked with real mouse events: its row in the
// list, its page connected with the live values the peer serves (state,
// power, session), the settings in the side panel, the Wi-Fi page
// with the status and scan results the peer serves (0xE3B4, 0xE3B2), a
// scan the peer takes, and a network from the scan list stored in one write
// of the settings (0xE3B3) that the peer takes. Each click waits until a
// frame has shown its target fully faded in. Ends the program with 0 after
// the last step, with 1 and the step that did not come when 60 s pass.
import QtQml
import QtQuick
import QtTest
import com.tamselo.kxlib 1.0

Item {
    id: probe

    property int step: 0
    property var page: null
    property var panel: null
    property var network: null
    property var states: []
    // Frames the window has put out, and the first one counted once the
    // item the probe means to click looked ready.
    property int frames: 0
    property var drawnItem: null
    property int drawnFrame: -1
    readonly property var stack: probeWindow ? probeWindow.stackView : null
    readonly property var steps: ["the station in the list", "the station page connected", "the station's live values on its page",
        "the network row in the side panel", "the peer's status and networks on the Wi-Fi page",
        "the scan taken by the peer", "the new network stored", "the settings taken by the peer",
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

    function shownOpacity(item) {
        let opacity = 1
        for (let it = item; it; it = it.parent)
            opacity *= it.opacity
        return opacity
    }

    // Whether a user could click the item: enabled, fully faded in, and
    // shown so by a frame drawn since. A card that fades in (the Wi-Fi
    // page's "Settings changed") turns visible before its page is laid out
    // again: until the next frame the rows below still lie where the card
    // goes, and a press there goes to them (the mode row's button, which
    // opens its dialog), as a user who saw that last frame would expect.
    function drawn(item) {
        if (!item.enabled || shownOpacity(item) < 1) {
            drawnItem = null
            return false
        }
        if (drawnItem !== item) {
            drawnItem = item
            drawnFrame = frames
            // Nothing may change on its own after the fade: ask for the frame.
            probeWindow.update()
            return false
        }
        return frames > drawnFrame
    }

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

    function findText(from, text) {
        if (!from)
            return null
        const children = from.children || []
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            if (!child.visible)
                continue
            if (child.text === text && child.clicked !== undefined)
                return child
            const found = findText(child, text)
            if (found)
                return found
        }
        return null
    }

    function shownText(from, text) {
        if (!from)
            return false
        const children = from.children || []
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            if (!child.visible)
                continue
            if (child.text === text || shownText(child, text))
                return true
        }
        return false
    }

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

    function stationRow() {
        const list = find(stack.currentItem, "localDevicesListView")
        if (!list)
            return null
        const rows = list.contentItem.children
        for (let i = 0; i < rows.length; ++i) {
            if (String(rows[i].bindPrefix).indexOf("evcs") !== -1 && rows[i].visible && rows[i].validPid === true)
                return rows[i]
        }
        return null
    }

    function watch(item) {
        states = []
        item.stateValueChanged.connect(() => states.push(item.state))
    }

    function written(item) {
        return states.indexOf(KxQuickItem.Storing) !== -1 && item.state === KxQuickItem.Synchronized
               && !item.writeFailed
    }

    function tick() {
        const popup = probeWindow.onboardingPopupItem
        if (popup && popup.visible) {
            popup.close()
            return
        }
        switch (step) {
        case 0: {
            const r = stationRow()
            // The onboarding's closing (its drawer, its popup's exit) still
            // covers the list for a while on a slow machine and takes the click.
            const target = r ? find(r, "tapArea") || r : null
            if (!target || probeWindow.isOverlayActive || !drawn(target))
                return
            click(target)
            break
        }
        case 1:
            if (stack.depth !== 2 || stack.busy || !stack.currentItem.connected
                    || !stack.currentItem.items || !stack.currentItem.items.liveDataReady)
                return
            page = stack.currentItem
            if (page.objectName !== "PageEVCSDevice" && String(page).indexOf("PageEVCSDevice") === -1)
                return fail("opened " + page)
            break
        case 2: {
            // What the page itself shows, not only its settings: the state,
            // the power and the session the peer serves (0xE3B7, 0xE3B6, 0xE3B8).
            const settings = find(page, "settingsButton")
            if (!shownText(page, "Charging") || !shownText(page, "3.68kW") || !shownText(page, "25m 20s")
                    || !settings || !drawn(settings))
                return
            click(settings)
            break
        }
        case 3: {
            panel = find(page, "sidePanel")
            const row = panel ? find(panel, "networkRow") : null
            if (!panel || panel.state !== "expanded" || panel.busy || !row || !drawn(row))
                return
            click(row)
            break
        }
        case 4: {
            if (panel.busy)
                return
            network = panel.currentItem
            if (!network || network.objectName !== "pageSettingsEVCSNetwork" || network.networkmode !== 0)
                return
            const status = find(find(network, "statusRow"), "valueLabel")
            if (!status || status.text !== "OK")
                return
            const names = network.scanresultmodel.map(e => e[1])
            if (names.join(",") !== "Garage AP,Neighbours")
                return fail("scan list " + names)
            const scan = find(network, "scanButton")
            if (!scan || !drawn(scan))
                return
            watch(network.items.network.triggerScan)
            click(scan)
            break
        }
        case 5: {
            if (!written(network.items.network.triggerScan))
                return
            const add = find(find(network, "scanNetwork0"), "forgetAddButton")
            if (!add || !drawn(add))
                return
            click(add)
            break
        }
        case 6: {
            const store = findText(findObject(network, "settingsChangedCard"), "Store settings")
            if (!store || !drawn(store))
                return
            if (network.savedNetworks.length !== 2 || network.savedNetworks[1][1] !== "Garage AP")
                return fail("saved " + JSON.stringify(network.savedNetworks.map(e => e[1])))
            watch(network.items.network.settings)
            click(store)
            break
        }
        case 7: {
            if (!written(network.items.network.settings))
                return
            const stored = network.items.network.settings.value
            if (!Array.isArray(stored) || stored[1].length !== 2 || stored[1][1][1] !== "Garage AP")
                return fail("stored " + JSON.stringify(stored ? stored[1].map(e => e[1]) : stored))
            break
        }
        case 8:
            // Back as Esc goes: out of the Wi-Fi page, the panel, then the
            // station page (which takes its panel with it).
            if ((panel && panel.busy) || stack.busy)
                return
            if (panel && panel.state === "expanded") {
                findObject(panel, "panelBackShortcut").activated()
                return
            }
            if (stack.depth === 2) {
                probeWindow.handleBackKey()
                return
            }
            if (stack.depth !== 1 || !stationRow())
                return
            log("DONE")
            Qt.exit(0)
            return
        }
        log("step done: " + steps[step])
        ++step
    }

    TestEvent {
        id: events
    }

    Connections {
        target: probeWindow
        function onFrameSwapped() {
            ++probe.frames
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
        onTriggered: probe.fail("no " + probe.steps[probe.step] + " within 60 s")
    }
}
