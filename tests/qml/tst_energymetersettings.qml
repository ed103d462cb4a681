import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The energy meter's settings page inside its device page, over a device
// service of the test tree: the lists that follow the meter's capabilities,
// role and values, the Ethernet rows, and the manual address and DHCP
// changes with the meter's echo, a refusing meter and a cancel.
Item {
    id: top
    width: 800
    height: 600

    TestCase {
        id: testCase
        name: "EnergyMeterSettings"
        when: windowShown

        property var window: null
        readonly property string service: "dev.meter"

        Component { id: emptyPage; VPage {} }

        function uid(path) {
            return service + path
        }

        function init() {
            TestTree.clear()
            TestTree.clearWrites()
            TestTree.addService(service)
            TestTree.produce(uid("/ProductId"), 0xA1B1)
            TestTree.produce(uid("/Mgmt/Connection"), "ModbusUdp")
            TestTree.produce(uid("/Connect"), "idle")
            TestTree.produce(uid("/Connected"), false)
            TestTree.produce(uid("/ConnectionProgress"), 0)
        }

        function cleanup() {
            if (window) {
                window.destroy()
                window = null
                wait(0)
            }
            TestTree.clear()
        }

        // The settings page of a freshly opened meter page; `values` are
        // produced first, as a meter that reported them at connection.
        function openSettings(values) {
            for (var path in values)
                TestTree.produce(uid(path), values[path])
            var component = Qt.createComponent("DeviceListHarness.qml")
            verify(component.status === Component.Ready, component.errorString())
            window = component.createObject(null, { firstPage: null, width: 480 })
            window.stackView.push(emptyPage, {}, StackView.Immediate)
            window.stackView.push("qrc:/qml/energymeter/PageEnergyMeter.qml", { bindPrefix: service })
            tryCompare(window.stackView, "depth", 2)
            var page = window.stackView.currentItem
            tryCompare(page, "completed", true)
            TestTree.produce(uid("/ConnectionProgress"), 1)
            TestTree.produce(uid("/Connected"), true)
            tryCompare(page, "itemsLoadAllowed", true)
            var settings = null
            tryVerify(function () {
                settings = findChild(page, "pageSettingsEnergyMeter")
                return settings !== null
            })
            // As the user does: the side panel takes input only while shown.
            findChild(page, "settingsButton").clicked()
            tryVerify(function () { return settings.enabled })
            return settings
        }

        // What a list row's dialog offers, by the same rule as the dialog.
        function listed(row) {
            var texts = []
            for (var i = 0; i < row.values.count; ++i) {
                var e = row.values.get(i)
                if (!(typeof e.hideElement === "function" && e.hideElement() === true))
                    texts.push(e.text)
            }
            return texts
        }

        // The meter's writes: the frame's own connection commands left out.
        function meterWrites() {
            return TestTree.writes().filter(function (w) {
                return w.uid !== uid("/Connect")
            })
        }

        function writes(path) {
            return meterWrites().filter(function (w) {
                return path === undefined || w.uid === uid(path)
            }).map(function (w) {
                return w.value instanceof ArrayBuffer ? Array.prototype.slice.call(new Uint8Array(w.value)) : w.value
            })
        }

        function test_roleList_data() {
            return [
                { tag: "no capabilities", caps: {}, roles: ["Grid meter", "PV inverter", "Generator", "AC load"] },
                { tag: "caps at 0", caps: { "/Capabilities/EnergyMeter/HasEvChargerRole": 0 },
                  roles: ["Grid meter", "PV inverter", "Generator", "AC load"] },
                { tag: "ev charger", caps: { "/Capabilities/EnergyMeter/HasEvChargerRole": 1 },
                  roles: ["Grid meter", "PV inverter", "Generator", "AC load", "EV charger"] },
                { tag: "heat pump", caps: { "/Capabilities/EnergyMeter/HasHeatpumpRole": 1 },
                  roles: ["Grid meter", "PV inverter", "Generator", "AC load", "Heat pump"] }
            ]
        }

        function test_roleList(data) {
            var settings = openSettings(data.caps)
            compare(listed(findChild(settings, "roleRow")), data.roles)
        }

        function test_roleWrite() {
            var settings = openSettings({ "/Settings/EnergyMeter/Role": 1 })
            var row = findChild(settings, "roleRow")
            row.currentIndex = 1
            row.onAcceptedAction()
            compare(writes("/Settings/EnergyMeter/Role"), [], "the same role writes nothing")
            row.currentIndex = 3
            row.onAcceptedAction()
            compare(writes("/Settings/EnergyMeter/Role"), [3])
        }

        function test_rows_data() {
            return [
                { tag: "role 6", values: { "/Settings/EnergyMeter/Role": 6, "/Settings/EnergyMeter/Position": 0 },
                  role: "", producer: null, consumer: ["AC Input", "AC Output"] },
                { tag: "consumer at 2", values: { "/Settings/EnergyMeter/Role": 3, "/Settings/EnergyMeter/Position": 2 },
                  role: "AC load", producer: null, consumer: ["AC Input", "AC Input", "AC Output"] },
                { tag: "pv", values: { "/Settings/EnergyMeter/Role": 1, "/Settings/EnergyMeter/Position": 0 },
                  role: "PV inverter", producer: ["AC Input 1", "AC Input 2", "AC Output"], consumer: null },
                { tag: "generator", values: { "/Settings/EnergyMeter/Role": 2, "/Settings/EnergyMeter/Position": 0 },
                  role: "Generator", producer: null, consumer: null }
            ]
        }

        function test_rows(data) {
            var settings = openSettings(data.values)
            tryCompare(findChild(settings, "roleRow"), "buttonText", data.role)
            var producer = findChild(settings, "producerPositionRow")
            var consumer = findChild(settings, "consumerPositionRow")
            compare(producer.show, data.producer !== null)
            compare(consumer.show, data.consumer !== null)
            if (data.producer)
                compare(listed(producer), data.producer)
            if (data.consumer)
                compare(listed(consumer), data.consumer)
        }

        function test_phaseRotationList_data() {
            return [
                { tag: "alarm only", level: 1, listed: ["Disabled", "Alarm only", "Warning"], shown: "Alarm only" },
                { tag: "disabled", level: 0, listed: ["Disabled", "Warning"], shown: "Disabled" }
            ]
        }

        function test_phaseRotationList(data) {
            var settings = openSettings({ "/Settings/AlarmLevel/PhaseRotation": data.level })
            var row = findChild(settings, "phaseRotationRow")
            compare(listed(row), data.listed)
            tryCompare(row, "buttonText", data.shown)
        }

        function test_registrationTexts() {
            var settings = openSettings({ "/Settings/EnergyMeter/Role": 1, "/Settings/EnergyMeter/RegistrationMethod": 0 })
            var model = settings.registrationMethodModel
            tryCompare(model, "count", 3)
            compare(model.get(1).text, "Arithmethic")
            verify(model.get(0).description.indexOf("total produced energy increases; if it's negative, the total consumed") !== -1)
            TestTree.produce(uid("/Settings/EnergyMeter/Role"), 3)
            tryVerify(function () {
                return model.get(0).description.indexOf("total consumed energy increases; if it's negative, the total produced") !== -1
            })
            TestTree.remove(uid("/Settings/EnergyMeter/Role"))
            tryVerify(function () { return model.get(2).description.indexOf("total forward energy") !== -1 })
            compare(meterWrites().length, 0)
        }

        function test_ethernet_data() {
            return [
                { tag: "unplugged", state: 0, status: "Unplugged", rows: false, address: "" },
                { tag: "getting ip", state: 1, status: "Getting IP", rows: true, address: "" },
                { tag: "established", state: 2, status: "Established", rows: true, address: "192.168.1.10" },
                { tag: "other", state: 7, status: "Unknown", rows: true, address: "" }
            ]
        }

        function test_ethernet(data) {
            var settings = openSettings({
                "/Settings/Network/EthernetState": data.state,
                "/Settings/Network/DhcpConfiguration": 0,
                "/Settings/Network/Ipv4Address": new Uint8Array([10, 1, 168, 192]).buffer,
                "/Settings/Network/MacAddress": new Uint8Array([0x00, 0x1a, 0xb2, 0x03, 0x04, 0xff]).buffer
            })
            compare(findChild(settings, "ethernetStatusText").text, data.status)
            compare(findChild(settings, "ipConfigurationRow").show, data.rows)
            compare(findChild(settings, "ipConfigurationRow").enabled, data.state === 2)
            var ipRow = findChild(settings, "ipAddressRow")
            compare(ipRow.show, data.rows)
            compare(findChild(ipRow, "addressText").text, data.address)
            compare(findChild(settings, "macAddressText").text, "00:1A:B2:03:04:FF")
        }

        function test_ctRatio_data() {
            return [
                { tag: "no secondary", values: { "/Settings/EnergyMeter/CT/PrimaryCurrent": 75 },
                  text: "Resulting CT ratio: 75A : 5A", secondary: false },
                { tag: "secondary 1", values: { "/Settings/EnergyMeter/CT/PrimaryCurrent": 100,
                                                "/Settings/EnergyMeter/CT/SecondaryCurrent": 1 },
                  text: "Resulting CT ratio: 100A : 1A", secondary: true }
            ]
        }

        function test_ctRatio(data) {
            var settings = openSettings(data.values)
            compare(findChild(settings, "ctPrimaryRow").description, data.text)
            compare(findChild(settings, "ctSecondaryRow").show, data.secondary)
        }

        readonly property var networkValues: ({
            "/Settings/Network/EthernetState": 2,
            "/Settings/Network/DhcpConfiguration": 1,
            "/Settings/Network/Ipv4EditMode": 0,
            "/Settings/Network/Ipv4Address": new Uint8Array([10, 1, 168, 192]).buffer,
            "/Settings/Network/Ipv4SubnetMask": new Uint8Array([0, 255, 255, 255]).buffer,
            "/Settings/Network/Ipv4DefaultGateway": new Uint8Array([1, 1, 168, 192]).buffer
        })

        // A meter on a fixed address: the dialog shows the address it keeps.
        readonly property var fixedValues: Object.assign({}, networkValues,
                                                         { "/Settings/Network/DhcpConfiguration": 0 })

        function openManual(settings) {
            var change = settings.ipChange
            change.beginManual()
            tryCompare(change.networkEditDialog, "opened", true)
            return change
        }

        // The meter echoes every write; the change ends when it reports the
        // applied edit, and the device page goes.
        function test_manualChange_data() {
            var dhcp = "/Settings/Network/DhcpConfiguration"
            var edit = "/Settings/Network/Ipv4EditMode"
            return [
                { tag: "address changed", address: "192.168.001.020",
                  writes: [[edit, 1], ["/Settings/Network/Ipv4Address", [20, 1, 168, 192]], [edit, 2]] },
                { tag: "nothing changed", address: "192.168.1.10", writes: [[edit, 1], [edit, 2]] }
            ]
        }

        function test_manualChange(data) {
            var settings = openSettings(fixedValues)
            var change = openManual(settings)
            compare(findChild(change.networkEditDialog, "addressField").value, "192.168.1.10")
            findChild(change.networkEditDialog, "addressField").value = data.address
            TestTree.clearWrites()
            change.networkEditDialog.accept()
            tryCompare(window.stackView, "depth", 1, 5000, "a finished change leaves the device page")
            compare(meterWrites().map(function (w) {
                return [w.uid.substring(service.length),
                        w.value instanceof ArrayBuffer ? Array.prototype.slice.call(new Uint8Array(w.value)) : w.value]
            }), data.writes)
        }

        // IP Configuration "Automatic" > "Manual" > OK, by a meter on DHCP:
        // its address is a lease, not one the user chose. The address field
        // opens empty with the keys, so what is typed at once is the address
        // set (Return walks to the netmask and gateway, kept from the lease,
        // and answers), and Return alone sets nothing.
        function test_manualFromAutomatic_data() {
            return [
                { tag: "address typed at once", typed: "10.0.0.5" },
                { tag: "nothing typed", typed: "" },
            ]
        }

        function test_manualFromAutomatic(data) {
            var settings = openSettings(networkValues)
            // Clicked where a user sees it: once the panel has slid in.
            var panel = settings
            while (panel.outOfSight === undefined)
                panel = panel.parent
            tryCompare(panel.anchors, "rightMargin", 0)
            var row = findChild(settings, "ipConfigurationRow")
            mouseClick(findChild(row, "valueButton"))
            tryCompare(row.dialog, "opened", true)
            mouseClick(findChild(row.dialog.contentItem, "radioButton1"))
            TestTree.clearWrites()
            mouseClick(row.dialog.standardButton(Dialog.Ok))
            var edit = settings.ipChange.networkEditDialog
            verify(edit.visible)
            for (const c of data.typed)
                keyClick(c)
            for (let i = 0; i < 3; ++i)
                keyClick(Qt.Key_Return)
            var address = findChild(edit, "addressField")
            compare(address.value, data.typed)
            if (data.typed === "") {
                tryCompare(edit, "opened", true)
                verify(edit.visible, "no address, no answer")
                verify(!edit.standardButton(Dialog.Ok).enabled)
                compare(meterWrites().length, 0)
                return
            }
            tryCompare(window.stackView, "depth", 1, 5000, "a finished change leaves the device page")
            compare(writes("/Settings/Network/Ipv4Address"), [[5, 0, 0, 10]])
            compare(writes("/Settings/Network/Ipv4SubnetMask"), [])
        }

        function test_enableDhcp() {
            var values = Object.assign({}, networkValues)
            values["/Settings/Network/DhcpConfiguration"] = 0
            var settings = openSettings(values)
            var change = settings.ipChange
            change.beginDhcp()
            tryCompare(change.enableDhcpDialog, "opened", true)
            change.enableDhcpDialog.accept()
            tryCompare(window.stackView, "depth", 1)
            compare(writes("/Settings/Network/DhcpConfiguration"), [1])
        }

        function test_refusingMeter() {
            var settings = openSettings(networkValues)
            var change = openManual(settings)
            change.timeoutMs = 600
            TestTree.refuseWrites = true
            change.networkEditDialog.accept()
            verify(change.fsmTimer.running)
            verify(findChild(settings, "waitingForNetworkSettingsApplied").visible)
            tryCompare(change.fsmTimer, "running", false, 3000)
            verify(change.errorText !== "")
            verify(!change.configurationHasFinished)
            compare(window.stackView.depth, 2, "the device page stays")
            var count = meterWrites().length
            wait(400)
            compare(meterWrites().length, count, "no more writes after the time-out")
        }

        function test_disconnectEndsChange() {
            var settings = openSettings(networkValues)
            var change = openManual(settings)
            TestTree.echoDelayMs = -1
            change.networkEditDialog.accept()
            verify(change.fsmTimer.running)
            TestTree.produce(uid("/Connected"), false)
            tryCompare(change.fsmTimer, "running", false)
            verify(change.errorText !== "")
        }

        function test_cancelWithEditClosed() {
            var settings = openSettings(networkValues)
            var change = openManual(settings)
            TestTree.clearWrites()
            change.networkEditDialog.reject()
            tryCompare(change.fsmTimer, "running", false)
            verify(!change.configurationCancelled)
            compare(meterWrites().length, 0)
        }

        function test_dhcpAlreadyOn() {
            var settings = openSettings(networkValues)
            var change = settings.ipChange
            change.beginDhcp()
            tryCompare(change.enableDhcpDialog, "opened", true)
            change.enableDhcpDialog.accept()
            tryCompare(window.stackView, "depth", 1)
            compare(meterWrites().length, 0)
        }

        function test_fields_data() {
            return [
                { tag: "octet too large", text: "192.168.1.256", valid: false },
                { tag: "three octets", text: "192.168.1", valid: false },
                { tag: "five octets", text: "192.168.1.1.1", valid: false },
                { tag: "leading zeros", text: "010.000.000.001", valid: true }
            ]
        }

        function test_fields(data) {
            var settings = openSettings(fixedValues)
            var change = openManual(settings)
            var field = findChild(change.networkEditDialog, "gatewayField")
            field.textfield.text = ""
            field.textfield.insert(0, data.text)
            compare(change.networkEditDialog.allValid, data.valid)
            compare(change.networkEditDialog.standardButton(Dialog.Ok).enabled, data.valid)
            if (data.valid) {
                compare(Array.prototype.slice.call(new Uint8Array(
                            Utils.fromAddressStringToByteArray(field.value, true))), [1, 0, 0, 10])
            }
            change.networkEditDialog.reject()
        }
    }
}
