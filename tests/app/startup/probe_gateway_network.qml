// Loaded by the real program through TAMSELO_QML_PROBE: a gateway reached
// over Bluetooth (the simulated peer of run_gateway_network.sh's scenario),
// walked with real mouse events: its row in the list, its page connected,
// the settings in the side panel, the network page with the Wi-Fi networks
// and the scan state the peer serves (registers 0xE3D3, 0xE3D2) and its
// pending agent request (0xE3DA), a scan the peer takes, and a connection
// to a network that the peer takes with the dialog waiting for the gateway.
// Ends the program with 0 after the last step, with 1 and the step that did
// not come when 60 s pass.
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
    // States of the write under watch, in the order they came.
    property var states: []
    readonly property var stack: probeWindow ? probeWindow.stackView : null
    readonly property var steps: ["the gateway in the list", "the gateway page connected",
        "the network row in the side panel", "the peer's networks on the network page",
        "the scan taken by the peer", "the connection taken by the peer, the dialog waiting",
        "the dialog closed", "the device list again"]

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

    function gatewayRow() {
        const list = find(stack.currentItem, "localDevicesListView")
        if (!list)
            return null
        const rows = list.contentItem.children
        for (let i = 0; i < rows.length; ++i) {
            if (String(rows[i].bindPrefix).indexOf(".orlin.ble") !== -1 && rows[i].visible
                    && rows[i].validPid === true)
                return rows[i]
        }
        return null
    }

    function watch(item) {
        states = []
        item.stateValueChanged.connect(() => states.push(item.state))
    }

    // A write the peer took: it went out and came back synchronized.
    function written(item) {
        return states.indexOf(KxQuickItem.Storing) !== -1 && item.state === KxQuickItem.Synchronized
               && !item.writeFailed
    }

    // Where the road stood, for a failure's line: which page is open, and
    // whether it reached its gateway.
    function pageState() {
        if (!stack)
            return ""
        const top = stack.currentItem
        return " (pages open: " + stack.depth + (stack.busy ? ", moving" : "") + ", top page: "
                + (top ? top.objectName : "none") + ", connected: " + (top ? top.connected : "-")
                + ", live data ready: " + (top && top.items ? top.items.liveDataReady : "-")
                + unfetchedLiveData(top) + ")"
    }

    // The live values a connected page still waits for, by name and state.
    function unfetchedLiveData(top) {
        const group = top && top.connected && top.items && !top.items.liveDataReady ? top.items.live_data : null
        if (!group)
            return ""
        const waiting = []
        for (const name in group) {
            const item = group[name]
            if (item && typeof item === "object" && item.objectName === "ZUdiItem" && item.uid !== ""
                    && !group._fetchedHere(item))
                waiting.push(name + " (state " + item.state + ")")
        }
        return ", waiting for: " + (waiting.length ? waiting.join(", ") : "none")
    }

    // The program's own account of the link since its start (its support
    // log holds what the terminal does not: the Bluetooth link's steps, the
    // page's connection items, the item groups' completion), for a failure
    // that the page's state alone does not explain.
    function linkLog() {
        if (typeof LogHandler === "undefined" || !LogHandler)
            return ""
        const wanted = /kx\.ble\.(device|transport)|Connect(ed|ion)?(Progress)? value|Disconnected value|ZUdiItemGroup|liveDataReady|Stack busy/
        const perRegister = /kxreg "0x/
        const lines = String(LogHandler.getLog()).split("\n").filter(line => wanted.test(line)
                                                                      && !perRegister.test(line))
        return "\n--- the link in the program's log (last 80 lines)\n" + lines.slice(-80).join("\n")
    }

    function tick() {
        const popup = probeWindow.onboardingPopupItem
        if (popup && popup.visible) {
            popup.close()
            return
        }
        switch (step) {
        case 0: {
            const r = gatewayRow()
            // The onboarding's closing (its drawer, its popup's exit) still
            // covers the list for a while on a slow machine and takes the click.
            if (!r || probeWindow.isOverlayActive)
                return
            click(find(r, "tapArea") || r)
            break
        }
        case 1:
            if (stack.depth !== 2 || stack.busy || !stack.currentItem.connected
                    || !stack.currentItem.items || !stack.currentItem.items.liveDataReady)
                return
            page = stack.currentItem
            if (page.objectName !== "PageOrlinDevice")
                return fail("opened " + page.objectName)
            click(find(page, "settingsButton"))
            break
        case 2: {
            panel = find(page, "sidePanel")
            const row = panel ? find(panel, "networkRow") : null
            if (!panel || panel.state !== "expanded" || panel.busy || !row)
                return
            click(row)
            break
        }
        case 3: {
            if (panel.busy)
                return
            network = panel.currentItem
            const rows = find(network, "networkRows")
            if (!rows || rows.count !== 2)
                return
            const names = []
            for (let i = 0; i < rows.count; ++i)
                names.push(find(rows.itemAt(i), "nameLabel").text)
            if (names.indexOf("Harbour office") === -1 || names.indexOf("Pier 4") === -1)
                return fail("networks shown: " + names)
            const request = network.agentInputRequest
            if (!request || String(request.networkHandle).indexOf("_506965722034_") === -1)
                return
            if (network.isScanning)
                return fail("scanning before any scan")
            watch(network._settings.triggerScan)
            click(find(network, "scanButton"))
            break
        }
        case 4:
            if (!written(network._settings.triggerScan))
                return
            watch(network._settings.connect)
            for (let i = 0; i < find(network, "networkRows").count; ++i) {
                const row = find(network, "networkRows").itemAt(i)
                if (find(row, "nameLabel").text === "Harbour office")
                    click(find(row, "rowArea") || row)
            }
            break
        case 5: {
            const dialog = findObject(network, "connectDialog")
            if (!dialog || !dialog.opened || !written(network._settings.connect))
                return
            if (dialog.title !== "Connecting to Harbour office..." || dialog.state !== "waitingForAgentInput")
                return fail("dialog " + dialog.title + " in " + dialog.state)
            if (String(network._settings.connect.value).indexOf("wifi_c0ffee000001_") !== 0)
                return fail("connected to " + network._settings.connect.value)
            const cancel = findObject(dialog.footer, "cancelButton")
                    || findObject(dialog.contentItem, "cancelButton")
            if (cancel)
                click(cancel)
            else
                dialog.reject()
            break
        }
        case 6: {
            const dialog = findObject(network, "connectDialog")
            if (dialog.visible)
                return
            break
        }
        case 7:
            // Back as Esc goes: out of the network page, the panel, then the
            // gateway page, so that the program ends from its list. Going
            // back destroys the page and its panel before the list's row is
            // found again when the machine is slow.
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
            if (stack.depth !== 1 || !gatewayRow())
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

    Timer {
        interval: 200
        repeat: true
        running: true
        onTriggered: probe.tick()
    }

    Timer {
        interval: 60000
        running: true
        onTriggered: probe.fail("no " + probe.steps[probe.step] + " within 60 s" + probe.pageState()
                               + probe.linkLog())
    }
}
