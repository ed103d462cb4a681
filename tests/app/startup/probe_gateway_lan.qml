// Loaded by the real program through TAMSELO_QML_PROBE: a gateway on the
// local network (run_gateway_lan.sh's langatewaysim), found by the program's
// own SSDP search, walked with real mouse events: its row in the list, the
// confirmation of its certificate and its password, its page connected over
// the secure websocket with its two children listed by name, and each child
// opening its own page. With a shots folder the gateway page is saved in the
// theme the run was started in. Ends the program with 0 after the last step, with
// 1 and the step that did not come when 90 s pass.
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
    property var page: null
    property var logIn: null
    property var opened: []
    property bool grabbing: false
    // Qt.exit returns; the steps stop with it.
    property bool finished: false
    property string lastChildren: ""
    readonly property var stack: probeWindow ? probeWindow.stackView : null
    readonly property var steps: ["the gateway in the list", "the certificate to confirm",
        "the password asked for", "the gateway page with its two children",
        "the pictures and the first child's row", "the first child's page",
        "the gateway page again", "the second child's page", "the gateway page at the end",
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
            if (!r)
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
            // Typed first, Ok on a later turn; asked again while the dialog
            // stays open.
            if (dialog.text !== password) {
                dialog.text = password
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
            if (names.length < 2)
                return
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
        case 8:
            if (stack.depth !== 2 || stack.busy)
                return
            if (opened[0] === opened[1])
                return fail("both rows opened " + opened[0])
            // The program ends from its list, as the user leaves it.
            probeWindow.handleBackKey()
            break
        case 9:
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
        onTriggered: probe.shoot("gateway-lan-" + probe.theme, () => { probe.grabbing = false })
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
        onTriggered: probe.fail("no " + probe.steps[probe.step] + " within 90 s"
                                + (probe.lastChildren !== "" ? "; children " + probe.lastChildren : ""))
    }

    Component.onCompleted: log("started")
}
