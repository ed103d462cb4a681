import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The NQ gateway page over a gateway of the test tree, a scripted portal
// account, a recording console view and a settings store of the test: the
// devices behind the gateway, the tabs, the console choice, the portal link,
// the local web password and adding the gateway to the account.
TestCase {
    id: testCase
    name: "GatewayPage"
    width: 480
    height: 800
    when: windowShown

    readonly property string service: "com.test.orlin.mqtt_7"
    readonly property Item host: parent

    readonly property GatewayPageStandIns standIns: GatewayPageStandIns {}
    readonly property QtObject account: standIns.account
    readonly property QtObject consoleView: standIns.consoleView
    readonly property QtObject settingsStore: standIns.settingsStore
    readonly property QtObject sessions: standIns.sessions

    Component {
        id: pageComponent
        PageOrlinDevice {
            width: 480
            height: 800
            portal: testCase.account
            remoteConsoleView: testCase.consoleView
            appSettings: testCase.settingsStore
            sessionManager: testCase.sessions
        }
    }

    Component {
        id: otherPage
        Item {}
    }

    Component {
        id: stackComponent
        StackView {
            width: 480
            height: 800
        }
    }

    function addChild(uid, name, pid) {
        TestTree.addService(uid)
        if (name !== undefined)
            TestTree.produce(uid + "/CustomName", name)
        TestTree.produce(uid + "/ProductId", pid)
        TestTree.produce(uid + "/Connected", 1)
    }

    function init() {
        account.isSignedIntoQpn = false
        account.installations = []
        account.created = []
        account.portalGateway = false
        consoleView.calls = []
        settingsStore.lastQpnTab = 0
        settingsStore.stored = {}
        sessions.posted = []
        TestOpenedUrls.clear()
        TestTree.addService(service)
        TestTree.produce(service + "/Mgmt/Connection", "MQTT")
        TestTree.produce(service + "/ProductId", 0xC001)
        TestTree.produce(service + "/QpnId", "c0619ab2")
        TestTree.produce(service + "/CustomName", "Boat")
        TestTree.produce(service + "/Connect", 1)
    }

    function cleanup() {
        TestTree.clear()
    }

    function makePage(connected, noPortalId) {
        TestTree.produce(service + "/Connected", connected === false ? 0 : 1)
        var page = createTemporaryObject(pageComponent, host, { bindPrefix: service })
        tryVerify(() => page.items !== null && page.items.common.productId.valid)
        if (!noPortalId)
            tryVerify(() => page.items.live_data.qpnId.valid)
        return page
    }

    function makeActivePage() {
        TestTree.produce(service + "/Connected", 1)
        var stack = createTemporaryObject(stackComponent, host)
        var page = stack.push(pageComponent, { bindPrefix: service }, StackView.Immediate)
        tryVerify(() => page.items !== null && page.items.live_data.qpnId.valid)
        tryVerify(() => page.pageIsActive)
        return page
    }

    // --- Devices behind the gateway ------------------------------------------

    function test_childUids_data() {
        return [
            { tag: "text and text", devices: "a.1, a.2", services: "a.3", uids: ["a.1", "a.2", "a.3"] },
            { tag: "list", devices: ["a.1", "a.2"], services: undefined, uids: ["a.1", "a.2"] },
            { tag: "neither", devices: undefined, services: "", uids: [] }
        ]
    }

    function test_childUids(data) {
        compare(OrlinConsole.childUids(data.devices, data.services), data.uids)
    }

    function test_listSortedOnlineOnly() {
        addChild("com.test.child.1", "Boat", 0xA042)
        addChild("com.test.child.2", "", 0x0203)
        addChild("com.test.child.3", "Attic", 0xA042)
        TestTree.setState("com.test.child.3", 1)
        TestTree.produce(service + "/Interfaces/ChildDevices", "com.test.child.1,com.test.child.2")
        TestTree.produce(service + "/Interfaces/ChildServices", "com.test.child.3")
        TestTree.produce(service + "/Connected", 1)
        var page = makeActivePage()
        tryCompare(page, "childrenDevicesList", ["com.test.child.1", "com.test.child.2", "com.test.child.3"])
        tryVerify(() => page.swipeViewCurrentItem !== null)
        var tab = page.swipeViewCurrentItem
        const family = uid => String(DevicePages.details(uid === "com.test.child.2" ? 0x0203 : 0xA042).family)
        // The offline child is left out; the others sort by name, then family.
        tryVerify(() => tab.listModel.rowCount() === 2)
        const key = row => tab.listModel.data(tab.listModel.index(row, 0), 264)
        tryVerify(() => key(0) !== undefined && key(1) !== undefined)
        const keys = [key(0), key(1)].sort()
        compare([key(0), key(1)], keys)
        verify(keys.indexOf("Boat" + family("com.test.child.1")) !== -1)
        verify(keys.indexOf(family("com.test.child.2")) !== -1)
        TestTree.setState("com.test.child.3", 4)
        tryVerify(() => tab.listModel.rowCount() === 3)
    }

    function test_burstRebuildsOnce() {
        var page = makePage()
        var rebuilds = 0
        page.childrenDevicesListChanged.connect(() => rebuilds += 1)
        for (let i = 0; i < 5; ++i)
            TestTree.produce(service + "/Interfaces/ChildDevices", "c." + i)
        tryCompare(page, "childrenDevicesList", ["c.4"])
        wait(100)
        compare(rebuilds, 1)
    }

    // --- Tabs ------------------------------------------------------------------

    function test_lanTabsAppearWithMatch() {
        account.isSignedIntoQpn = true
        var page = makePage()
        compare(page.tabsModel.length, 1)
        verify(!page.tabBar.visible)
        account.installations = [{ "identifier": "c0619ab2", "idSite": 4711 }]
        tryVerify(() => page.tabsModel.length === 3)
        verify(page.tabBar.visible)
        compare(page.installationId, "4711")
        tryCompare(page.swipeView, "currentIndex", 2)
        // Signing out leaves the tabs in place.
        account.isSignedIntoQpn = false
        compare(page.tabsModel.length, 3)
    }

    function test_bluetoothNeverHasPortalTabs() {
        TestTree.produce(service + "/Mgmt/Connection", "Bluetooth LE")
        account.isSignedIntoQpn = true
        account.installations = [{ "identifier": "c0619ab2", "idSite": 4711 }]
        var page = makePage()
        tryVerify(() => page.items.isBluetoothConnection)
        compare(page.tabsModel.length, 1)
    }

    // The card's product row names the gateway: its own name over the
    // network, its product over Bluetooth, where the custom name has a row
    // of its own, and where the gateway may have none.
    function test_cardNamesTheGateway_data() {
        return [
            { tag: "network", connection: "MQTT", name: "Boat", shown: "Boat" },
            { tag: "Bluetooth, no name", connection: "Bluetooth", name: "", product: true },
            { tag: "Bluetooth, named", connection: "Bluetooth", name: "Boat", product: true },
        ]
    }
    function test_cardNamesTheGateway(data) {
        TestTree.produce(service + "/Mgmt/Connection", data.connection)
        TestTree.produce(service + "/CustomName", data.name)
        // A gateway the catalogue names.
        TestTree.produce(service + "/ProductId", 0xC002)
        // The catalogue, as the program has it.
        const helper = Products.ProductsHelper
        Products.ProductsHelper = ProductsHelper
        // Over the network the card stands beside the list on a large screen.
        const width = VStyle.windowWidth
        VStyle.windowWidth = 1280
        var page = makeActivePage()
        var row = null
        tryVerify(() => (row = findChild(page, "productRow")) !== null, 5000, "the card's product row")
        VStyle.windowWidth = width
        compare(row.name, "Product")
        if (data.product) {
            const model = String(page.product.model || "")
            verify(model !== "", "the catalogue names the product")
            tryVerify(() => row.description.indexOf(model) !== -1, 2000, "the row shows " + row.description)
        } else {
            tryCompare(row, "description", data.shown)
        }
        Products.ProductsHelper = helper
    }

    function test_storedTabBeyondTabsIgnored() {
        settingsStore.lastQpnTab = 2
        var page = makePage(false)
        TestTree.produce(service + "/Connected", 1)
        tryVerify(() => page.connected)
        compare(page.swipeView.currentIndex, 0)
        compare(settingsStore.lastQpnTab, 2)
    }

    function test_portalGatewayTabsBeforeConnection() {
        account.portalGateway = true
        var page = makePage(false)
        compare(page.tabsModel.length, 3)
        verify(page.showContentWhileConnecting)
        verify(page.swipeView.enabled)
        compare(page.devicePortalId, "")
        verify(!page.canCreateInstallation)
    }

    // --- Console and portal ------------------------------------------------------

    function test_consoleGeneration_data() {
        return [
            { tag: "classic chosen, offered", stored: 1, classic: true, newUi: true, result: 1 },
            { tag: "classic chosen, only new", stored: 1, classic: false, newUi: true, result: 2 },
            { tag: "new chosen", stored: 2, classic: true, newUi: false, result: 2 },
            { tag: "no choice, new offered", stored: 0, classic: true, newUi: true, result: 2 },
            { tag: "no choice, classic only", stored: 0, classic: true, newUi: false, result: 1 }
        ]
    }

    function test_consoleGeneration(data) {
        compare(OrlinConsole.generation(data.stored, data.classic, data.newUi), data.result)
    }

    // The portal's word for a model; the cellular gateway's id comes from the
    // product catalogue, so a lost name there leaves it without one.
    function test_portalDeviceType_data() {
        return [
            { tag: "cellular gateway 520", id: 0xC021, word: "strevin" },
            { tag: "other cellular gateway", id: 0xC022, word: "" },
            { tag: "gateway of a group", id: 0xC00B, word: "orlinsmall" },
            { tag: "id as text", id: "49153", word: "orlinone" },
            { tag: "unknown", id: 0xA042, word: "" }
        ]
    }

    function test_portalDeviceType(data) {
        compare(OrlinConsole.deviceType(data.id), data.word)
    }

    function test_consoleOpens() {
        var page = makePage()
        page.openRemoteConsole()
        compare(consoleView.calls.length, 0)
        compare(TestOpenedUrls.urls.length, 0)
        page.items.live_data.remoteConsoleHost.setValue("10.0.0.9")
        tryVerify(() => page.isOnline)
        // Without a gateway setting the gateway offers the classic UI only.
        page.openRemoteConsole()
        compare(TestOpenedUrls.urls, ["http://10.0.0.9:8443/"])
        page.setDefaultRemoteConsole(2)
        compare(settingsStore.stored["remoteConsoleVersion/c0619ab2"], 2)
        page.openRemoteConsole()
        compare(consoleView.calls, [["local", service, "10.0.0.9", "c0619ab2"]])
        consoleView.localConsoleFailed("10.0.0.9")
        compare(TestOpenedUrls.urls[1], "http://10.0.0.9:8443/gui-v2")
    }

    function test_portalGatewayClassicConsole() {
        account.portalGateway = true
        settingsStore.stored = { "remoteConsoleVersion/c0619ab2": 1 }
        var page = makePage()
        compare(page.remoteConsoleVersion, 1)
        page.openRemoteConsole()
        compare(TestOpenedUrls.urls,
                ["http://portal.test/installation/4711/dashboard?openRemoteConsole/"])
        page.setDefaultRemoteConsole(2)
        page.openRemoteConsole()
        compare(consoleView.calls,
                [["qpn", service, "https://portal.test/installation/4711/remote-console?guiv=2&beta=true"]])
    }

    function test_portalLink_data() {
        return [
            { tag: "model word", pid: 0xC001, id: "c0619ab2",
              url: "https://portal.test/login?installationIdentifier=c0619ab2&productId=49153&beta=false&device=orlinone" },
            { tag: "no word", pid: 0xC003, id: "c0619ab2",
              url: "https://portal.test/login?installationIdentifier=c0619ab2&productId=49155&beta=false" },
            { tag: "id encoded", pid: 0xC003, id: "a&b=c/#",
              url: "https://portal.test/login?installationIdentifier=a%26b%3Dc%2F%23&productId=49155&beta=false" }
        ]
    }

    function test_portalLink(data) {
        TestTree.produce(service + "/ProductId", data.pid)
        TestTree.produce(service + "/QpnId", data.id)
        var page = makePage()
        tryVerify(() => Number(page.items.common.productId.value) === data.pid)
        page.openQpnSite()
        compare(TestOpenedUrls.urls, [data.url])
    }

    function test_noPortalIdNoLink() {
        TestTree.remove(service + "/QpnId")
        var page = makePage(true, true)
        page.openQpnSite()
        compare(TestOpenedUrls.urls, [])
    }

    function test_passwordRequest() {
        var page = makePage()
        sessions.requestPassword()
        var dialog = page._passwordDialogObject
        verify(dialog)
        tryVerify(() => dialog.opened)
        dialog.text = "half typ"
        sessions.requestPassword()
        compare(dialog.text, "")
        dialog.text = "se\"cret"
        dialog.accept()
        compare(sessions.posted, ["se\"cret"])
        tryVerify(() => !dialog.visible)
        compare(dialog.text, "")
    }

    // --- Adding to the account ----------------------------------------------------

    function test_signedOutAsksToSignIn() {
        var page = makePage()
        verify(page.canCreateInstallation)
        page.openCreateInstallationDialog()
        var dialog = page.addToAccount.openDialog
        compare(dialog.objectName, "signInDialog")
        dialog.reject()
        tryVerify(() => page.addToAccount.openDialog === null)
        compare(account.created, [])
    }

    function test_blankNameSendsNothing() {
        account.isSignedIntoQpn = true
        var page = makePage()
        page.openCreateInstallationDialog()
        var dialog = page.addToAccount.openDialog
        compare(dialog.objectName, "installationNameDialog")
        compare(dialog.text, "Boat")
        dialog.text = "   "
        dialog.accept()
        compare(account.created, [])
        verify(!page.creatingInstallation)
    }

    function test_creationOutcomes_data() {
        return [
            { tag: "success then list", signal: "createInstallationSucceeded", arg: "4711", busyAfter: true, dialog: "installationAddedDialog" },
            { tag: "failure", signal: "createInstallationFailed", arg: "No rights", busyAfter: false, dialog: "installationFailedDialog" },
            { tag: "access request", signal: "createInstallationAccessRequested", arg: "Asked the owner", busyAfter: false, dialog: "accessRequestedDialog" }
        ]
    }

    function test_creationOutcomes(data) {
        account.isSignedIntoQpn = true
        var page = makePage()
        page.openCreateInstallationDialog()
        var dialog = page.addToAccount.openDialog
        dialog.text = "  My boat "
        dialog.accept()
        compare(account.created, [["c0619ab2", "My boat"]])
        verify(page.creatingInstallation)
        account[data.signal](data.arg)
        compare(page.creatingInstallation, data.busyAfter)
        var result = page.addToAccount.openDialog
        compare(result.objectName, data.dialog)
        if (data.signal !== "createInstallationSucceeded") {
            compare(result.text, data.arg)
            return
        }
        verify(result.text.indexOf("My boat") !== -1)
        // The refreshed list ends the busy state and matches the gateway.
        account.installations = [{ "identifier": "c0619ab2", "idSite": 4711 }]
        account.installationsChanged()
        verify(!page.creatingInstallation)
        verify(!page.canCreateInstallation)
        tryVerify(() => page.tabsModel.length === 3)
    }

    function test_successWithoutListTimesOut() {
        account.isSignedIntoQpn = true
        var page = makePage()
        page.addToAccount.creatingInstallationTimeout.interval = 50
        page.addToAccount.create("Boat")
        account.createInstallationSucceeded("4711")
        verify(page.creatingInstallation)
        tryVerify(() => !page.creatingInstallation, 2000)
    }

    // --- Teardown -----------------------------------------------------------------------

    // A page deleted with the stack that holds it, and a collection before
    // the deletions it leaves for later: its tabs go with it, so the card's
    // dialogs are not torn down from inside the collector, where their
    // handlers broke the engine's heap and the next page to open crashed.
    function test_collectionAfterPageGone() {
        // The card stands beside the list on a large screen.
        const width = VStyle.windowWidth
        VStyle.windowWidth = 1280
        const open = () => {
            var page = makeActivePage()
            tryVerify(() => findChild(page, "overviewCard") !== null, 5000, "the card beside the list")
            return page
        }
        open().StackView.view.destroy()
        wait(0)
        gc()
        open()
        VStyle.windowWidth = width
    }

    // --- Reconnect cycle ------------------------------------------------------------

    function test_reconnectOnReturn() {
        var page = makeActivePage()
        var stack = page.StackView.view
        stack.push(otherPage, {}, StackView.Immediate)
        tryVerify(() => !page.pageIsActive)
        TestTree.clearWrites()
        page.reconnectOnActive = true
        stack.pop(page, StackView.Immediate)
        tryVerify(() => TestTree.writes().some(w => w.uid === service + "/Connect" && !w.value))
        TestTree.clearWrites()
        TestTree.produce(service + "/Connected", 0)
        tryVerify(() => TestTree.writes().some(w => w.uid === service + "/Connect" && !!w.value))
        verify(!page.reconnectOnActive)
    }
}
