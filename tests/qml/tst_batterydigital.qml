import QtQuick
import QtTest
import qml

// The Battery tab of the battery-management pages over a BMS service of the
// test tree with three batteries: the data requests it writes (static data
// once per count, measurements of the picked battery while shown), the
// battery list, the status and cell-id texts, and the calibration commands
// for the picked battery.
Item {
    id: top
    width: 400
    height: 900

    // What the tab reads of a BMS page's item set.
    QtObject {
        id: bmsItems
        property bool connected: true
        property bool isMqttConnection: false
        readonly property QtObject commands: QtObject {
            readonly property ZUdiItem batteryCommand: ZUdiItem { bind: testCase.uid("/Battery/NgCommand") }
        }
        readonly property QtObject live_data: QtObject {
            readonly property ZUdiItem balancerStatus: ZUdiItem { bind: testCase.uid("/Balancer/Status") }
            readonly property ZUdiItem nrOfCells: ZUdiItem { bind: testCase.uid("/System/NrOfCellsPerBattery") }
            readonly property ZUdiItem nrOfSeries: ZUdiItem { bind: testCase.uid("/System/BatteriesSeries") }
        }
    }

    // Records the full-publish requests a gateway connection asks for.
    QtObject {
        id: recordingMqtt
        property var requests: []
        function fullPublishRequest(prefix) {
            requests = requests.concat([prefix])
        }
    }

    TestCase {
        id: testCase
        name: "BatteryDigital"
        when: windowShown

        readonly property string service: "dev.bms"

        Component { id: tabComponent; PageBatteryDigital { width: 400; height: 900 } }

        function uid(path) {
            return service + path
        }

        function init() {
            TestTree.clear()
            TestTree.clearWrites()
            TestTree.addService(service)
            TestTree.produce(uid("/Battery/Request"), 0)
            TestTree.produce(uid("/Battery/NgCommand"), 0)
            bmsItems.connected = true
            bmsItems.isMqttConnection = false
        }
        function cleanup() {
            TestTree.clear()
        }

        function requests() {
            return TestTree.writes().filter(function (w) {
                return w.uid === uid("/Battery/Request")
            }).map(function (w) {
                return w.value
            })
        }

        function commands() {
            return TestTree.writes().filter(function (w) {
                return w.uid === uid("/Battery/NgCommand")
            }).map(function (w) {
                return w.value
            })
        }

        function makeTab(visible) {
            return createTemporaryObject(tabComponent, top, { "bindPrefix": service, "items": bmsItems,
                                                              "tabvisible": visible })
        }

        function serials(count) {
            for (var id = 1; id <= count; ++id)
                TestTree.produce(uid("/Battery/" + id + "/Serial"), "HQ000" + id)
        }

        function test_requests() {
            TestTree.produce(uid("/System/NrOfBatteries"), 3)
            var tab = makeTab(true)
            tryCompare(tab, "nrOfBatteriesPrev", 3)
            compare(requests(), [0x1FF], "the static data of every battery, once")
            verify(!tab.timerCellInfoUpdate.running, "no polling before a battery is picked")
            serials(3)
            tryCompare(tab.batteryList, "count", 3)
            compare(tab.batteryList.get(0).text, "#1 HQ0001")
            compare(tab.batteryList.get(2).text, "#3 HQ0003")
            compare(tab.pickedBatteryId, 1)
            verify(tab.timerCellInfoUpdate.running)
            tryVerify(function () { return requests().length >= 3 }, 3000)
            var seen = requests()
            compare(seen[0], 0x1FF)
            for (var i = 1; i < seen.length; ++i)
                compare(seen[i], 0x201)

            tab.tabvisible = false
            verify(!tab.timerCellInfoUpdate.running, "no requests while hidden")
            tab.tabvisible = true
            verify(tab.timerCellInfoUpdate.running)

            // The same count again asks nothing; a disconnect forgets it.
            TestTree.clearWrites()
            bmsItems.connected = false
            verify(!tab.timerCellInfoUpdate.running)
            bmsItems.connected = true
            TestTree.produce(uid("/System/NrOfBatteries"), 2)
            tryCompare(tab, "nrOfBatteriesPrev", 2)
            compare(requests()[0], 0x1FF)
        }

        function test_countsAreClamped_data() {
            return [
                { tag: "no value", count: 0xFF, batteries: 0, refused: true },
                { tag: "zero", count: 0, batteries: 0, refused: true },
                { tag: "too many", count: 200, batteries: 64, refused: false }
            ]
        }

        function test_countsAreClamped(data) {
            TestTree.produce(uid("/System/NrOfBatteries"), data.count)
            TestTree.produce(uid("/System/NrOfCellsPerBattery"), 0xFF)
            var tab = makeTab(false)
            tryCompare(tab, "nrOfBatteriesValue", data.batteries)
            compare(tab.nrOfCellsValue, 0)
            compare(tab.requestBatNData(1), !data.refused)
        }

        function test_serialsOutOfOrder() {
            TestTree.produce(uid("/System/NrOfBatteries"), 3)
            var tab = makeTab(false)
            tryCompare(tab, "nrOfBatteriesValue", 3)
            TestTree.produce(uid("/Battery/2/Serial"), "B2")
            tryCompare(tab.batteryList, "count", 1)
            compare(tab.pickedBatteryId, 2)
            TestTree.produce(uid("/Battery/1/Serial"), "B1")
            tryCompare(tab.batteryList, "count", 2)
            compare(tab.pickedBatteryId, 1)
            TestTree.produce(uid("/System/NrOfBatteries"), 1)
            compare(tab.requestBatNData(2), false, "a battery above the count is refused")
        }

        function test_status_data() {
            return [
                { tag: "ok", value: 0, text: "ok" },
                { tag: "undertemp charging", value: 0x20, text: "UnderTemp charging" },
                { tag: "undertemp both", value: 0x10020, text: "UnderTemp" },
                { tag: "over and under", value: 0x18, text: "OverVoltage<br>UnderVoltage" },
                { tag: "high cell wins", value: 0x210, text: "High cell Voltage<br>UnderVoltage" },
                { tag: "warnings only", value: 0x800, text: "" },
                { tag: "misc", value: 0x100001, text: "Balanced<br>misc = 0x100000" }
            ]
        }

        function test_status(data) {
            var tab = makeTab(false)
            TestTree.produce(uid("/Battery/1/Status"), data.value)
            var item = Qt.createQmlObject('import qml; ZUdiItem {}', testCase)
            item.bind = uid("/Battery/1/Status")
            compare(tab.getBatNStatus(item), data.text)
            item.destroy()
        }

        function test_cellIds() {
            TestTree.produce(uid("/System/NrOfBatteries"), 2)
            TestTree.produce(uid("/System/MinCellVoltage"), 3.2)
            TestTree.produce(uid("/System/MaxCellVoltage"), 3.3)
            TestTree.produce(uid("/System/MinVoltageCellId"), 0x0203)
            TestTree.produce(uid("/System/MaxVoltageCellId"), 0xFFFF)
            var tab = makeTab(false)
            tryCompare(tab, "nrOfBatteriesValue", 2)
            var minTile = findChild(tab, "minCellVoltageTile")
            tryCompare(minTile, "text", "3.20V")
            compare(minTile.subitem.text, "(bat02#03)")
            compare(findChild(tab, "maxCellVoltageTile").subitem.text, "")
            TestTree.produce(uid("/System/NrOfBatteries"), 1)
            compare(minTile.subitem.text, "(cell #3)")
            TestTree.produce(uid("/System/MaxCellVoltage"), 3.2)
            compare(minTile.subitem.text, "", "the same text on both tiles")
            TestTree.produce(uid("/System/MinCellVoltage"), 655.35)
            verify(minTile.text.indexOf("655") === -1, "the raw marker reads as no value")
        }

        function test_calibration_data() {
            return [
                { tag: "battery 1", picked: 1, values: [1025, 769, 67073, 66817] },
                { tag: "battery 3", picked: 3, values: [1027, 771, 67075, 66819] }
            ]
        }

        function test_calibration(data) {
            TestTree.produce(uid("/System/NrOfBatteries"), 3)
            var tab = makeTab(false)
            tryCompare(tab, "nrOfBatteriesValue", 3)
            serials(3)
            tryCompare(tab.batteryList, "count", 3)
            findChild(tab, "batteryPicker").item.value = data.picked
            var dialog = findChild(tab, "calibrationDialog")
            compare(dialog.batteryId, data.picked)
            TestTree.clearWrites()
            var confirm = findChild(dialog, "calibrationConfirm")
            dialog.open()
            tryCompare(dialog, "opened", true)
            findChild(dialog, "resetButton").clicked()
            compare(commands(), [], "reset asks first")
            confirm.accept()
            findChild(dialog, "zeroButton").clicked()
            confirm.reject()
            findChild(dialog, "zeroButton").clicked()
            confirm.accept()
            findChild(dialog, "stepDownButton").clicked()
            findChild(dialog, "stepUpButton").clicked()
            dialog.close()
            compare(commands(), data.values)
        }

        function test_gatewayAsksForFullPublish() {
            recordingMqtt.requests = []
            bmsItems.isMqttConnection = true
            TestTree.produce(uid("/System/NrOfBatteries"), 2)
            var tab = createTemporaryObject(tabComponent, top, { "bindPrefix": service, "items": bmsItems,
                                                                 "tabvisible": false, "mqttController": recordingMqtt })
            tryCompare(tab, "nrOfBatteriesPrev", 2)
            verify(recordingMqtt.requests.length >= 1)
            recordingMqtt.requests.forEach(function (p) { compare(p, service) })
            TestTree.produce(uid("/System/MinCellVoltage"), 3.2)
            TestTree.produce(uid("/System/MaxCellVoltage"), 3.3)
            TestTree.produce(uid("/System/MinVoltageCellId"), 0x0203)
            tryCompare(findChild(tab, "minCellVoltageTile").subitem, "text", "")
            bmsItems.isMqttConnection = false
            compare(findChild(tab, "minCellVoltageTile").subitem.text, "(bat02#03)")
        }
    }
}
