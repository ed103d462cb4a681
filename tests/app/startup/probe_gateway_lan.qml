// Loaded by the real program through TAMSELO_QML_PROBE: a gateway on the
// local network (run_gateway_lan.sh's langatewaysim), found by the program's
// own SSDP search, walked with real mouse events: its row in the list, the
// confirmation of its certificate, a wrong password refused with a word
// about it and the right one, its page connected over
// the secure websocket with its two children listed by name, and each child
// opening its own page; then the choice of the new console, which loads the
// gateway's stand-in console into the real console view, where it shows the names the
// gateway publishes, and the page's leaving takes the console view with it.
// With a shots folder the gateway page and its console are saved in the
// theme the run was started in. Ends the program with 0 after the last step,
// with 1 and the step that did not come when 120 s pass.
import QtQml
import QtQuick
import QtQuick.Controls
import QtTest
import com.tamselo.kxlib 1.0
import "GatewayProbe.js" as Tree

Item {
    id: probe

    // Filled in by run_gateway_lan.sh: the shots folder (empty for no
    // pictures) and the theme the run was started in.
    readonly property string shotsDir: "@SHOTS_DIR@"
    readonly property string theme: "@THEME@"
    readonly property string password: "@PASSWORD@"
    property int step: 0
    property int waited: 0
    // The gateway has refused the wrong password the probe gave first.
    property bool refusedOnce: false
    property bool refusalShot: false
    property var page: null
    property var logIn: null
    property var opened: []
    property bool grabbing: false
    // Qt.exit returns; the steps stop with it.
    property bool finished: false
    property string lastChildren: ""
    // What the console's page last said of itself (runJavaScript answers
    // on a later turn).
    property var consoleSeen: null
    property string lastConsole: ""
    readonly property var stack: probeWindow ? probeWindow.stackView : null
    readonly property var steps: ["the gateway in the list", "the certificate to confirm",
        "the password asked for", "the gateway page with its two children",
        "the pictures and the first child's row", "the first child's page",
        "the gateway page again", "the second child's page", "the console menu",
        "the new console chosen", "the stand-in console with the gateway's values in the console view",
        "the console's picture and its close button", "the console view closed",
        "the device list at the end without the page's console view"]

    function log(text) {
        console.warn("PROBE", text)
    }

    function fail(text) {
        finished = true
        log("FAIL: " + text)
        Qt.exit(1)
    }

    function click(item) {
        Tree.reveal(item)
        events.mouseClick(item, item.width / 2, item.height / 2, Qt.LeftButton, Qt.NoModifier, -1)
    }

    // The child rows that show a name, top to bottom.
    function diagnose() {
        const list = Tree.find(stack.currentItem, "childList")
        if (!list)
            return "none"
        const out = ["count " + list.count]
        const rows = list.contentItem.children
        for (let i = 0; i < rows.length; ++i)
            out.push(rows[i].objectName + ":" + rows[i].bindPrefix + ":" + rows[i].productId + ":"
                     + rows[i].visible + ":" + rows[i].nameText + ":" + rows[i].y)
        return out.join(" | ")
    }

    function shoot(name, done) {
        if (shotsDir === "")
            return done()
        grabbing = true
        const target = probeWindow.contentItem.parent || probeWindow.contentItem
        const started = target.grabToImage(result => {
            if (!result.saveToFile(shotsDir + "/" + name + ".png"))
                return fail("could not save " + name)
            log("shot " + name)
            done()
        })
        if (!started)
            fail("could not grab " + name + " of " + target + " " + target.width + "x"
                 + target.height)
    }

    function openChild(index) {
        const rows = Tree.childRows(page)
        if (rows.length !== 2)
            return false
        opened.push(rows[index].bindPrefix)
        click(Tree.find(rows[index], "tapArea") || rows[index])
        return true
    }

    function childPageOpen(index) {
        if (++waited % 25 === 0)
            log("waiting: depth " + stack.depth + " " + stack.currentItem.objectName
                + " busy " + stack.busy + " connected " + stack.currentItem.connected)
        if (stack.depth !== 3 || stack.busy || !stack.currentItem.connected)
            return false
        const child = stack.currentItem
        if (child.bindPrefix !== opened[index])
            return fail("opened " + child.bindPrefix + " for " + opened[index])
        log("child page " + child.objectName + " " + child.bindPrefix)
        probeWindow.handleBackKey()
        return true
    }

    function tick() {
        if (grabbing || finished)
            return
        const popup = probeWindow.onboardingPopupItem
        if (popup && popup.visible) {
            popup.close()
            return
        }
        switch (step) {
        case 0: {
            const r = Tree.gatewayRow(stack.currentItem)
            // The onboarding's closing (its drawer, its popup's exit) still
            // covers the list for a while on a slow machine and takes the click.
            if (!r || probeWindow.isOverlayActive)
                return
            logIn = Tree.findObject(probeWindow, "gatewayLogIn")
            if (!logIn)
                return fail("no log-in dialogs in the window")
            click(Tree.find(r, "tapArea") || r)
            break
        }
        case 1: {
            const dialog = logIn.certificateDialog
            if (!dialog || !dialog.opened)
                return
            log("certificate " + dialog.fingerprint + " of " + dialog.host)
            click(dialog.standardButton(Dialog.Ok))
            break
        }
        case 2: {
            // The gateway page asks itself; the window's dialog stays shut.
            if (logIn.passwordDialog && logIn.passwordDialog.opened)
                return fail("two password dialogs")
            const dialog = stack.currentItem._passwordDialogObject
            if (!dialog || !dialog.opened)
                return
            // A wrong password first: the gateway refuses it, and the page
            // asks again saying so. Typed first, Ok on a later turn; asked
            // again while the dialog stays open.
            const typed = refusedOnce ? password : "not-" + password
            if (refusedOnce && !dialog.description.includes("did not accept"))
                return fail("asked again without a word about the refused password: "
                            + dialog.description)
            if (refusedOnce && !refusalShot) {
                refusalShot = true
                return shoot("gateway-password-refused-" + theme, () => { grabbing = false })
            }
            if (dialog.text !== typed) {
                dialog.text = typed
                return
            }
            const ok = dialog.standardButton(Dialog.Ok)
            if (!ok.enabled)
                return
            dialog.accept()
            break
        }
        case 3: {
            if (stack.currentItem._passwordDialogObject
                    && stack.currentItem._passwordDialogObject.opened) {
                refusedOnce = true
                step = 2
                return
            }
            if (++waited % 25 === 0)
                log("waiting: depth " + stack.depth + " " + stack.currentItem.objectName
                    + " connected " + stack.currentItem.connected + " rows "
                    + Tree.findAll(stack.currentItem, "childRow", []).map(r => r.nameText + "/"
                                                                      + r.height)
                    + " children " + JSON.stringify(stack.currentItem.childrenDevicesList)
                    + " list " + diagnose())
            if (stack.depth !== 2 || stack.busy || !stack.currentItem.connected)
                return
            page = stack.currentItem
            if (page.objectName !== "PageOrlinDevice")
                return fail("opened " + page.objectName)
            const names = Tree.childRows(page).map(r => r.nameText)
            if (names.length < 2) {
                lastChildren = names.join(",") || "none"
                return
            }
            // Product names stand in until the children's own names come.
            if (names.length !== 2 || names[0] !== "Aft battery" || names[1] !== "Roof array") {
                lastChildren = names.join(",")
                return
            }
            ++step
            // Values still arriving settle before the picture.
            settle.restart()
            grabbing = true
            return
        }
        case 4:
            if (!openChild(0))
                return
            break
        case 5:
            if (!childPageOpen(0))
                return
            break
        case 6:
            if (stack.depth !== 2 || stack.busy || !openChild(1))
                return
            break
        case 7:
            if (!childPageOpen(1))
                return
            break
        case 8: {
            if (stack.depth !== 2 || stack.busy)
                return
            if (opened[0] === opened[1])
                return fail("both rows opened " + opened[0])
            // The gateway runs the classic console and serves the new one
            // too: the choice between them is offered beside the console
            // button, in the list header on a small window and on the
            // overview card on a large one, once the gateway's root page
            // answered with its log-in's title.
            const button = Tree.find(page, "headerConsoleMenuButton")
                         || Tree.find(page, "consoleMenuButton")
            if (++waited % 25 === 0)
                log("waiting: console address " + page.remoteConsoleIp + " consoles "
                    + (page.items && page.items.guiv1Available) + "/"
                    + (page.items && page.items.guiv2Available) + " menu " + button
                    + " settings service " + page.items.settingsSevice)
            // The console version the settings service names must come
            // on its first read: the probe fails when it never does.
            if (!button || !page.isOnline || !page.items.guiv2Available)
                return
            log("console at " + page.remoteConsoleIp + ", menu " + button.objectName)
            click(button)
            break
        }
        case 9: {
            // Tapped once the menu stands open, not while it comes in.
            const entry = Tree.find(probeWindow.contentItem.parent, "newUiEntry")
            if (!entry || !entry.menu || !entry.menu.opened)
                return
            click(entry)
            break
        }
        case 10: {
            const view = page.remoteConsoleView
            if (!view || !view.isOpen)
                return fail("the console view did not open")
            if (view.preparing || !view.webView)
                return
            if (view.url.indexOf("http://127.0.0.1:") !== 0)
                return fail("the console is not served on loopback: " + view.url)
            view.webView.runJavaScript(
                        "JSON.stringify({ title: document.title, state: window.consoleState || null })",
                        result => probe.consoleSeen = JSON.parse(result))
            const seen = consoleSeen
            if (!seen || !seen.state) {
                if (seen)
                    lastConsole = seen.title
                return
            }
            lastConsole = seen.title + " " + JSON.stringify(seen.state)
            const topic = "N/" + page.devicePortalId + "/battery/2/CustomName"
            if (seen.title !== "console" || !seen.state.module || seen.state.values[topic] !== "Aft battery")
                return
            log("console " + view.url + " shows " + topic + " = " + seen.state.values[topic])
            ++step
            settle.restart()
            grabbing = true
            return
        }
        case 11: {
            const view = page.remoteConsoleView
            const close = Tree.find(view, "consoleClose")
            if (close && !view.fullScreen)
                click(close)
            else
                view.close()
            break
        }
        case 12: {
            if (page.remoteConsoleView.isOpen)
                return
            // The choice is kept for the gateway in the program's settings.
            const stored = probeWindow.settings.value("remoteConsoleVersion/" + page.devicePortalId, 0)
            if (Number(stored) !== 2 || page.remoteConsoleVersion !== 2)
                return fail("the chosen console was not kept: " + stored + " " + page.remoteConsoleVersion)
            // The program ends from its list, as the user leaves it.
            probeWindow.handleBackKey()
            break
        }
        case 13:
            if (stack.depth !== 1 || stack.busy)
                return
            // The page's console view sits in the window's overlay; it goes
            // with the page (destroyed a turn of the event loop later).
            if (Tree.findObject(probeWindow.contentItem.parent, "gatewayConsoleView"))
                return
            finished = true
            log("DONE gateway on the local network: " + opened)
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
        id: settle
        interval: 1500
        onTriggered: probe.shoot((probe.step > 10 ? "gateway-console-" : "gateway-lan-") + probe.theme,
                                 () => { probe.grabbing = false })
    }

    Timer {
        interval: 200
        repeat: true
        running: true
        onTriggered: probe.tick()
    }

    Timer {
        interval: 120000
        running: true
        onTriggered: probe.fail("no " + probe.steps[probe.step] + " within 120 s"
                                + (probe.lastChildren !== "" ? "; children " + probe.lastChildren : "")
                                + (probe.lastConsole !== "" ? "; console " + probe.lastConsole : ""))
    }

    Component.onCompleted: log("started")
}
