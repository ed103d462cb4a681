import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The device page frame on the generic page, pushed into a window that
// offers the application window's members, over device services of the real
// item tree: when it asks to connect, how it retries and reports a failure,
// what it writes when it goes, that it leaves a gateway's children alone,
// that a covered page keeps its dialogs until it is on show again,
// the application state, the fetching pane and the side panel.
Item {
    id: top
    width: 800
    height: 600

    ZUdiItem {
        id: connectItem
    }

    TestCase {
        id: testCase
        name: "DevicePage"
        when: windowShown

        property var window: null
        readonly property string uid: "dev.gen"

        function init() {
            TestTree.clear()
            TestTree.addService(uid)
            TestTree.produce(uid + "/ProductId", 0xE000)
            TestTree.produce(uid + "/Mgmt/Connection", "Bluetooth")
            TestTree.produce(uid + "/Connect", "idle")
            TestTree.produce(uid + "/Connected", false)
            TestTree.produce(uid + "/Disconnected", false)
            TestTree.produce(uid + "/ConnectionProgress", 0)
            connectItem.bind = uid + "/Connect"
        }

        function cleanup() {
            if (window) {
                window.destroy()
                window = null
                wait(0)
            }
            connectItem.bind = ""
            // The tree is shared by the test files.
            TestTree.clear()
        }

        function openPage(file) {
            var component = Qt.createComponent("DeviceListHarness.qml")
            verify(component.status === Component.Ready, component.errorString())
            window = component.createObject(null, { firstPage: null })
            verify(window)
            window.stackView.push(emptyPage, {}, StackView.Immediate)
            // By URL, as the device list opens it: the page is made in the
            // window's context and finds appWindow by name.
            window.stackView.push("qrc:/qml/deviceframe/" + (file || "PageGenericDevice.qml"),
                                  { bindPrefix: uid })
            tryCompare(window.stackView, "depth", 2)
            var page = window.stackView.currentItem
            tryCompare(page, "completed", true)
            return page
        }

        // One failed attempt as the transport reports it.
        function failAttempt(progress) {
            tryCompare(connectItem, "value", true)
            reportFailure(progress)
        }

        function reportFailure(progress) {
            TestTree.produce(uid + "/ConnectionProgress", progress)
            TestTree.produce(uid + "/Disconnected", false)
            TestTree.produce(uid + "/Connect", false)
            TestTree.produce(uid + "/Disconnected", true)
        }

        function connectDevice() {
            TestTree.produce(uid + "/ConnectionProgress", 1)
            TestTree.produce(uid + "/Connected", true)
        }

        Component {
            id: emptyPage
            VPage {}
        }

        function test_titleFromNameOrModel_data() {
            return [
                { tag: "named", name: "Boat charger", expected: "Boat charger" },
                { tag: "never named", name: "", expected: "Test application E000" },
                { tag: "no name register", name: undefined, expected: "Test application E000" },
                // The list shows "500" under its family; the title needs both.
                { tag: "model under its family", pid: 0xA3E5, name: "",
                  expected: "Tavok Rezur OVA 500" },
                { tag: "unknown product", pid: 0x0001, name: undefined,
                  expected: "ZA.Vuravi Unknown product (1)" }
            ]
        }

        function test_titleFromNameOrModel(data) {
            if (data.pid !== undefined)
                TestTree.produce(uid + "/ProductId", data.pid)
            if (data.name !== undefined)
                TestTree.produce(uid + "/CustomName", data.name)
            var page = openPage()
            tryCompare(findChild(page, "devicePageContent"), "title", data.expected)
        }

        function test_connectWrittenOnlyAfterTheDelay() {
            var seenAtCompletion = "unset"
            var component = Qt.createComponent("DeviceListHarness.qml")
            window = component.createObject(null, { firstPage: null })
            window.stackView.push(emptyPage, {}, StackView.Immediate)
            window.stackView.push("qrc:/qml/deviceframe/PageGenericDevice.qml", { bindPrefix: uid })
            var page = window.stackView.currentItem
            page.completedChanged.connect(function () {
                seenAtCompletion = connectItem.value
            })
            tryCompare(page, "completed", true)
            // Nothing is asked while the push transition runs; the write
            // follows the end of the transition, after the delay.
            compare(seenAtCompletion, "idle")
            tryCompare(connectItem, "value", true)
        }

        function test_failedConnectionIsReported_data() {
            return [
                { tag: "got as far as pairing", progress: 0.3, pairingAdvice: true },
                { tag: "never answered", progress: 0.1, pairingAdvice: false },
            ]
        }

        function test_failedConnectionIsReported(data) {
            var page = openPage()
            var failed = 0
            page.connectionFailed.connect(function () {
                failed += 1
            })
            failAttempt(data.progress)
            failAttempt(data.progress)
            compare(page._dialogUnableToConnect, null)
            failAttempt(data.progress)
            verify(page._dialogUnableToConnect !== null)
            tryCompare(page._dialogUnableToConnect, "isOpened", true)
            compare(page._dialogUnableToConnect.text.indexOf("pairing") !== -1, data.pairingAdvice)
            verify(failed > 0)
            // Given up: the request is withdrawn and no retry follows while
            // the dialog is open.
            tryCompare(connectItem, "value", false)
            wait(700)
            compare(connectItem.value, false)
            // Close leads back to the device list.
            page._dialogUnableToConnect.reject()
            tryCompare(window.stackView, "depth", 1)
        }

        // A page that another page covers opens nothing over it: what it has
        // to say waits until it is on show again, and the dialog's way back
        // to the device list then starts from that page.
        function test_coveredPageTellsOnceOnShow_data() {
            return [
                { tag: "unable to connect", connection: "Bluetooth", dialog: "unableToConnectDialog" },
                { tag: "bluetooth busy", connection: "Bluetooth", busy: true, dialog: "bluetoothBusyDialog" },
                { tag: "network link lost", connection: "ModbusUdp", dialog: "connectionLostDialog" },
            ]
        }

        function test_coveredPageTellsOnceOnShow(data) {
            TestTree.produce(uid + "/Mgmt/Connection", data.connection)
            var page = openPage()
            tryCompare(connectItem, "value", true)
            window.stackView.push(emptyPage, {}, StackView.Immediate)
            if (data.connection === "ModbusUdp") {
                TestTree.remove(uid + "/Disconnected")
            } else {
                if (data.busy)
                    TestTree.produce(uid + "/Connectable", false)
                reportFailure(0.3)
                failAttempt(0.3)
                failAttempt(0.3)
            }
            var dialog = findChild(page, data.dialog)
            verify(!dialog || !dialog.visible, "a dialog over the page on show")
            compare(window.stackView.depth, 3)
            window.stackView.pop(StackView.Immediate)
            tryVerify(function () {
                dialog = findChild(page, data.dialog)
                return dialog !== null && dialog.opened
            })
            if (dialog.standardButtons & Dialog.Ok)
                dialog.accept()
            else
                dialog.reject()
            tryCompare(window.stackView, "depth", 1)
        }

        function test_successResetsRetries() {
            var page = openPage()
            failAttempt(0.5)
            failAttempt(0.5)
            compare(page.reconnectionCount, 2)
            tryCompare(connectItem, "value", true)
            connectDevice()
            compare(page.reconnectionCount, 0)
            tryCompare(page, "itemsLoadAllowed", true)
        }

        function test_destroyedPageDisconnects() {
            var page = openPage()
            tryCompare(connectItem, "value", true)
            connectDevice()
            window.stackView.pop(null, StackView.Immediate)
            tryCompare(connectItem, "value", false)
        }

        function test_gatewayChildNeverWritesConnect() {
            TestTree.produce(uid + "/Interfaces/ParentDevice", "mqtt.orlin.1")
            var page = openPage()
            tryCompare(page, "isOrlinChild", true)
            wait(700)
            compare(connectItem.value, "idle")
            for (var i = 0; i < 3; ++i) {
                reportFailure(0.5)
                TestTree.produce(uid + "/Connect", "idle")
                wait(700)
                compare(connectItem.value, "idle")
            }
            window.stackView.pop(null, StackView.Immediate)
            wait(0)
            compare(connectItem.value, "idle")
        }

        function test_applicationStateOfAWiredDevice_data() {
            return [
                { tag: "serial", connection: "ZA.Vuravi", follows: true },
                { tag: "bluetooth on the desktop", connection: "Bluetooth", follows: false },
            ]
        }

        function test_applicationStateOfAWiredDevice(data) {
            TestTree.produce(uid + "/Mgmt/Connection", data.connection)
            var page = openPage()
            tryCompare(connectItem, "value", true)
            connectDevice()
            page.appState = Qt.ApplicationHidden
            if (data.follows) {
                tryCompare(connectItem, "value", false)
                TestTree.produce(uid + "/Connected", false)
                page.appState = Qt.ApplicationActive
                tryCompare(connectItem, "value", true)
            } else {
                wait(100)
                compare(connectItem.value, true)
            }
        }

        function test_fetchPaneUntilLiveData_data() {
            return [
                { tag: "single pane", width: 400, column: "portraitFlickable" },
                { tag: "side pane", width: 1000, column: "landscapePane" },
            ]
        }

        function test_fetchPaneUntilLiveData(data) {
            // Asked for and not answered yet.
            TestTree.produce(uid + "/Dc/0/Temperature", 0, 2)
            TestTree.produce(uid + "/Uptime", 0, 2)
            var page = openPage()
            window.width = data.width
            tryCompare(connectItem, "value", true)
            connectDevice()
            var fetch = findChild(page, "fetchPane")
            var pane = findChild(page, "connectionIndicator")
            tryCompare(page, "items", page.items)
            verify(page.items !== null)
            compare(pane.visible, false)
            tryCompare(fetch, "visible", true)
            TestTree.produce(uid + "/Dc/0/Temperature", 21.5)
            TestTree.produce(uid + "/Uptime", 3600)
            tryCompare(page.items, "liveDataReady", true)
            compare(fetch.visible, false)
            compare(page.blurVisible, false)
            var column = findChild(page, data.column)
            compare(column.visible, true)
            var row = findChild(column, "temperatureRow")
            verify(row)
            tryCompare(row, "visible", true)
            compare(row.text, "22°C")
        }

        function test_connectionPaneWhileNotConnected() {
            var page = openPage()
            var pane = findChild(page, "connectionIndicator")
            compare(pane.visible, true)
            compare(page.blurVisible, true)
            TestTree.produce(uid + "/ConnectionProgress", 0.456)
            compare(page.connectionProgress, 0.46)
        }

        // "Unsecured access!": CHANGE PIN CODE opens the PIN dialog; "Not
        // now" starts the wait for the page's next notice.
        function test_defaultPinWarningLeadsToThePinDialog() {
            failOnWarning(/Unable to assign/)
            var page = openPage()
            tryCompare(connectItem, "value", true)
            connectDevice()
            tryVerify(function () { return page.items !== null })
            page.openDefaultPinCodeWarnDialog()
            var warning = findChild(page, "pinWarningLoader")
            tryVerify(function () { return warning.item !== null && warning.item.opened })
            compare(warning.item.title, "Unsecured access!")
            mouseClick(findChild(warning.item.footer, "changePinButton"))
            var pin = findChild(page, "pinCodeDialogLoader")
            tryVerify(function () { return pin.item !== null && pin.item.opened })
            tryCompare(warning.item, "visible", false)
        }

        function test_sidePanelWithSettings() {
            var page = openPage()
            var button = findChild(page, "settingsButton")
            compare(button.enabled, false)
            tryCompare(connectItem, "value", true)
            connectDevice()
            tryCompare(button, "enabled", true)
            var panel = findChild(page, "sidePanel")
            tryCompare(panel, "depth", 1)
            mouseClick(button)
            tryCompare(panel, "state", "expanded")
            verify(findChild(panel.currentItem, "networkingRow"))
            verify(page.backKeyDisabled)
            // Esc collapses the panel, not the page. The keys of the test
            // reach the test's own window: the shortcut is taken directly.
            var shortcut = findChild(panel, "panelBackShortcut")
            verify(shortcut.enabled)
            shortcut.activated()
            tryCompare(panel, "state", "")
            compare(window.stackView.depth, 2)
            // A lost link collapses an open panel.
            mouseClick(button)
            tryCompare(panel, "state", "expanded")
            TestTree.produce(uid + "/Connected", false)
            tryCompare(panel, "state", "")
        }

        // What the test application's settings open stands in the side
        // panel, beside the device page, not on the window's stack.
        function test_settingsPagesOpenInThePanel() {
            failOnWarning(/Binding loop/)
            var page = openPage()
            tryCompare(connectItem, "value", true)
            connectDevice()
            var button = findChild(page, "settingsButton")
            tryCompare(button, "enabled", true)
            var panel = findChild(page, "sidePanel")
            mouseClick(button)
            tryCompare(panel, "state", "expanded")
            var row = findChild(panel.currentItem, "networkingRow")
            verify(row.subPage !== undefined, "the networking page is in the program")
            mouseClick(row)
            tryCompare(panel, "depth", 2)
            compare(window.stackView.depth, 2)
            panel.safePop()
            tryCompare(panel, "depth", 1)
            var actions = findChild(panel.currentItem, "toolBarActions")
            tryVerify(function () { return actions.item !== null })
            actions.item.openProductInfo()
            tryCompare(panel, "depth", 2)
            compare(panel.currentItem.title, "Product info")
            compare(window.stackView.depth, 2)
        }

        function test_dongleShowsProductInfo() {
            TestTree.produce(uid + "/ProductId", 0xA182)
            TestTree.produce(uid + "/Serial", "HQ2245ABCDE")
            var page = openPage("PageDeviceProductInfo.qml")
            var info = findChild(page, "productInfo")
            verify(info)
            tryCompare(connectItem, "value", true)
            connectDevice()
            tryCompare(page, "itemsLoadAllowed", true)
            var serial = findChild(info, "serialRow")
            tryVerify(function () { return serial && serial.visible })
            compare(serial.description, "HQ2245ABCDE")
        }

        // A device below its minimum version gets the update page once; while
        // that page is open, a reconnection pushes no second one.
        function test_mandatoryUpdatePushedOnce() {
            TestTree.produce(uid + "/Update/Available", 1)
            TestTree.produce(uid + "/Update/Mandatory", 1)
            TestTree.produce(uid + "/Update/ToVersion", 0x0123FF)
            var page = openPage()
            tryCompare(connectItem, "value", true)
            connectDevice()
            tryCompare(window.stackView, "depth", 3)
            var update = window.stackView.currentItem
            compare(update.objectName, "PageFirmwareUpdate")
            compare(update.bindPrefix, uid)
            verify(page.updatePageActive)
            verify(update.backToDeviceList)
            TestTree.produce(uid + "/Connected", false)
            TestTree.produce(uid + "/Connected", true)
            wait(100)
            compare(window.stackView.depth, 3)
            window.stackView.pop(StackView.Immediate)
            tryCompare(page, "updatePageActive", false)
        }
    }
}
