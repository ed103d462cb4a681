// Loaded by the real program through TAMSELO_QML_PROBE: a simulated QF or HS
// inverter/charger with two trackers, error 50 and off reason #11 is opened
// from the list; the page gets ready, adds the History tabs, lists the error
// in its alerts, shows the solar
// charger's off caption and the History page, and closes back to the list
// without a warning. Ends with 0 after the last step, with 1 and the step
// that did not come when 60 s pass. run_device_path.sh starts both.
import QtQml
import QtQuick
import QtQuick.Controls
import QtTest

Item {
    id: probe

    property int step: 0
    property var page: null
    readonly property var stack: probeWindow ? probeWindow.stackView : null
    // The basic QF inverter runs with its tracker count set to 0 and off
    // reasons #1 and #12: no History tab, and #1 is masked with the solar.
    readonly property bool noSolar: page !== null && page.items !== null
                                    && page.items.common.productId.value === 0xA401
    readonly property var steps: ["the unit in the list", "the page ready with its History tab", "error 50 in the alerts",
        "the off caption in the status column", "the History page built", "the device list again"]

    function log(text) {
        console.warn("PROBE", text)
    }

    function click(item) {
        events.mouseClick(item, item.width / 2, item.height / 2, Qt.LeftButton, Qt.NoModifier, -1)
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

    function tabTexts(bar) {
        const texts = []
        for (let i = 0; i < bar.count; ++i) {
            if (bar.itemAt(i).width > 0)
                texts.push(bar.itemAt(i).text)
        }
        return texts.join(",")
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
        case 1: {
            if (stack.depth !== 2 || stack.busy || !stack.currentItem.connected)
                return
            page = stack.currentItem
            if (!page.items || !page.items.liveDataReady || !page.items.allSettingsFetched
                    || page.nrOfTrackersReady !== 1)
                return
            const side = find(page, "righPanelTabBar")
            const texts = tabTexts(side)
            if (texts !== (noSolar ? "Status,Trends" : "Status,History,Trends")) {
                log("FAIL: side tabs " + texts)
                Qt.exit(1)
                return
            }
            break
        }
        case 2: {
            const alerts = page.notifications
            let listed = false
            for (let i = 0; i < alerts.numOfAlarms; ++i)
                listed = listed || String(alerts.alertsModel.get(i).name).indexOf("#50 ") === 0
            if (!listed)
                return
            break
        }
        case 3: {
            const button = find(page, "showOffReasonButton")
            if (!button) {
                const raw = page.items.live_data.deviceOffReason
                if (raw.valid && Number(raw.value) !== (noSolar ? 0x0801 : 0x0400)) {
                    log("FAIL: off reason " + raw.value)
                    Qt.exit(1)
                }
                return
            }
            if (button.text !== (noSolar ? "Why is the inverter off?" : "Why is the solar charger off?")) {
                log("FAIL: caption " + button.text)
                Qt.exit(1)
                return
            }
            find(page, "righPanelTabBar").currentIndex = 1
            break
        }
        case 4: {
            const history = find(page, "historyLoaderRightPanel")
            if (!noSolar && (!history || !history.item))
                return
            break
        }
        case 5:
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
