// Loaded by the real program through TAMSELO_QML_PROBE, for a serial solar
// charger that answers every request late: the user opens the device's page,
// its firmware update page and back, then the battery settings in the side
// panel, and waits for the absorption voltage. Prints "PROBE PRESSED" and
// "PROBE ABSORPTION" with the wall-clock milliseconds of the press on the
// battery row and of the value on the absorption row, and ends the program
// with 0 then, with 1 when a step has not come in 170 s. run_slow_device.sh
// starts the simulator and counts the reads the device answered in between.
import QtQml
import QtQuick
import QtQuick.Controls
import QtTest
import qml

Item {
    id: probe

    property int step: 0
    property var page: null
    property var panel: null
    readonly property var stack: probeWindow ? probeWindow.stackView : null
    readonly property var steps: ["the device in the list", "the device page connected",
        "the update page", "the device page again", "the settings in the side panel",
        "the absorption voltage on the battery settings"]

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

    function tick() {
        const popup = probeWindow.onboardingPopupItem
        if (popup && popup.visible) {
            popup.close()
            return
        }
        switch (step) {
        case 0: {
            const r = deviceRow()
            if (!r || probeWindow.isOverlayActive)
                return
            click(find(r, "tapArea") || r)
            break
        }
        case 1: {
            if (stack.depth !== 2 || stack.busy || !stack.currentItem.connected)
                return
            page = stack.currentItem
            const product = Products.getDeviceDetails(Number(page.pid))
            probeWindow.pushPage([ProductsHelper.pageUrl(String(product.firmwareUpdatePage)),
                                  { "bindPrefix": page.bindPrefix }])
            break
        }
        case 2:
            if (stack.depth !== 3 || stack.busy)
                return
            probeWindow.handleBackKey()
            break
        case 3:
            if (stack.depth !== 2 || stack.busy)
                return
            click(find(page, "settingsButton"))
            break
        case 4:
            panel = find(page, "sidePanel")
            if (!panel || panel.state !== "expanded" || panel.depth < 1 || !find(panel, "batteryRow"))
                return
            log("PRESSED " + Date.now())
            click(find(panel, "batteryRow"))
            break
        case 5: {
            const row = find(panel.currentItem, "absorptionRow")
            if (!row || !row.item || !row.item.valid)
                return
            log("ABSORPTION " + Date.now() + " " + row.item.value)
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
        interval: 100
        repeat: true
        running: true
        onTriggered: probe.tick()
    }

    Timer {
        interval: 170000
        running: true
        onTriggered: {
            probe.log("FAIL: no " + probe.steps[probe.step] + " within 170 s")
            Qt.exit(1)
        }
    }
}
