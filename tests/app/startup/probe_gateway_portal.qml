// Loaded by the real program through TAMSELO_QML_PROBE: the gateway of
// run_gateway_portal.sh on the local network, with the portal. The gateway
// page opens as in probe_gateway_lan.qml with its one tab; its "add to
// account" asks for a sign-in, which goes through the browser and the login
// link. In the "held" run the account holds the gateway: the page gets the
// portal's System and Data tabs beside its devices, its portal link opens
// and the System tab shows the portal's dashboard. In the "add" run the
// portal refuses the first add, which must leave the page as it was, and
// takes the second under the name the user typed, which brings the tabs.
// Every run ends with the gateway page open: its teardown is part of the
// test. Ends the program with 0 after the last step, with 1 and the step
// that did not come when 100 s pass.
import QtQml
import QtQuick
import QtQuick.Controls
import QtTest
import com.tamselo.kxlib 1.0
import "GatewayProbe.js" as Tree

Item {
    id: probe

    // Filled in by run_gateway_portal.sh.
    readonly property string shotsDir: "@SHOTS_DIR@"
    readonly property string theme: "@THEME@"
    readonly property string password: "@PASSWORD@"
    readonly property string mode: "@MODE@"
    readonly property string installationName: "Harbour office"
    property int step: 0
    property int waited: 0
    property var page: null
    property var logIn: null
    property bool grabbing: false
    property bool finished: false
    property string lastChildren: ""
    property int lastPress: 0
    readonly property var stack: probeWindow ? probeWindow.stackView : null
    readonly property var portal: MqttController
    readonly property var common: ["the gateway in the list", "the certificate to confirm",
        "the password asked for", "the gateway page with one tab and its two children",
        "the sign-in dialog", "the account signed in"]
    readonly property var held: ["the three tabs over the devices", "the picture and the portal link",
        "the portal's dashboard in the System tab", "the picture of the System tab"]
    readonly property var adding: ["the name dialog", "the refusal", "the name dialog again",
        "the installation added", "the three tabs"]
    readonly property var steps: common.concat(mode === "held" ? held : adding)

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

    function titles() {
        return page.tabsModel.map(t => t.title).join(",")
    }

    // The visible add or portal button: the header's on a narrow window, the
    // overview card's on a wide one.
    function accountButton(name) {
        return Tree.find(page, name) || Tree.find(page, "cardPortalButton")
    }

    function openDialog(name) {
        const dialog = page.addToAccount.openDialog
        return dialog && dialog.opened && dialog.objectName === name ? dialog : null
    }

    function selectTab(title) {
        for (let i = 0; i < page.tabBar.count; ++i) {
            if (page.tabBar.itemAt(i).text === title) {
                click(page.tabBar.itemAt(i))
                return true
            }
        }
        return false
    }

    function shoot(name, done) {
        if (shotsDir === "")
            return done()
        grabbing = true
        const target = probeWindow.contentItem.parent || probeWindow.contentItem
        if (!target.grabToImage(result => {
            if (!result.saveToFile(shotsDir + "/" + name + ".png"))
                return fail("could not save " + name)
            log("shot " + name)
            grabbing = false
            done()
        }))
            fail("could not grab " + name)
    }

    // One tab, the two children, and no result of an add on show.
    function untouched(when) {
        if (page.tabsModel.length !== 1 || page.showQpnTabs)
            return fail(when + ": tabs " + titles())
        if (page.creatingInstallation)
            return fail(when + ": still adding")
        if (page.addToAccount.openDialog
                && page.addToAccount.openDialog.objectName === "installationAddedDialog")
            return fail(when + ": shown as added")
        // Product names stand in until the children's own names come.
        const names = Tree.childRows(page).map(r => r.nameText)
        if (names.join(",") !== "Aft battery,Roof array") {
            lastChildren = names.join(",")
            return false
        }
        return true
    }

    // "Add to my account", pressed again while no dialog came within a
    // second: a press while the page still settles may get lost.
    function pressAdd() {
        if (page.addToAccount.openDialog || waited - lastPress < 5)
            return
        const button = accountButton("addToAccountButton")
        if (!button)
            return
        lastPress = waited
        click(button)
    }

    function nameAndAccept(dialog) {
        dialog.text = installationName
        dialog.accept()
    }

    // The step's check; true once it is done.
    function tick() {
        switch (step) {
        case 0: {
            const r = Tree.gatewayRow(stack.currentItem)
            // The onboarding's closing (its drawer, its popup's exit) still
            // covers the list for a while on a slow machine and takes the click.
            if (!r || probeWindow.isOverlayActive)
                return false
            logIn = Tree.findObject(probeWindow, "gatewayLogIn")
            if (!logIn)
                return fail("no log-in dialogs in the window")
            click(Tree.find(r, "tapArea") || r)
            return true
        }
        case 1: {
            const dialog = logIn.certificateDialog
            if (!dialog || !dialog.opened)
                return false
            click(dialog.standardButton(Dialog.Ok))
            return true
        }
        case 2: {
            const dialog = stack.currentItem._passwordDialogObject
            if (!dialog || !dialog.opened)
                return false
            if (dialog.text !== password) {
                dialog.text = password
                return false
            }
            if (!dialog.standardButton(Dialog.Ok).enabled)
                return false
            dialog.accept()
            return true
        }
        case 3: {
            if (stack.currentItem._passwordDialogObject
                    && stack.currentItem._passwordDialogObject.opened) {
                step = 2
                return false
            }
            if (stack.depth !== 2 || stack.busy || !stack.currentItem.connected)
                return false
            page = stack.currentItem
            if (page.objectName !== "PageOrlinDevice")
                return fail("opened " + page.objectName)
            const rows = Tree.childRows(page)
            if (rows.length < 2) {
                lastChildren = rows.map(r => r.nameText).join(",") || "none"
                return false
            }
            return untouched("signed out") === true && page.canCreateInstallation
        }
        case 4: {
            const dialog = openDialog("signInDialog")
            if (!dialog) {
                pressAdd()
                return false
            }
            click(Tree.find(dialog.footer, "signInButton"))
            return true
        }
        case 5:
            if (portal.isSignedIntoQpn !== true || portal.installations.length === 0)
                return false
            log("signed in; installations " + portal.installations.map(i => i.name))
            return true
        }
        return mode === "held" ? heldStep(step - common.length) : addStep(step - common.length)
    }

    function heldStep(index) {
        switch (index) {
        case 0:
            if (page.tabsModel.length !== 3 || stack.busy)
                return false
            if (titles() !== "System,Data,Devices")
                return fail("tabs " + titles())
            // Reached on the local network, the page stays on its devices.
            if (page.swipeView.currentIndex !== 2 || Tree.childRows(page).length !== 2)
                return false
            if (page.canCreateInstallation)
                return fail("the held gateway is offered for adding")
            settle.restart()
            grabbing = true
            return true
        case 1: {
            const button = accountButton("portalButton")
            if (!button)
                return fail("no portal link")
            click(button)
            return selectTab("System")
        }
        case 2: {
            const view = Tree.find(page, "webViewPaneDashboard")
            if (!view || !page.wbDashboardLoaded || view.title !== "Dashboard")
                return false
            log("dashboard " + view.url)
            settle.restart()
            grabbing = true
            return true
        }
        case 3:
            return done()
        }
        return false
    }

    function addStep(index) {
        switch (index) {
        case 0: {
            if (untouched("signed in") !== true || !page.canCreateInstallation)
                return false
            const named = openDialog("installationNameDialog")
            if (!named) {
                pressAdd()
                return false
            }
            nameAndAccept(named)
            return true
        }
        case 1: {
            const refusal = openDialog("installationFailedDialog")
            if (!refusal)
                return false
            log("refused: " + refusal.text)
            if (untouched("refused") !== true)
                return false
            refusal.accept()
            return true
        }
        case 2: {
            const named = openDialog("installationNameDialog")
            if (!named) {
                pressAdd()
                return false
            }
            nameAndAccept(named)
            return true
        }
        case 3: {
            const added = openDialog("installationAddedDialog")
            if (!added)
                return false
            log("added: " + added.text)
            added.accept()
            return true
        }
        case 4:
            if (page.tabsModel.length !== 3 || page.creatingInstallation)
                return false
            if (titles() !== "System,Data,Devices")
                return fail("tabs " + titles())
            return done()
        }
        return false
    }

    // The program ends with the gateway page open.
    function done() {
        finished = true
        log("DONE gateway with the portal, " + mode + " run, tabs " + titles())
        Qt.exit(0)
        return false
    }

    TestEvent {
        id: events
    }

    Timer {
        id: settle
        interval: 1500
        onTriggered: {
            const name = "gateway-portal-" + (probe.step === probe.common.length + 1
                                              ? "devices-" : "system-") + probe.theme
            probe.shoot(name, () => {})
            if (probe.shotsDir === "")
                probe.grabbing = false
        }
    }

    Timer {
        interval: 200
        repeat: true
        running: true
        onTriggered: {
            if (probe.grabbing || probe.finished)
                return
            const popup = probeWindow.onboardingPopupItem
            if (popup && popup.visible) {
                popup.close()
                return
            }
            if (++probe.waited % 25 === 0)
                probe.log("waiting for " + probe.steps[probe.step])
            if (probe.tick() === true) {
                probe.log("step done: " + probe.steps[probe.step])
                ++probe.step
            }
        }
    }

    Timer {
        interval: 100000
        running: true
        onTriggered: probe.fail("no " + probe.steps[probe.step] + " within 100 s"
                                + (probe.lastChildren !== "" ? "; children " + probe.lastChildren : ""))
    }

    Component.onCompleted: log("started, " + mode + " run")
}
