import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The power pack's page over a device service of the test tree, pushed into
// a window that offers the application window's members: the mode selector
// and picture from the two mode items, what a pick writes (only a pick of
// another entry, hibernate after confirmation), the value rows and alarms
// that follow the BMS flags.
Item {
    id: top
    width: 800
    height: 600

    TestCase {
        id: testCase
        name: "Ombrin"
        when: windowShown

        property var window: null
        readonly property string service: "dev.orn"

        Component { id: emptyPage; VPage {} }

        function uid(path) {
            return service + path
        }

        function init() {
            TestTree.clear()
            TestTree.clearWrites()
            TestTree.addService(service)
            TestTree.produce(uid("/ProductId"), 0xA180)
            TestTree.produce(uid("/Mgmt/Connection"), "Bluetooth")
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
            TemperatureUnitConverter.setTemperatureUnit(0)
            TestTree.clear()
        }

        function openPage() {
            var component = Qt.createComponent("DeviceListHarness.qml")
            verify(component.status === Component.Ready, component.errorString())
            window = component.createObject(null, { firstPage: null })
            window.stackView.push(emptyPage, {}, StackView.Immediate)
            window.stackView.push("qrc:/qml/lithium/PageOmbrin.qml", { bindPrefix: service })
            tryCompare(window.stackView, "depth", 2)
            var page = window.stackView.currentItem
            tryCompare(page, "completed", true)
            TestTree.produce(uid("/ConnectionProgress"), 1)
            TestTree.produce(uid("/Connected"), true)
            tryCompare(page, "itemsLoadAllowed", true)
            verify(page.items)
            return page
        }

        function writes() {
            return TestTree.writes().filter(function (w) {
                return w.uid !== uid("/Connect")
            }).map(function (w) {
                return w.uid.substring(service.length) + "=" + w.value
            })
        }

        function test_modeShown_data() {
            return [
                { tag: "always on, timed on", operation: 4, mode: 0x03, entry: 0, picture: "on" },
                { tag: "always on, standby", operation: 4, mode: 0xFC, entry: 0, picture: "standby" },
                { tag: "always on, off", operation: 4, mode: 0x04, entry: 0, picture: "hibernate" },
                { tag: "off", operation: 1, mode: 0x04, entry: 0, picture: "hibernate" },
                { tag: "timed on", operation: 1, mode: 0x03, entry: 1, picture: "on" },
                { tag: "standby", operation: 1, mode: 0xFC, entry: 2, picture: "standby" },
                { tag: "hibernate", operation: 1, mode: 0xFD, entry: 3, picture: "hibernate" },
                { tag: "no mode", operation: 1, mode: undefined, entry: 0, picture: "on" }
            ]
        }

        function test_modeShown(data) {
            TestTree.produce(uid("/Settings/Load/OperationMode"), data.operation)
            if (data.mode !== undefined)
                TestTree.produce(uid("/Mode"), data.mode)
            var page = openPage()
            compare(page.getMode(), data.entry)
            compare(page.modeCombo.currentIndex, data.entry)
            compare(String(findChild(page, "modePicture").source), "qrc:/theme/ic_orn_" + data.picture + ".svg")
        }

        function test_picks_data() {
            return [
                { tag: "on", from: 0x03, pick: 0, writes: ["/Settings/Load/OperationMode=4"] },
                { tag: "standby", from: 0x03, pick: 2, writes: ["/Settings/Load/OperationMode=1", "/Mode=252"] },
                { tag: "timed on", from: 0xFC, pick: 1, writes: ["/Settings/Load/OperationMode=1", "/Mode=3"] },
                { tag: "the shown entry again", from: 0x03, pick: 1, writes: [] },
                { tag: "hibernate waits", from: 0x03, pick: 3, writes: [] }
            ]
        }

        function test_picks(data) {
            TestTree.produce(uid("/Settings/Load/OperationMode"), 1)
            TestTree.produce(uid("/Mode"), data.from)
            var page = openPage()
            TestTree.clearWrites()
            page.modeCombo.activated(data.pick)
            compare(writes(), data.writes)
            compare(page.modeCombo.currentIndex, page.getMode(), "the selector follows the pack")
        }

        function test_hibernate_data() {
            return [
                { tag: "ok", accept: true, writes: ["/Settings/Load/OperationMode=1", "/Mode=253"], entry: 3 },
                { tag: "cancel", accept: false, writes: [], entry: 2 }
            ]
        }

        function test_hibernate(data) {
            TestTree.produce(uid("/Settings/Load/OperationMode"), 1)
            TestTree.produce(uid("/Mode"), 0xFC)
            var page = openPage()
            TestTree.clearWrites()
            page.modeCombo.activated(3)
            tryCompare(page.hibernateWarning, "opened", true)
            if (data.accept)
                page.hibernateWarning.accept()
            else
                page.hibernateWarning.reject()
            compare(writes(), data.writes)
            compare(page.modeCombo.currentIndex, data.entry)
        }

        function activeAlerts(drawer) {
            var ids = []
            for (var i = 0; i < drawer.alertsModel.count; ++i) {
                var row = drawer.alertsModel.get(i)
                if (row.deletionTime === "")
                    ids.push(JSON.parse(row.alarmKey))
            }
            return ids.sort()
        }

        function test_flags() {
            TestTree.produce(uid("/Dc/0/Voltage"), 13.5)
            TestTree.produce(uid("/Dc/0/Temperature"), 28.5)
            var page = openPage()
            var values = findChild(page, "liveDataValues")
            var voltage = findChild(values, "voltageRow")
            verify(voltage.visible)
            compare(voltage.text, "13.50V")
            verify(!findChild(values, "chargedRow").visible)
            verify(!findChild(values, "domesticRow").visible)
            compare(findChild(values, "moverRow").text, "--")
            compare(findChild(values, "temperatureRow").text, "29°C")

            TestTree.produce(uid("/Bms/Flags"), 0x201)
            compare(voltage.text, "--")
            verify(findChild(values, "chargedRow").visible)
            compare(activeAlerts(page.notifications), ["overvoltagealarm"])
            TestTree.produce(uid("/Bms/Flags"), 0x400)
            verify(!voltage.visible)
            compare(activeAlerts(page.notifications), [])
            TestTree.produce(uid("/Bms/Flags"), 0xC08000)
            compare(activeAlerts(page.notifications), ["overtempalarm", "shortcircuitalarm", "undertempalarm"])
            TestTree.produce(uid("/Bms/Flags"), 0)
            compare(activeAlerts(page.notifications), [])

            TestTree.produce(uid("/Load/State"), 1)
            TestTree.produce(uid("/Load/1/State"), 0)
            compare(findChild(values, "moverRow").text, "On")
            verify(findChild(values, "domesticRow").visible)
            compare(findChild(values, "domesticRow").text, "Off")
            TemperatureUnitConverter.setTemperatureUnit(1)
            compare(findChild(values, "temperatureRow").text, "83°F")
        }
    }
}
