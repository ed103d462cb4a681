import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The device list page in a window that offers what the application window
// does: its scan control against the real scanner (no transports, a short
// scanning window), the rows of devices put into the item tree, the tabs,
// the quick-connect flow against a scripted back end, and the troubleshooting
// page. The list view's anchor is tested on a host of its own.
Item {
    id: top
    width: 800
    height: 600

    // What the list view reads of its page, by name.
    property bool firstScan: false
    property bool scanEnded: true
    property real listItemHeigh: 50
    property QtObject searchPane: QtObject {
        property string text: ""
        property string preeditText: ""
    }

    Item {
        id: root
        property string bindPrefix: ""
        width: 300
        height: 400

        DevicesListView {
            id: anchorView
            width: parent.width
            model: ListModel { id: anchorModel }
            delegate: Rectangle {
                required property string path
                readonly property string bindPrefix: path
                width: anchorView.width
                height: 50
            }
            footer: null
        }
    }

    TestCase {
        id: testCase
        name: "DeviceListPage"
        when: windowShown

        property var window: null

        Component {
            id: labelComponent
            Label { text: "Barn" }
        }

        function init() {
            TestTree.clear()
            TestOpenedUrls.clear()
            anchorModel.clear()
        }

        function cleanup() {
            if (window) {
                window.destroy()
                window = null
                wait(0)
            }
            QuickConnectFromQR.resetUrl()
        }

        function createWindow(pageProperties) {
            var component = Qt.createComponent("DeviceListHarness.qml")
            verify(component.status === Component.Ready, component.errorString())
            window = component.createObject(null, { firstPage: null })
            verify(window)
            window.settings.lastActiveDevicesListPage = 0
            window.settings.stopShowingStrevinAndroidWarning = false
            window.settings.setValue("pendingScan", false)
            // By URL: the stack then makes the page in the window's context,
            // as the application window does.
            window.stackView.push("qrc:/qml/devicelist/DeviceList.qml", pageProperties || {},
                                  StackView.Immediate)
            tryCompare(window.stackView, "depth", 1)
            return window.stackView.currentItem
        }

        function child(parent, name) {
            var found = findChild(parent, name)
            verify(found, "no " + name)
            return found
        }

        // A device as the item service publishes it, shown in the local list.
        function addDevice(uid, productId, name, extra) {
            TestTree.addService(uid)
            if (productId !== undefined)
                TestTree.produce(uid + "/ProductId", productId)
            if (name !== undefined)
                TestTree.produce(uid + "/CustomName", name)
            for (var path in (extra || {}))
                TestTree.produce(uid + path, extra[path])
            TestTree.setState(uid, 4)
        }

        function rowOf(page, uid) {
            var list = child(page, "localDevicesListView")
            var found = null
            tryVerify(function() {
                for (var i = 0; i < list.count; ++i) {
                    var item = list.itemAtIndex(i)
                    if (item && item.bindPrefix === uid && item.visible) {
                        found = item
                        return true
                    }
                }
                return false
            }, 5000, "no row for " + uid)
            return found
        }

        function waitForScanEnd(page) {
            tryCompare(page, "firstScan", false)
            tryCompare(page, "scanEnded", true)
        }

        // ------------------------------------------------------------ scan

        function test_firstScanThenEmptyStateThenRow() {
            var page = createWindow()
            var list = child(page, "localDevicesListView")
            var footerButton = child(page, "adviceButtonFooter")
            compare(page.firstScan, true)
            compare(list.noDevicesFound, false, "no empty state before the first scan")
            waitForScanEnd(page)
            tryCompare(list, "noDevicesFound", true)
            verify(child(list, "emptyState").visible)
            verify(!footerButton.visible)

            addDevice("dev.a", 0xA042, "Barn")
            rowOf(page, "dev.a")
            tryCompare(list, "noDevicesFound", false)
            verify(footerButton.visible)
        }

        function luminance(c) {
            const lin = (v) => v <= 0.04045 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4)
            return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b)
        }

        // The empty state's text as drawn (its colour at the opacity of it and
        // its parents) against the background drawn beside it, in a window of
        // the size the user had: legible as large text in both themes.
        function test_emptyStateTextContrast_data() {
            return [{ tag: "light", theme: 1 }, { tag: "dark", theme: 2 }]
        }

        function test_emptyStateTextContrast(data) {
            VStyle.themeMode = data.theme
            const page = createWindow()
            window.width = 1280
            window.height = 800
            const list = child(page, "localDevicesListView")
            waitForScanEnd(page)
            tryCompare(list, "noDevicesFound", true)
            let text = null
            tryVerify(() => (text = findChild(list, "emptyStateText")) !== null && text.width > 0)
            waitForRendering(window.contentItem)
            let alpha = 1
            for (let item = text; item; item = item.parent)
                alpha *= item.opacity
            const image = grabImage(window.contentItem)
            const spot = text.mapToItem(window.contentItem, -16, text.height / 2)
            const bg = image.pixel(Math.round(spot.x), Math.round(spot.y))
            const fg = Qt.rgba(text.color.r * alpha + bg.r * (1 - alpha), text.color.g * alpha + bg.g * (1 - alpha),
                               text.color.b * alpha + bg.b * (1 - alpha), 1)
            const lf = luminance(fg)
            const lb = luminance(bg)
            const ratio = (Math.max(lf, lb) + 0.05) / (Math.min(lf, lb) + 0.05)
            verify(ratio >= 3, "contrast " + ratio.toFixed(2) + " of " + fg + " on " + bg)
            if (TestShotsDir !== "")
                image.save(TestShotsDir + "/device-list-empty-" + data.tag + ".png")
            VStyle.themeMode = 1
        }

        function test_refreshStartsScanAndIgnoresClicksWhileScanning() {
            var page = createWindow()
            waitForScanEnd(page)
            var area = child(page, "refreshMarea")
            mouseClick(area)
            compare(DeviceDiscovery.scanning, true)
            compare(page.scanEnded, false)
            compare(area.enabled, false)
            tryCompare(page, "scanEnded", true)
            compare(area.enabled, true)
        }

        function test_pendingScanStartsFreshScanOnReturn() {
            var page = createWindow()
            waitForScanEnd(page)
            window.pushPage(Qt.resolvedUrl("qrc:/qml/devicelist/PageNotAvailable.qml"))
            tryCompare(page, "visible", false)
            window.settings.setValue("pendingScan", true)
            window.back()
            tryCompare(page, "visible", true)
            tryCompare(DeviceDiscovery, "scanning", true)
            compare(window.settings.value("pendingScan"), false)
        }

        // Android only: five starts or resumes in the window, then the sixth
        // waits and stops are skipped.
        function test_androidRateLimit() {
            var page = createWindow({ isAndroid: true })
            waitForScanEnd(page)
            var now = Date.now()
            page.startScanTsArray = [now, now, now, now]
            page.startDiscovery()
            compare(page.pendingScanCommand, "")
            compare(page.startScanTsArray.length, 5)
            page.startDiscovery()
            compare(page.pendingScanCommand, "start")
            compare(page.scanRateLimited(), true)
            page.resumeDiscovery()
            compare(page.pendingScanCommand, "resume", "the later command replaces the earlier")
            // Times older than the window no longer count.
            page.startScanTsArray = [now - 40000, now - 40000, now, now, now]
            compare(page.scanRateLimited(), false)
            compare(page.startScanTsArray.length, 3)
        }

        function test_desktopNeverThrottles() {
            var page = createWindow()
            waitForScanEnd(page)
            for (var i = 0; i < 7; ++i)
                page.startDiscovery()
            compare(page.pendingScanCommand, "")
            compare(page.startScanTsArray.length, 0)
        }

        // Catalogue page names to the page files of the module's folders.
        function test_pageUrl_data() {
            return [
                { tag: "page of this folder", name: "PageCantSeeMyDevice.qml",
                  url: "qrc:/qml/devicelist/PageCantSeeMyDevice.qml" },
                { tag: "page of another folder", name: "SettingsPage.qml",
                  url: "qrc:/qml/devicesettings/SettingsPage.qml" },
                { tag: "not built yet", name: "PageNoSuchProduct.qml", url: "" },
                { tag: "a path", name: "../devicelist/DeviceList.qml", url: "" },
                { tag: "empty", name: "", url: "" }
            ]
        }

        function test_pageUrl(data) {
            compare(ProductsHelper.pageUrl(data.name), data.url)
        }

        // ------------------------------------------------------------- rows

        // A device whose firmware is being written says so in place of its
        // model, and is itself again once the update has ended.
        function test_rowOfADeviceBeingUpdated() {
            var page = createWindow()
            addDevice("dev.solar", 0xA042, "Barn", { "/Update/Progress": 0 })
            var row = rowOf(page, "dev.solar")
            var second = child(row, "secondLineLabel")
            var model = second.text
            verify(model !== "")
            TestTree.produce("dev.solar/Update/Progress", 46)
            tryCompare(second, "text", "Updating firmware... 46%")
            compare(child(row, "nameLabel").text, "Barn")
            TestTree.produce("dev.solar/Update/Progress", 0)
            tryCompare(second, "text", model)
        }

        function test_rowOpensPageAndEscReturns() {
            var page = createWindow()
            addDevice("dev.solar", 0xA042, "<b>Barn</b>")
            var row = rowOf(page, "dev.solar")
            var name = child(row, "nameLabel")
            compare(name.text, "<b>Barn</b>")
            compare(name.textFormat, Text.PlainText)
            // Plain text items, yet in the face the page's labels have.
            var label = createTemporaryObject(labelComponent, window.contentItem)
            verify(label.font.family !== "")
            compare(name.font.family, label.font.family)
            compare(child(row, "secondLineLabel").font.family, label.font.family)
            verify(child(row, "productIcon").source.toString().indexOf("/theme/") !== -1)
            mouseClick(child(row, "tapArea"))
            tryCompare(window.stackView, "depth", 2)
            compare(window.stackView.currentItem.bindPrefix, "dev.solar")
            window.requestActivate()
            tryCompare(window, "active", true)
            keyClick(Qt.Key_Escape)
            tryCompare(window.stackView, "depth", 1)
            keyClick(Qt.Key_Escape)
            compare(window.stackView.depth, 1, "the list is never popped")
        }

        function test_rowFilter_data() {
            return [
                { tag: "empty", filter: "", shown: true },
                { tag: "name, other case", filter: "bAR", shown: true },
                { tag: "model line", filter: "unknown product", shown: true },
                { tag: "no match", filter: "cellar", shown: false }
            ]
        }

        function test_rowFilter(data) {
            var page = createWindow()
            addDevice("dev.f", 0x1A3, "Barn")
            var row = rowOf(page, "dev.f")
            row.filter = data.filter
            compare(row.show, data.shown)
        }

        // A search that hides every row of a section leaves no heading
        // standing above nothing.
        function test_headingOnlyAboveShownRows() {
            var page = createWindow()
            addDevice("dev.h", 0x1A3, "Barn")
            rowOf(page, "dev.h")
            var list = child(page, "localDevicesListView")
            // Every heading the view shows, the one it keeps at the top too.
            var headingsShown = function() {
                var shown = 0
                for (var i = 0; i < list.contentItem.children.length; ++i) {
                    var item = list.contentItem.children[i]
                    if (item.objectName === "sectionHeading" && item.visible && item.opacity > 0)
                        ++shown
                }
                return shown
            }
            tryVerify(function() { return headingsShown() > 0 })
            var search = child(page, "searchPane")
            search.text = "cellar"
            tryCompare(list, "shownOtherRows", 0)
            tryVerify(function() { return headingsShown() === 0 })
            search.text = "bar"
            tryVerify(function() { return headingsShown() > 0 })
        }

        function test_productWithoutPageShowsUnknownDevice() {
            var page = createWindow()
            addDevice("dev.u", 0x1A3, "Shed")
            var row = rowOf(page, "dev.u")
            mouseClick(child(row, "tapArea"))
            var dialog = row._unknownDeviceDialog
            verify(dialog)
            tryCompare(dialog, "opened", true)
            compare(child(child(dialog, "productIdRow"), "value").text, "01A3")
            compare(child(child(dialog, "customNameRow"), "value").text, "Shed")
            compare(window.stackView.depth, 1)
            // The snapshot stays while the device changes under the dialog.
            TestTree.produce("dev.u/CustomName", "Other")
            compare(child(child(dialog, "customNameRow"), "value").text, "Shed")
            dialog.close()
        }

        function test_notConnectableOpensBusyDialog_data() {
            return [
                { tag: "network", connection: "ModbusUdp", title: "Busy" },
                { tag: "bluetooth", connection: "Bluetooth", title: "Cannot connect, Bluetooth is busy" }
            ]
        }

        function test_notConnectableOpensBusyDialog(data) {
            var page = createWindow()
            addDevice("dev.n", 0xA042, "Busy one", { "/Connectable": false, "/Mgmt/Connection": data.connection })
            var row = rowOf(page, "dev.n")
            compare(row.isConnectableDevice, false)
            mouseClick(child(row, "tapArea"))
            verify(row._busyDialog)
            tryCompare(row._busyDialog, "opened", true)
            compare(row._busyDialog.title, data.title)
            compare(window.stackView.depth, 1)
            row._busyDialog.close()
        }

        // The menu and the grey icon, which a row makes only when it shows them.
        function test_rowMenuAndGreyIconWhenShown() {
            var page = createWindow()
            addDevice("dev.m", 0xA042, "Boat", { "/Mgmt/Connection": "Bluetooth", "/Connectable": true,
                                                 "/Interfaces/ParentDevice": "hub" })
            addDevice("dev.g", 0xA042, "Garage", { "/Connectable": false })
            var row = rowOf(page, "dev.m")
            row.isDebugBuild = true
            tryVerify(function() { return findChild(row, "menuButton") !== null })
            var button = findChild(row, "menuButton")
            mouseClick(button)
            verify(button.rowMenu)
            tryCompare(button.rowMenu, "opened", true)
            compare(button.rowMenu.itemAt(0).text, "Reset PIN code")
            verify(button.rowMenu.itemAt(0).visible)
            verify(!button.rowMenu.itemAt(1).visible, "an unknown product is not forgotten")
            button.rowMenu.close()

            var grey = rowOf(page, "dev.g")
            verify(!findChild(row, "greyIcon"))
            tryVerify(function() { return findChild(grey, "greyIcon") !== null })
            compare(findChild(grey, "greyIcon").source, findChild(grey, "productIcon"))
        }

        // ------------------------------------------------------------- tabs

        function test_tabsPersistAndRemoteIsSignedOut() {
            var page = createWindow()
            var swipe = child(page, "swipeView")
            page.selectTab(1)
            compare(window.settings.lastActiveDevicesListPage, 1)
            tryCompare(swipe, "currentIndex", 1)
            compare(child(page, "tabBar").currentIndex, 1)
            compare(child(page, "listViewTabBar").currentIndex, 1)
            verify(child(page, "signInColumn").visible)
            verify(child(page, "signInButton").visible, "signed out: offers the sign-in")
            verify(!child(page, "remoteUnavailableText").visible, "the portal is there")
            verify(!child(page, "qpnDevicesListView").visible, "never a list while signed out")
            verify(!child(page, "tagFilterButton").visible)
            page.selectTab(0)
            tryCompare(swipe, "currentIndex", 0)
            compare(window.settings.lastActiveDevicesListPage, 0)
        }

        // ---------------------------------------------------- quick connect

        function scanQrCode(fields) {
            QuickConnectFromQR.serialNumber = fields.serial || "HQ2231XYZ12"
            QuickConnectFromQR.partNumber = fields.part || "SCC110050210"
            QuickConnectFromQR.productId = fields.pid || "41026"
            QuickConnectFromQR.blePincode = "123456"
            QuickConnectFromQR.deviceUniqueId = "dev.qr"
            QuickConnectFromQR.deviceFound = fields.found !== undefined ? fields.found : true
            QuickConnectFromQR.deviceConnectable = fields.connectable !== undefined ? fields.connectable : true
            QuickConnectFromQR.startDiscovery()
        }

        function productDialog(page) {
            var timer = child(page, "checkQrDevicePressent")
            tryVerify(function() { return timer._qrConnectDialog !== null && timer._qrConnectDialog.opened })
            return timer._qrConnectDialog
        }

        function test_quickConnectProductThenPinThenPage() {
            var page = createWindow()
            page.selectTab(1)
            scanQrCode({ connectable: false })
            compare(window.settings.lastActiveDevicesListPage, 0, "the product link selects Local")
            var dialog = productDialog(page)
            var connect = child(dialog, "connectAction")
            compare(connect.enabled, false)
            verify(child(connect, "warningLabel").visible)
            compare(child(dialog, "serialLabel").text, "Serial:\nHQ2231XYZ12")
            // The dialog follows the back end while it is open.
            QuickConnectFromQR.deviceConnectable = true
            compare(connect.enabled, true)
            verify(!child(connect, "warningLabel").visible)

            var resets = QuickConnectFromQR.resetCount
            mouseClick(connect)
            var timer = child(page, "checkQrDevicePressent")
            tryVerify(function() { return timer._qrConnectDialogPin !== null && timer._qrConnectDialogPin.opened })
            var pinDialog = timer._qrConnectDialogPin
            tryVerify(function() { return timer._qrConnectDialog === null })
            compare(QuickConnectFromQR.resetCount, resets, "connecting keeps the quick connect")
            QuickConnectFromQR.blePincode = "999999"
            compare(child(pinDialog, "pinText").text, "123456", "the PIN is a copy")

            var enter = child(pinDialog, "connectButton")
            mouseClick(enter)
            compare(enter.enabled, false)
            tryCompare(window.stackView, "depth", 2)
            compare(window.stackView.currentItem.bindPrefix, "dev.qr")
            mouseClick(enter)
            wait(50)
            compare(window.stackView.depth, 2, "no second connect")

            QuickConnectFromQR.connectedToDevice()
            tryVerify(function() { return timer._qrConnectDialogPin === null })
            tryVerify(function() { return QuickConnectFromQR.resetCount > resets })
        }

        function test_quickConnectCloseCancels() {
            var page = createWindow()
            scanQrCode({})
            var dialog = productDialog(page)
            var resets = QuickConnectFromQR.resetCount
            mouseClick(child(dialog, "closeButton"))
            tryVerify(function() { return QuickConnectFromQR.resetCount === resets + 1 })
            compare(QuickConnectFromQR.serialNumber, "")
            wait(50)
            compare(child(page, "checkQrDevicePressent")._qrConnectDialogPin, null)
        }

        function test_quickConnectSupportLink_data() {
            return [
                { tag: "plain numbers", part: "SCC110050210", serial: "HQ2231XYZ12",
                  url: "https://go.tamselo.example/ps/SCC110050210/HQ2231XYZ12/?lang=de" },
                { tag: "serial with a path", part: "SCC110050210", serial: "HQ1/../../evil", url: "" },
                { tag: "part with a query", part: "SCC?x=1", serial: "HQ2231XYZ12", url: "" },
                { tag: "markup", part: "<b>x</b>", serial: "HQ2231XYZ12", url: "" }
            ]
        }

        function test_quickConnectSupportLink(data) {
            Utils.appLangCode = "de"
            var page = createWindow()
            scanQrCode({ part: data.part, serial: data.serial })
            var dialog = productDialog(page)
            if (data.url === "")
                ignoreWarning(/No support link/)
            mouseClick(child(dialog, "supportAction"))
            tryCompare(QuickConnectFromQR, "serialNumber", "")
            if (data.url === "")
                compare(TestOpenedUrls.urls.length, 0)
            else
                compare(TestOpenedUrls.urls, [data.url])
        }

        function test_quickConnectDeviceNotFoundShowsNothing() {
            var page = createWindow()
            ignoreWarning(/.*/)
            scanQrCode({ found: false })
            var timer = child(page, "checkQrDevicePressent")
            tryCompare(timer, "running", false)
            compare(timer._qrConnectDialog, null)
        }

        function test_endOfSearchClosesDialogs() {
            var page = createWindow()
            scanQrCode({})
            productDialog(page)
            var timer = child(page, "checkQrDevicePressent")
            QuickConnectFromQR.resetUrl()
            tryVerify(function() { return timer._qrConnectDialog === null })
        }

        function test_notSignedInSelectsRemoteAndAsks() {
            var page = createWindow()
            QuickConnectFromQR.notSignedIntoQpn()
            compare(window.settings.lastActiveDevicesListPage, 1)
            tryCompare(child(page, "qpnInfoDialogConnectToQPN"), "opened", true)
            child(page, "qpnInfoDialogConnectToQPN").close()
        }

        // ---------------------------------------------------- troubleshooting

        function visibleTitles(page) {
            var list = child(page, "issuesList")
            var titles = []
            for (var i = 0; i < list.count; ++i) {
                var item = list.itemAtIndex(i)
                if (item && item.visible)
                    titles.push(item.title)
            }
            return titles
        }

        function test_troubleshootingPage_data() {
            return [
                { tag: "linux", props: {},
                  titles: ["Common Bluetooth issues", "Failed firmware update", "Still having problems?"] },
                { tag: "windows", props: { isWindows: true },
                  titles: ["No Bluetooth on Windows", "Failed firmware update", "Still having problems?"] },
                { tag: "ios", props: { isIos: true },
                  titles: ["Common Bluetooth issues", "Communication cables", "Failed firmware update",
                           "Still having problems?"] }
            ]
        }

        function test_troubleshootingPage(data) {
            var page = createWindow()
            var props = data.props
            props.bindPrefix = ""
            var trouble = window.pushPage([Qt.resolvedUrl("qrc:/qml/devicelist/PageCantSeeMyDevice.qml"), props])
            verify(trouble)
            tryCompare(window.stackView, "busy", false)
            // iOS asks for the local-network permission, which the desktop
            // layer never grants: one self-diagnosed row comes first.
            var titles = visibleTitles(trouble)
            if (data.tag === "ios")
                titles = titles.slice(1)
            compare(titles, data.titles)
        }

        function test_troubleshootingRowsAndActions() {
            var page = createWindow()
            mouseClick(child(page, "adviceButtonFooter"))
            tryCompare(window.stackView, "depth", 2)
            var trouble = window.stackView.currentItem
            tryCompare(window.stackView, "busy", false)
            var list = child(trouble, "issuesList")
            var row = list.itemAtIndex(0)
            compare(row.detailsVisible, false, "suggestions start collapsed")
            mouseClick(child(row, "titleButton"))
            compare(row.detailsVisible, true)
            mouseClick(child(row, "arrowButton"))
            compare(row.detailsVisible, false)
            ignoreWarning("Unknown action: bogus")
            trouble.executeAction("bogus")
        }

        // Without a gateway session for the id both session reasons show.
        function test_gatewayTroubleshootingWithoutSession() {
            createWindow()
            var trouble = window.pushPage([Qt.resolvedUrl("qrc:/qml/devicelist/PageNoMqttDeviceTroubleshooting.qml"),
                                           { bindPrefix: "com.duraraverodiz.orlin.none" }])
            verify(trouble)
            tryCompare(window.stackView, "busy", false)
            var reasons = child(trouble, "reasonsColumn")
            var shown = 0
            for (var i = 0; i < reasons.children.length; ++i)
                shown += reasons.children[i].visible ? 1 : 0
            compare(shown, 5)
            mouseClick(child(trouble, "closeButton"))
            tryCompare(window.stackView, "depth", 1)
        }

        // ------------------------------------------------------- list view

        function fillAnchorModel(n) {
            for (var i = 0; i < n; ++i)
                anchorModel.append({ path: "r" + i })
        }

        function test_anchorKeepsRowWhileRowsAreInsertedAbove() {
            fillAnchorModel(30)
            anchorView.forceLayout()
            anchorView.contentY = 500 + 20
            anchorView.forceLayout()
            wait(20)
            anchorView.captureAnchor()
            compare(anchorView.anchorKey, "r10")
            compare(anchorView.anchorOffset, -20)
            var restores = anchorView.restoreCount
            anchorModel.insert(0, { path: "n0" })
            anchorModel.insert(0, { path: "n1" })
            anchorModel.insert(5, { path: "n2" })
            tryVerify(function() { return anchorView.restoreCount > restores })
            wait(20)
            compare(anchorView.restoreCount, restores + 1, "one restore for one pass")
            var item = null
            for (var i = 0; i < anchorView.count; ++i)
                if (anchorView.itemAtIndex(i) && anchorView.itemAtIndex(i).bindPrefix === "r10")
                    item = anchorView.itemAtIndex(i)
            verify(item)
            compare(item.y - anchorView.contentY, -20)
        }

        // A new view asks for no rows beyond its viewport (rows of 50 in 400)
        // until a frame is on screen; from then on it keeps them ready for
        // scrolling.
        function test_rowsBelowViewportFollowFirstFrame() {
            var win = Qt.createQmlObject(
                        "import QtQuick; import qml; Window {"
                        + " width: 300; height: 400; visible: true;"
                        + " property alias view: view;"
                        + " Item { width: 300; height: 400;"
                        + "  DevicesListView { id: view; width: 300; footer: null; model: 30;"
                        + "   delegate: Rectangle { required property int index;"
                        + "    readonly property string bindPrefix: 'r' + index;"
                        + "    width: 300; height: 50 } } } }", top, "firstFrameWindow")
            var view = win.view
            view.forceLayout()
            verify(view.itemAtIndex(7) !== null, "a row on show")
            compare(view.cacheBuffer, 0, "no rows below the viewport for the first frame")
            tryCompare(view, "cacheBuffer", 640)
            tryVerify(function() { return view.itemAtIndex(12) !== null })
            win.destroy()
            wait(0)
        }

        function test_anchorAtTopIsCleared() {
            fillAnchorModel(30)
            anchorView.forceLayout()
            anchorView.positionViewAtBeginning()
            anchorView.anchorKey = "r3"
            anchorView.captureAnchor()
            compare(anchorView.anchorKey, "")
            anchorModel.insert(0, { path: "n0" })
            wait(20)
            verify(anchorView.atYBeginning, "the list stays at the top")
        }
    }
}
