import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The gateway page of a gateway on the local network, with the real portal
// controller signed in against the fake portal: a gateway the account holds
// gets the portal's System and Data pages in two more tabs, shown in the
// real web view; a gateway it does not hold is added to the account there
// and then gets them too.
Item {
    id: top
    width: 900
    height: 700

    readonly property string held: "com.test.tabs.orlin.mqtt_1"
    readonly property string added: "com.test.tabs.orlin.mqtt_2"

    Component {
        id: stackComponent
        StackView {}
    }
    Component {
        id: pageComponent
        PageOrlinDevice {
            portal: MqttController
        }
    }

    TestCase {
        name: "GatewayTabs"
        when: windowShown

        property var stack: null

        function init() {
            VStyle.themeMode = 1
            PortalSites.reset(7, "c0619ab2", "Harbour boat")
            PortalSites.discover()
            tryVerify(function () { return MqttController.getIdSiteForPortalId("c0619ab2") === "7" }, 10000)
        }

        function cleanup() {
            // The page goes before its items and its gateway, so nothing of
            // it reacts to their loss.
            if (stack) {
                stack.destroy()
                wait(50)
            }
            stack = null
            TestTree.clear()
            VStyle.themeMode = 1
        }

        function child(uid, name, pid) {
            TestTree.addService(uid)
            TestTree.produce(uid + "/CustomName", name)
            TestTree.produce(uid + "/ProductId", pid)
            TestTree.produce(uid + "/Connected", 1)
        }

        // The gateway's page, on `onStack` or on a stack of its own.
        function gateway(uid, portalId, name, onStack) {
            // Children of their own services, named after their gateway's.
            const children = [uid.replace(".orlin.mqtt_", ".child_") + "1", uid.replace(".orlin.mqtt_", ".child_") + "2"]
            child(children[0], "Roof array", 0xA042)
            child(children[1], "House battery", 0xA389)
            PortalSites.addLanGateway(uid, portalId)
            TestTree.addService(uid)
            TestTree.produce(uid + "/Mgmt/Connection", "MQTT")
            TestTree.produce(uid + "/ProductId", 0xC001)
            TestTree.produce(uid + "/QpnId", portalId)
            TestTree.produce(uid + "/CustomName", name)
            TestTree.produce(uid + "/Interfaces/ChildDevices", children.join(","))
            TestTree.produce(uid + "/Connected", 1)
            let page = null
            if (onStack) {
                // By URL, as the device list opens it: the page then reaches
                // the window's members by name.
                page = onStack.push("qrc:/qml/gateway/PageOrlinDevice.qml",
                                    { bindPrefix: uid, portal: MqttController }, StackView.Immediate)
            } else {
                stack = stackComponent.createObject(top, { "width": top.width, "height": top.height })
                page = stack.push(pageComponent, { bindPrefix: uid }, StackView.Immediate)
            }
            tryVerify(function () { return page.items !== null })
            return page
        }

        function titles(page) {
            return page.tabsModel.map(function (t) { return t.title })
        }

        // A click on the tab's button, as the user selects it.
        function select(page, title) {
            for (let i = 0; i < page.tabBar.count; ++i) {
                const button = page.tabBar.itemAt(i)
                if (button.text === title) {
                    mouseClick(button)
                    tryCompare(page.swipeView, "currentIndex", i)
                    return
                }
            }
            fail("no tab " + title)
        }

        // Whether the portal was asked for `path`, with any query.
        function asked(path) {
            const wanted = "portal.tc-portal.localhost " + path
            return PortalWeb.requests.some(function (r) { return r === wanted || r.indexOf(wanted + "?") === 0 })
        }

        function shot(name) {
            if (!ShotsDir)
                return
            let done = false
            let ok = false
            top.Window.window.contentItem.grabToImage(function (result) {
                ok = result.saveToFile(ShotsDir + "/gatewaypage-tabs-" + name + ".png")
                done = true
            })
            tryVerify(function () { return done })
            verify(ok)
        }

        function test_heldGatewayShowsThePortalTabs_data() {
            return [{ tag: "light", theme: 1 }, { tag: "dark", theme: 2 }]
        }

        function test_heldGatewayShowsThePortalTabs(data) {
            VStyle.themeMode = data.theme
            const page = gateway(held, "c0619ab2", "Harbour boat")
            tryCompare(page, "installationId", "7")
            compare(titles(page), ["System", "Data", "Devices"])
            select(page, "System")
            const dashboard = findChild(page, "webViewPaneDashboard")
            tryCompare(dashboard, "title", "Dashboard", 30000)
            verify(asked("/installation/7/tc-embed/dashboard"), PortalWeb.requests)
            // The Data page loads once the dashboard has.
            tryCompare(page, "wbDashboardLoaded", true, 10000)
            wait(700)
            shot("system-" + data.tag)
            select(page, "Data")
            const dataView = findChild(page, "webViewPaneData")
            tryCompare(dataView, "title", "Dashboard", 30000)
            verify(asked("/installation/7/tc-embed/data"), PortalWeb.requests)
            wait(700)
            shot("data-" + data.tag)
            select(page, "Devices")
            tryVerify(function () { return page.childrenDevicesList.length === 2 })
            wait(700)
            shot("devices-" + data.tag)
        }

        // A click on a row of the Devices tab opens that device's own page
        // on the window's stack, and Back returns to the gateway.
        function test_childrenOpenTheirPages() {
            const component = Qt.createComponent("../../qml/DeviceListHarness.qml")
            verify(component.status === Component.Ready, component.errorString())
            const window = component.createObject(null, { "firstPage": null, "width": 600, "height": 800 })
            verify(window)
            try {
                const page = gateway(held, "c0619ab2", "Harbour boat", window.stackView)
                waitForRendering(window.contentItem)
                select(page, "Devices")
                // The list part loads while the children are not yet known.
                let list = null
                tryVerify(function () {
                    list = findChild(page, "childList")
                    return list !== null && list.count === 2
                }, 5000)
                const opened = []
                for (let i = 0; i < 2; ++i) {
                    tryCompare(window.stackView, "busy", false)
                    tryCompare(window.stackView, "currentItem", page)
                    tryVerify(function () { return list.itemAtIndex(i) !== null && list.itemAtIndex(i).height > 0 })
                    const row = list.itemAtIndex(i)
                    const uid = row.bindPrefix
                    // The row's button as a tap on it: the events of the
                    // test go to its own window, not the stack's.
                    findChild(row, "tapArea").clicked()
                    tryVerify(function () { return window.stackView.currentItem !== page }, 5000, "page of " + uid)
                    compare(window.stackView.currentItem.bindPrefix, uid)
                    opened.push(uid)
                    tryCompare(window.stackView, "busy", false)
                    window.stackView.pop(StackView.Immediate)
                }
                // Sorted by name: "House battery" before "Roof array".
                compare(opened, ["com.test.tabs.child_12", "com.test.tabs.child_11"])
            } finally {
                stack = null
                window.destroy()
                wait(50)
            }
        }

        // Not in the account: one tab and the offer to add it. The name the
        // user gives goes to the portal after the gateway's portal id; the
        // refreshed list then holds it and the portal tabs come.
        function test_addToAccount() {
            const page = gateway(added, "c0619ff0", "Pier 4")
            compare(page.installationId, "")
            compare(titles(page), ["Devices"])
            verify(page.canCreateInstallation)
            page.addToAccount.open()
            const dialog = page.addToAccount.openDialog
            verify(dialog)
            compare(dialog.objectName, "installationNameDialog")
            tryCompare(dialog, "opened", true)
            compare(dialog.text, "Pier 4")
            dialog.text = "Pier 4 \"east\""
            dialog.accept()
            tryCompare(page, "installationId", "8", 10000)
            compare(PortalSites.bodies("POST", "/users/42/addsite").map(function (b) { return JSON.parse(b) }),
                    [{ "installation_identifier": "c0619ff0" }])
            compare(PortalSites.bodies("POST", "/installations/8/settings").map(function (b) { return JSON.parse(b) }),
                    [{ "description": "Pier 4 \"east\"" }])
            tryCompare(page.addToAccount, "creatingInstallation", false)
            tryVerify(function () {
                return page.addToAccount.openDialog && page.addToAccount.openDialog.objectName === "installationAddedDialog"
            })
            compare(titles(page), ["System", "Data", "Devices"])
            page.addToAccount.openDialog.accept()
        }
    }
}
