// Loaded by the real program through TAMSELO_QML_PROBE, with a simulated
// modular BMS of the NG kind whose line closes during a restore: the
// settings in the side panel saved to a file beside this probe, three of
// them changed on the device, the file imported through the tool bar's menu
// (its preview marks the rows of those three and no other) and applied, with the window's drawer then open over the page (as the
// first-start tour leaves it), which must add no message. The simulator
// takes the restore's first write, stores the second and closes the line
// before answering it, and comes back with its registers as they were once
// the probe logs "REPLUG" (run_restore_drop.sh hands that to the simulator):
// after the message is seen, or with page-closed once the device list has
// told the restore stops. One message must tell what was and was not
// written, and that the rest follows once the device is back; once it is,
// the device's page says the rest is being written while it is, then the
// setting never sent is written, the same message tells the restore is
// complete, and no row keeps an error mark. With late the user closes the
// message before the device is back, and the page's notice alone speaks
// until the end. With the mode other-unit the
// line comes back as another unit: the message says the restore cannot go
// on. With page-closed the user goes back to the device list while the
// device is away: the window says the restore cannot go on and what was not
// written, and the device, opened again once it is back, still holds the
// probe's value of the setting never sent. With other-page another unit's
// page is opened over the device's page while the device is away, and used
// once the covered page has given up on its device (its connection
// watchdog's time): it must say nothing over the other's page. A file is
// applied there, then the device is brought back: it is written the rest,
// and the message says so over the other's page. The program ends with 0 after
// the last step, with 1 and what was seen when a step does not come in time.
// run_restore_drop.sh starts both.
import QtQml
import QtQuick
import QtQuick.Controls
import QtTest

Item {
    id: probe

    readonly property string shotsDir: "@SHOTS_DIR@"
    readonly property string theme: "@THEME@"
    // The line comes back as another unit: the restore must not go on.
    readonly property bool otherUnit: "@MODE@" === "other-unit"
    // The user leaves the device's page while it is away.
    readonly property bool pageClosed: "@MODE@" === "page-closed"
    // Another device of the model is opened over the page while the first
    // is away, and a settings file applied on its page.
    readonly property bool otherPage: "@MODE@" === "other-page"
    // The device answers late: the user has closed the message before it is
    // back, and the page alone tells that the rest is being written.
    readonly property bool late: "@MODE@" === "late"
    // The device page's notice that the rest of the restore is being
    // written, and whether it was seen on show while it was.
    property var resumeNotice: null
    property bool resumeNoticeSeen: false
    property bool replugAsked: false
    property bool resumingShot: false
    // The other device's serial number (run_restore_drop.sh gives it) and,
    // once seen, its row's service.
    readonly property string otherSerial: "HQ2299OTHER"
    property string otherPrefix: ""
    property var otherDevice: null
    property var otherPanel: null
    // The first device's page gave up on it while covered: its watchdog ran
    // out before the other device's page is used.
    property bool firstGaveUp: false
    property var otherBar: null
    property int step: 0
    property var page: null
    property var panel: null
    property var bar: null
    property int tries: 0
    property bool grabbing: false
    property bool scrolled: false
    property double stepAt: Date.now()
    // Beside this file, which the script copied into its own folder.
    readonly property string savedFile: decodeURIComponent(String(Qt.resolvedUrl("saved.vozo"))
                                                           .replace(/^file:\/\//, ""))
    readonly property var stack: probeWindow ? probeWindow.stackView : null
    readonly property var steps: ["the device in the list", "the device page with its settings",
        "the settings in the side panel", "the settings saved", "three settings changed on the device",
        "the tool bar's menu", "the file dialog", "the file's preview", "the file applied",
        "the message about the restore"].concat(otherPage
        ? ["the message closed", "the other device's page over the first, and the first one's given up on it",
           "the other device's settings in the side panel", "the other device's relay mode changed",
           "the other device's menu", "the other device's file dialog", "the other device's preview",
           "the other device's file applied",
           "the first device back and its restore complete, told over the other's page",
           "the message closed again"]
        : [pageClosed ? "the device list telling the restore stops" : "the device back and the restore complete",
           "the message closed",
           pageClosed ? "the device's page again, as the device holds it" : "the settings shown again without error marks"])
    // The rows of the changed settings: the file's value and the value the
    // probe gives the device.
    readonly property var rows: [
        { name: "relayModeRow", item: "bmsRelayMode", file: 0, changed: 1 },
        { name: "socThresholdRow", item: "_socThreshold", file: 50, changed: 40 },
        { name: "detectionTimeRow", item: "batteryChargedDectectionTime", file: 3, changed: 5 }]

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

    // Every object of that name below `from`, visible or not: dialogs are
    // popups, not children of the items, and loaders hold theirs apart. The
    // objects seen are a set: a list made the walk quadratic.
    function findAll(from, name, out, visited) {
        visited = visited || new Set()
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
        // A menu keeps its entries in its content item.
        if (from.contentItem)
            findAll(from.contentItem, name, out, visited)
        return out
    }

    function findObject(from, name) {
        const all = findAll(from, name, [])
        return all.length > 0 ? all[0] : null
    }

    // The window's drawer, opened while the restore runs.
    property var drawer: null

    // The messages that can speak here: the tool bars' own and the
    // window's. Each is looked up where it lives: a walk of the whole window
    // took seconds on two busy cores, in which the serial link gave up on
    // answers that had come.
    function openMessages() {
        const events = probeWindow.appEventsItem
        return [bar ? bar.messageDialog : null, otherBar ? otherBar.messageDialog : null,
                events ? events.genericDialog : null].filter(d => d && d.visible)
    }

    // The row of a device on the list on show; with `hidden`, on the list
    // below the pages, whose rows are not visible; never the row of the
    // service `avoid`.
    function deviceRow(avoid, hidden) {
        const list = hidden ? findObject(stack.get(0), "localDevicesListView")
                            : find(stack.currentItem, "localDevicesListView")
        if (!list)
            return null
        const rows = list.contentItem.children
        for (let i = 0; i < rows.length; ++i) {
            if (String(rows[i].bindPrefix).indexOf("com.duraraverodiz.") === 0
                    && (hidden || rows[i].visible) && rows[i].validPid === true
                    && rows[i].bindPrefix !== avoid)
                return rows[i]
        }
        return null
    }

    function settingsItem(row) {
        return page.items.settings[row.item]
    }

    function marked(row) {
        const shown = findObject(panel, row.name)
        const mark = shown ? findObject(shown, "writeErrorMark") : null
        return mark !== null && mark.active
    }

    function seen() {
        const texts = openMessages().map(d => "\"" + d.text + "\"")
        let out = "messages " + texts.length + " " + texts.join(", ")
        if (page) {
            out += ", connected " + page.connected
            if (resumeNotice && resumeNotice.visible)
                out += ", the page says the rest is being written"
            for (const row of rows)
                out += ", " + row.name + " " + settingsItem(row).value + (marked(row) ? " marked" : "")
        }
        // The first device's page, covered or not, gives up on it after its
        // watchdog's time, with a dialog over the window.
        if (page && page._dialogUnableToConnect && page._dialogUnableToConnect.opened)
            out += ", the first device's page says it cannot connect"
        if (otherBar) {
            const entry = findObject(otherBar.menu, "importEntry")
            out += ", the other device's menu " + (otherBar.menu.opened ? "open" : "closed")
                    + (entry && entry.enabled ? "" : ", its import not enabled")
                    + ", relay mode " + otherSetting().value + (otherSetting().isSynchronized ? "" : " unsynchronized")
                    + ", manager" + (SettingsManager.busy ? " busy" : "")
                    + (SettingsManager.settingsLoaded ? " loaded" : "")
            const card = find(otherPanel, "settingsFileCard")
            if (card) {
                const button = find(card, "buttonRow").children[0]
                const at = button.mapToItem(null, button.width / 2, button.height / 2)
                out += ", the card's " + button.text + " at " + Math.round(at.x) + "," + Math.round(at.y)
                        + (button.enabled ? "" : " disabled")
            }
        }
        return out
    }

    // The tool bar's menu open with its import entry enabled. A press made
    // while the panel still moved is lost: the button is pressed again while
    // the menu stays shut.
    function importOffered(where, toolBar) {
        const entry = findObject(toolBar.menu, "importEntry")
        if (toolBar.menu.opened && entry.enabled)
            return true
        if (!toolBar.menu.visible && tries++ % 10 === 9)
            click(find(where, "moreButton"))
        return false
    }

    // The file dialog, a window of its own: the probe closes it and hands
    // the file on as the user's choice would. The entry is pressed again
    // while the menu stays open.
    function fileTaken(toolBar) {
        const dialog = findObject(toolBar, "settingsFileDialog")
        if (!dialog || !dialog.opened) {
            if (toolBar.menu.opened && tries++ % 10 === 9)
                click(findObject(toolBar.menu, "importEntry"))
            return false
        }
        dialog.close()
        dialog.take(savedFile)
        return true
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
            const r = deviceRow(otherPrefix)
            if (!r || probeWindow.isOverlayActive || stack.busy)
                return
            click(find(r, "tapArea") || r)
            break
        }
        case 1:
            if (stack.depth !== 2 || stack.busy || !stack.currentItem.connected
                    || !stack.currentItem.items || !stack.currentItem.items.allSettingsFetched)
                return
            page = stack.currentItem
            resumeNotice = findObject(page, "resumeNotice")
            // The first device is the one whose line goes: the other one's
            // page is left for it.
            if (otherPage) {
                const number = page.items.common.serialNumber
                if (!number.valid)
                    return
                if (String(number.value) === otherSerial) {
                    otherPrefix = page.bindPrefix
                    click(find(page, "deviceBackButton"))
                    step = 0
                    stepAt = Date.now()
                    return
                }
            }
            break
        case 2:
            panel = find(page, "sidePanel")
            if (!panel || panel.state !== "expanded") {
                if (tries++ % 10 === 0)
                    click(find(page, "settingsButton"))
                return
            }
            if (panel.busy || !find(panel, "systemGroup") || !find(panel, "moreButton"))
                return
            bar = find(panel, "moreButton").parent
            SettingsManager.saveSettingsFromDevice(page.bindPrefix, savedFile)
            break
        case 3: {
            const saved = findObject(bar, "messageDialog")
            if (saved.opened) {
                click(saved.standardButton(Dialog.Ok))
                return
            }
            if (saved.visible)
                return
            for (const row of rows) {
                if (settingsItem(row).value !== row.file)
                    return fail("the device starts with other values: " + seen())
                settingsItem(row).setValue(row.changed)
            }
            break
        }
        case 4:
            for (const row of rows) {
                if (settingsItem(row).value !== row.changed || !settingsItem(row).isSynchronized)
                    return
            }
            click(find(panel, "moreButton"))
            break
        case 5:
            if (!importOffered(panel, bar))
                return
            click(findObject(bar.menu, "importEntry"))
            break
        case 6:
            if (!fileTaken(bar))
                return
            break
        case 7: {
            if (!SettingsManager.settingsLoaded || !find(panel, "settingsFileCard"))
                return
            // The file was saved from the device: only the three settings
            // changed since differ, and only their rows are marked.
            for (const row of rows) {
                const shown = findObject(panel, row.name)
                const mark = shown ? findObject(shown, "previewMarker") : null
                if (!mark || !mark.active)
                    return fail(row.name + " is not marked as a difference: " + seen())
            }
            const marks = findAll(panel, "previewMarker", [], new Set()).filter(m => m.active)
            if (marks.length !== rows.length)
                return fail(marks.length + " rows marked as differences, not " + rows.length + ": "
                            + seen())
            break
        }
        case 8: {
            // The card slides in; a click before it stands still may miss.
            const card = find(panel, "settingsFileCard")
            if (card && SettingsManager.settingsLoaded && tries++ % 10 === 0)
                click(find(card, "buttonRow").children[0])
            if (SettingsManager.settingsLoaded)
                return
            // The drawer open over the page, as the first-start tour leaves
            // it: it hears the manager too, and must add no message.
            drawer = probeWindow.drawerPanelItem ? probeWindow.drawerPanelItem.drawer : null
            if (!drawer)
                return fail("no drawer")
            drawer.open()
            break
        }
        case 9: {
            const open = openMessages()
            if (open.length === 0)
                return
            const drawerMessages = findAll(drawer.contentItem, "infoDialog", []).filter(d => d.visible)
            if (open.length !== 1 || drawerMessages.length !== 0)
                return fail("more than one message: " + seen() + " " + drawerMessages.map(d => d.text))
            if (!open[0].opened)
                return
            const text = open[0].text
            const written = text.indexOf("Written to the device:")
            const notWritten = text.indexOf("Not written to the device:")
            if (text.indexOf("Error loading file") >= 0 || written < 0 || notWritten < written
                    || text.indexOf("Relay mode") < written || text.indexOf("Relay mode") > notWritten
                    || text.indexOf("Low SOC threshold") < notWritten
                    || text.indexOf("Charged detection time") < notWritten
                    || text.indexOf("Once it is back, the settings not written are written.") < notWritten)
                return fail("the message does not tell what was written: " + seen())
            shoot("restore-drop-message")
            drawer.close()
            // Seen while the device is away: it may come back now.
            if (!pageClosed && !otherPage && !late)
                log("REPLUG")
            break
        }
        case 10: {
            if (otherPage)
                return otherPageTick()
            if (late && !replugAsked) {
                // The message closed by the user first.
                const shown = openMessages()
                if (shown.length > 0) {
                    if (shown[0].opened && tries++ % 10 === 0)
                        click(shown[0].standardButton(Dialog.Ok))
                    return
                }
                log("REPLUG")
                replugAsked = true
                stepAt = Date.now()
                return
            }
            if (late && openMessages().length === 0) {
                // The picture once the page shows its values again, if the
                // notice is still on show then.
                if (resumeNotice && resumeNotice.visible && !resumingShot && page.items
                        && page.items.liveDataReady) {
                    resumingShot = true
                    shoot("restore-drop-resuming")
                }
                return
            }
            if (pageClosed) {
                if (stack.depth > 1) {
                    // The restore's message closed, then back to the list.
                    const shown = openMessages()
                    if (shown.length > 0) {
                        if (shown[0].opened && tries++ % 10 === 0)
                            click(shown[0].standardButton(Dialog.Ok))
                        return
                    }
                    const back = find(page, "deviceBackButton")
                    if (back && !stack.busy && tries++ % 10 === 0)
                        click(back)
                    return
                }
                const shown = openMessages()
                if (shown.length === 0)
                    return
                if (shown.length !== 1)
                    return fail("more than one message on the device list: " + seen())
                const text = shown[0].text
                const notWritten = text.indexOf("Not written to the device:")
                if (text.indexOf("The settings restore cannot go on: Its settings page was closed.") !== 0
                        || notWritten < 0 || text.indexOf("Low SOC threshold") < notWritten
                        || text.indexOf("Charged detection time") < notWritten
                        || text.indexOf("Relay mode") >= 0)
                    return fail("the message does not say the restore stops and what was not written: " + seen())
                if (!shown[0].opened)
                    return
                shoot("restore-drop-page-closed")
                log("REPLUG")
                break
            }
            if (openMessages().length !== 1)
                return fail("the messages changed while the device came back: " + seen())
            const text = openMessages()[0].text
            if (otherUnit) {
                const notWritten = text.indexOf("Not written to the device:")
                if (text.indexOf("The settings restore cannot go on: Another device answered in its place") !== 0)
                    return
                if (notWritten < 0 || text.indexOf("Low SOC threshold") < notWritten
                        || text.indexOf("Charged detection time") < notWritten
                        || text.indexOf("Relay mode") >= 0)
                    return fail("the message does not name what was not written: " + seen())
                shoot("restore-drop-other-unit")
                break
            }
            if (!page.connected || text.indexOf("restored in full") < 0)
                return
            if (!resumeNoticeSeen || resumeNotice.visible)
                return fail("the page did not say the rest was being written, or still says so: "
                            + seen())
            for (const row of rows) {
                if (!settingsItem(row).isSynchronized)
                    return
            }
            // The second's answer was lost with the line, but the device had
            // taken it; the third was written once the device was back.
            for (const row of rows) {
                if (settingsItem(row).value !== row.file)
                    return fail("the device does not hold the file: " + seen())
            }
            for (const name of ["Relay mode", "Low SOC threshold", "Charged detection time"]) {
                if (text.indexOf(name) < text.indexOf("Written to the device:"))
                    return fail("the message does not name what the restore wrote: " + seen())
            }
            shoot("restore-drop-back")
            break
        }
        case 11: {
            if (otherPage)
                return otherPageTick()
            const open = openMessages()
            if (open.length > 0) {
                if (open[0].opened && tries++ % 10 === 0)
                    click(open[0].standardButton(Dialog.Ok))
                return
            }
            break
        }
        case 12: {
            if (otherPage)
                return otherPageTick()
            if (pageClosed) {
                // The device's page again, once the device is back: it holds
                // what the restore wrote before the line went, and the
                // probe's value of the setting never sent.
                if (stack.depth === 1) {
                    const r = deviceRow()
                    if (r && !probeWindow.isOverlayActive && !stack.busy && tries++ % 10 === 0)
                        click(find(r, "tapArea") || r)
                    return
                }
                page = stack.currentItem
                if (stack.busy || !page.connected || !page.items || !page.items.allSettingsFetched)
                    return
                if (openMessages().length !== 0)
                    return fail("a message came with the device's return: " + seen())
                const held = [rows[0].file, rows[1].file, rows[2].changed]
                for (let i = 0; i < rows.length; ++i) {
                    if (!settingsItem(rows[i]).isSynchronized)
                        return
                    if (settingsItem(rows[i]).value !== held[i])
                        return fail("the device holds other values: " + seen())
                }
                log("step done: " + steps[step] + ": " + seen())
                log("DONE")
                done.start()
                step = steps.length
                return
            }
            if (otherUnit) {
                log("DONE")
                done.start()
                step = steps.length
                return
            }
            // The side panel closed with the line; the settings button opens
            // the same settings again.
            if (panel.state !== "expanded") {
                if (tries++ % 10 === 0)
                    click(find(page, "settingsButton"))
                return
            }
            if (panel.busy || !find(panel, "detectionTimeRow"))
                return
            // Marks that outlast the step's time do not follow the values
            // read back.
            if (marked(rows[0]) || marked(rows[1]) || marked(rows[2]))
                return
            // The rows in view for the picture, one tick before it is taken.
            if (shotsDir !== "" && !scrolled) {
                const first = findObject(panel, rows[1].name)
                let view = first
                while (view && view.contentY === undefined)
                    view = view.parent
                if (view)
                    view.contentY = Math.max(0, first.mapToItem(view.contentItem, 0, 0).y - 40)
                scrolled = true
                return
            }
            shoot("restore-drop-marks")
            log("step done: " + steps[step] + ": " + seen())
            log("DONE")
            done.start()
            step = steps.length
            return
        }
        default:
            if (otherPage && step < steps.length)
                return otherPageTick()
            return
        }
        next()
    }

    function next() {
        log("step done: " + steps[step] + ": " + seen())
        ++step
        tries = 0
        stepAt = Date.now()
    }

    function otherSetting() {
        return otherDevice.items.settings["bmsRelayMode"]
    }

    // The steps of other-page after the first device's message: the other
    // device opened over the first one's page from the list below it (as a
    // link opens a device over the page on show), a file applied on its
    // page, then the first device brought back.
    function otherPageTick() {
        switch (step) {
        case 10: {
            const shown = openMessages()
            if (shown.length > 0) {
                if (shown[0].opened && tries++ % 10 === 0)
                    click(shown[0].standardButton(Dialog.Ok))
                return
            }
            break
        }
        case 11: {
            if (stack.depth === 2) {
                const r = deviceRow(page.bindPrefix, true)
                if (r && !stack.busy && tries++ === 0)
                    r.openPage()
                return
            }
            const shown = stack.currentItem
            if (stack.depth !== 3 || stack.busy || !shown.connected || !shown.items
                    || !shown.items.allSettingsFetched || !firstGaveUp)
                return
            if (!shown.items.common.serialNumber.valid)
                return
            if (String(shown.items.common.serialNumber.value) !== otherSerial)
                return fail("another page than the other device's: " + shown.bindPrefix)
            // The covered page has nothing to say over the page on show.
            if (page._dialogUnableToConnect && page._dialogUnableToConnect.visible)
                return fail("the first device's dialog over the other's page: " + seen())
            otherDevice = shown
            break
        }
        case 12:
            otherPanel = find(otherDevice, "sidePanel")
            if (!otherPanel || otherPanel.state !== "expanded") {
                if (tries++ % 10 === 0)
                    click(find(otherDevice, "settingsButton"))
                return
            }
            if (otherPanel.busy || !find(otherPanel, "systemGroup") || !find(otherPanel, "moreButton"))
                return
            otherBar = find(otherPanel, "moreButton").parent
            if (otherSetting().value !== rows[0].file)
                return fail("the other device starts with another relay mode: " + otherSetting().value)
            otherSetting().setValue(rows[0].changed)
            break
        case 13:
            if (otherSetting().value !== rows[0].changed || !otherSetting().isSynchronized)
                return
            click(find(otherPanel, "moreButton"))
            break
        case 14:
            if (!importOffered(otherPanel, otherBar))
                return
            click(findObject(otherBar.menu, "importEntry"))
            break
        case 15:
            if (!fileTaken(otherBar))
                return
            break
        case 16:
            if (!SettingsManager.settingsLoaded || !find(otherPanel, "settingsFileCard"))
                return
            break
        case 17: {
            const card = find(otherPanel, "settingsFileCard")
            if (card && SettingsManager.settingsLoaded && tries++ % 10 === 0)
                click(find(card, "buttonRow").children[0])
            if (SettingsManager.settingsLoaded || SettingsManager.busy
                    || otherSetting().value !== rows[0].file || !otherSetting().isSynchronized)
                return
            if (openMessages().length !== 0)
                return fail("a message came with the other device's file: " + seen())
            // The file is written to the other device: the first one may
            // come back now.
            log("REPLUG")
            break
        }
        case 18: {
            const shown = openMessages()
            if (shown.length === 0)
                return
            const text = shown[0].text
            if (shown.length !== 1 || text.indexOf("restored in full") < 0)
                return fail("the first device's return is not told: " + seen())
            for (const name of ["Relay mode", "Low SOC threshold", "Charged detection time"]) {
                if (text.indexOf(name) < text.indexOf("Written to the device:"))
                    return fail("the message does not name what the restore wrote: " + seen())
            }
            // Read over another device's page, it names its device: the
            // two are of one model, their serial numbers tell them apart.
            if (String(shown[0].title).indexOf(page.items.common.serialNumber.value) < 0
                    || stack.currentItem !== otherDevice)
                return fail("the message does not say which device: \"" + shown[0].title + "\"")
            if (!shown[0].opened)
                return
            shoot("restore-drop-other-page")
            break
        }
        case 19: {
            const shown = openMessages()
            if (shown.length > 0) {
                if (shown[0].opened && tries++ % 10 === 0)
                    click(shown[0].standardButton(Dialog.Ok))
                return
            }
            log("step done: " + steps[step] + ": " + seen())
            log("DONE")
            done.start()
            step = steps.length
            return
        }
        default:
            return
        }
        next()
    }

    // Checked as the notice shows, however briefly the resume runs.
    Connections {
        target: probe.resumeNotice
        function onVisibleChanged() {
            if (!probe.resumeNotice.visible)
                return
            const label = probe.findObject(probe.resumeNotice, "resumeNoticeLabel")
            const at = probe.resumeNotice.mapToItem(null, 0, 0)
            if (!label || label.text !== "Restoring the remaining settings…" || probe.stack.currentItem !== probe.page
                    || !probe.page.connected || probe.openMessages().some(d => d.text.indexOf("restored in full") >= 0)
                    || at.x < 0 || at.y < 0 || at.x + probe.resumeNotice.width > probe.probeWidth()
                    || at.y + probe.resumeNotice.height > probe.probeHeight())
                return probe.fail("the notice is not on show on the device's page: "
                                  + (label ? "\"" + label.text + "\" " : "") + Math.round(at.x) + ","
                                  + Math.round(at.y) + ", " + probe.seen())
            probe.log("the page says the rest is being written: " + probe.seen())
            probe.resumeNoticeSeen = true
        }
    }

    function probeWidth() {
        return probeWindow.contentItem.width
    }

    function probeHeight() {
        return probeWindow.contentItem.height
    }

    Connections {
        target: probe.otherPage ? probe.page : null
        function onConnectionFailed() {
            probe.firstGaveUp = true
        }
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
