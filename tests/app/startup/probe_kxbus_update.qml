// Loaded by the real program through TAMSELO_QML_PROBE (run_kxbus_path.sh,
// the bus simulator's units at 0x560): from the units' product card UPDATE
// opens the firmware library, which lists the units' shipped file; choosing
// it opens the bus update page, whose update runs to success, and the card
// then shows the units at v570. In the mode "old-interface" the interface is
// too old for a unit update: the page says so, keeps the result code and
// offers no retry. In the mode "units" (three units on the bus) the page
// names each unit in turn as the update reaches it, "Updating unit 1 of 3"
// to "3 of 3", and no other, until the update's success. Ends the program with 0 after the last step,
// with 1 and what was seen when a step does not come in time.
import QtQml
import QtQuick
import QtQuick.Controls
import QtTest
import qml

Item {
    id: probe

    readonly property string shotsDir: "@SHOTS_DIR@"
    readonly property string theme: "@THEME@"
    readonly property string mode: "@MODE@"
    readonly property var stack: probeWindow ? probeWindow.stackView : null
    property int step: 0
    property bool grabbing: false
    property bool finished: false
    property double stepAt: Date.now()
    property string busPath: ""
    property var card: null
    // The unit lines the update page showed, in order.
    property var unitTexts: []
    property var unitText: null
    readonly property var steps: ["the bus page", "the product card's offer", "the library's file",
        "the update page", "the update's success", "the card's new version"]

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

    function busRow() {
        const list = find(stack.get(0), "localDevicesListView")
        if (!list)
            return null
        const rows = list.contentItem.children
        for (let i = 0; i < rows.length; ++i) {
            if (String(rows[i].bindPrefix).indexOf(".kxbus.") !== -1 && rows[i].visible)
                return rows[i]
        }
        return null
    }

    function statusText() {
        const s = card ? find(card, "firmwareStatus") : null
        return s && s.visible ? s.text : ""
    }

    function visibleRows(list) {
        const rows = list ? list.contentItem.children : []
        const shown = []
        for (let i = 0; i < rows.length; ++i) {
            if (rows[i].visible && rows[i].fileName !== undefined)
                shown.push(rows[i])
        }
        return shown
    }

    function seen() {
        const page = stack ? stack.currentItem : null
        let text = "depth " + (stack ? stack.depth : -1) + ", page " + (page ? page.objectName : "") + ", card \""
                + statusText() + "\""
        if (page && page.objectName === "PageListFirmwareFiles")
            text += ", library " + visibleRows(find(page, "fileList")).length + " of " + page.shownModel.count
                    + " (folder \"" + page.productFolder + "\", ids " + JSON.stringify(page.productIdFilter) + ")"
        if (page && page.updateResult !== undefined)
            text += ", result " + page.updateResult + " \"" + page.resultText + "\""
        return text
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

    function noteUnitText() {
        const shown = unitText && unitText.visible ? String(unitText.text) : ""
        if (shown === "" || unitTexts[unitTexts.length - 1] === shown)
            return
        unitTexts = unitTexts.concat([shown])
        log("unit text: " + shown)
        // Mid-update, the second of three.
        if (shown === "Updating unit 2 of 3")
            shoot("kxbus-update-units")
    }

    Connections {
        target: probe.unitText
        // Once the bindings of the pair have settled.
        function onTextChanged() {
            Qt.callLater(probe.noteUnitText)
        }
        function onVisibleChanged() {
            Qt.callLater(probe.noteUnitText)
        }
    }

    function next() {
        log("step done: " + steps[step] + ": " + seen())
        ++step
        stepAt = Date.now()
        giveUp.restart()
    }

    function settled() {
        return Date.now() - stepAt > 1500
    }

    function tick() {
        const popup = probeWindow.onboardingPopupItem
        if (popup && popup.visible) {
            popup.close()
            return
        }
        if (grabbing || finished || stack.busy)
            return
        switch (step) {
        case 0: {
            const r = busRow()
            if (stack.depth === 1) {
                if (r && r.kxbusItems && r.validPid && r.secondLineText === r.product.model
                        && !probeWindow.isOverlayActive)
                    click(find(r, "tapArea"))
                return
            }
            if (!stack.currentItem.connected)
                return
            busPath = stack.currentItem.bindPrefix
            // The product card, as the settings' tool bar opens it.
            probeWindow.pushPage([ProductsHelper.pageUrl("PageProductInfo.qml"), { "bindPrefix": busPath }])
            next()
            return
        }
        case 1: {
            card = find(stack.currentItem, "firmwareRow") ? stack.currentItem : null
            if (!card || statusText() === "" || !settled())
                return
            if (statusText() !== "v570 available to update")
                return fail("the card offers \"" + statusText() + "\"")
            click(find(card, "updateButton"))
            next()
            return
        }
        case 2: {
            const page = stack.currentItem
            if (page.objectName !== "PageListFirmwareFiles" || !settled())
                return
            const rows = visibleRows(find(page, "fileList")).filter(r => String(r.fileName).indexOf("2612570") !== -1)
            if (rows.length === 0)
                return
            click(rows[0])
            next()
            return
        }
        case 3: {
            const page = stack.currentItem
            if (page.objectName !== "PageFirmwareUpdate" || !page.isKxbusUpdate || !settled())
                return
            const button = find(page, "updateButton")
            if (page.confirmDialog.opened) {
                unitText = find(page, "unitText")
                if (!unitText)
                    return fail("the update page has no unit line")
                page.confirmDialog.accept()
                next()
            } else if (button && button.visible && button.enabled) {
                click(button)
            }
            return
        }
        case 4: {
            const page = stack.currentItem
            if (!page.updateEnded)
                return
            if (mode === "old-interface") {
                const text = String(page.updateResultStr)
                if (page.updateSucceeded || page.updateResult !== 28
                        || text.indexOf("V28 - The bus interface's firmware is too old for updating the units") !== 0
                        || text.indexOf("Retry") !== -1)
                    return fail("the refused update reads \"" + text + "\" (result " + page.updateResult + ")")
                shoot("kxbus-update-refused")
                finished = true
                log("DONE")
                done.start()
                return
            }
            if (!page.updateSucceeded)
                return fail("the update ended with " + page.updateResult + ": " + page.resultText)
            const units = mode === "units" ? ["Updating unit 1 of 3", "Updating unit 2 of 3", "Updating unit 3 of 3"] : []
            if (JSON.stringify(unitTexts) !== JSON.stringify(units))
                return fail("the page's unit lines were " + JSON.stringify(unitTexts))
            if (mode === "units") {
                // The units' new version on the card is the one-unit road's.
                finished = true
                log("DONE")
                done.start()
                return
            }
            shoot("kxbus-update-done")
            next()
            return
        }
        case 5: {
            // The units restart after the update; their card is opened anew.
            if (!find(stack.currentItem, "firmwareRow")) {
                if (stack.currentItem.objectName === "PageFirmwareUpdate")
                    stack.safePop()
                else if (settled())
                    probeWindow.pushPage([ProductsHelper.pageUrl("PageProductInfo.qml"), { "bindPrefix": busPath }])
                return
            }
            card = stack.currentItem
            const row = card ? find(card, "firmwareRow") : null
            if (!row || String(row.description) !== "v570")
                return
            finished = true
            log("DONE")
            done.start()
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
        id: giveUp
        interval: 120000
        running: true
        onTriggered: probe.fail("no " + probe.steps[probe.step] + " within 120 s: " + probe.seen())
    }
}
