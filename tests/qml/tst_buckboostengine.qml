import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The Quendo XS engine detection and alternator pages over the item set on
// the test tree: the mode and alternator type read from the items, the
// writes of switching detection on and off (the preset follows the input
// range), the voltages kept in order, and the temperatures in the user's unit.
Item {
    id: top
    width: 500
    height: 1200

    readonly property string service: "com.test.buckboostengine"

    Component {
        id: itemsComponent
        ZUdiItemsBuckBoost {}
    }
    Component {
        id: engineComponent
        PageSettingsBuckBoostEngineDetection { width: 500; height: 1200 }
    }
    Component {
        id: alternatorComponent
        PageSettingsBuckBoostAlternator { width: 500; height: 1200 }
    }

    TestCase {
        name: "BuckBoostEngine"
        when: windowShown

        function uid(path) {
            return Utils.path(top.service, path)
        }

        // The tree is cleared before each test, not after: the last test's
        // objects, which bind its items, are gone only once it has ended.
        function init() {
            TestTree.clear()
            TestTree.addService(top.service)
        }

        function cleanup() {
            TemperatureUnitConverter.setTemperatureUnit(0)
        }

        function makePage(component, values) {
            for (var path in values)
                TestTree.produce(uid(path), values[path])
            var items = createTemporaryObject(itemsComponent, top, { "bindPrefix": top.service })
            var page = createTemporaryObject(component, top, { "bindPrefix": top.service, "items": items })
            verify(page)
            TestTree.clearWrites()
            return page
        }

        function _engine(start, delayed, delay, shutdown, rangeMax) {
            return {
                "/Pv/InputVoltageRangeMin": 8, "/Pv/InputVoltageRangeMax": rangeMax === undefined ? 17 : rangeMax,
                "/Settings/Engine/ShutdownDetectClear": start, "/Settings/Engine/ShutdownDelayedDetectClear": delayed,
                "/Settings/Engine/ShutdownDetectClearDelay": delay, "/Settings/Engine/ShutdownDetectSet": shutdown
            }
        }

        function _writes() {
            return TestTree.writes().map(function (w) {
                return [w.uid.substring(top.service.length), w.value === undefined ? "none" : w.value]
            })
        }

        function test_modeAndType_data() {
            return [
                { tag: "smart 12 V", values: [14, 13.3, 120, 13.1], mode: 1, type: 0 },
                { tag: "delay 121 is the user's", values: [14, 13.3, 121, 13.1], mode: 1, type: 0xFF },
                { tag: "regular 24 V", values: [28, 27.6, 120, 27], mode: 1, type: 3 },
                { tag: "off encoding", values: [8, 8, 0, 8], mode: 0, type: 0xFF },
            ]
        }

        function test_modeAndType(data) {
            var v = data.values
            var page = makePage(engineComponent, _engine(v[0], v[1], v[2], v[3]))
            compare(page.mode, data.mode)
            compare(page.alternatorType, data.type)
            compare(findChild(page, "alternatorTypeRow").visible, data.mode === 1)
        }

        function test_speedModeWins() {
            var values = _engine(14, 13.3, 120, 13.1)
            values["/Settings/AlternatorSpeedEngineRunning"] = 600
            compare(makePage(engineComponent, values).mode, 2)
        }

        function test_presetsListed_data() {
            return [
                { tag: "12 V input", max: 17, listed: ["Smart Alternator (12V)", "Regular Alternator (12V)", "User defined"] },
                { tag: "24 V input", max: 35, listed: ["Smart Alternator (12V)", "Regular Alternator (12V)",
                                                       "Smart Alternator (24V)", "Regular Alternator (24V)", "User defined"] },
            ]
        }

        function test_presetsListed(data) {
            var page = makePage(engineComponent, _engine(14, 13.3, 120, 13.1, data.max))
            var row = findChild(page, "alternatorTypeRow")
            var listed = []
            for (var i = 0; i < row.values.count; ++i) {
                var e = row.values.get(i)
                if (typeof e.hideElement !== "function" || !e.hideElement())
                    listed.push(e.text)
            }
            compare(listed, data.listed)
        }

        function test_switchOn_data() {
            return [
                { tag: "12 V input, no speed", max: 17, speed: undefined,
                    writes: [["/Settings/Engine/ShutdownDetectClear", 14], ["/Settings/Engine/ShutdownDelayedDetectClear", 13.3],
                             ["/Settings/Engine/ShutdownDetectClearDelay", 120], ["/Settings/Engine/ShutdownDetectSet", 13.1]] },
                { tag: "24 V input, no speed: the 24 V preset", max: 35, speed: undefined,
                    writes: [["/Settings/Engine/ShutdownDetectClear", 28], ["/Settings/Engine/ShutdownDelayedDetectClear", 26.6],
                             ["/Settings/Engine/ShutdownDetectClearDelay", 120], ["/Settings/Engine/ShutdownDetectSet", 26.2]] },
                { tag: "speed reported", max: 35, speed: 1450,
                    writes: [["/Settings/AlternatorSpeedEngineRunning", 400]] },
            ]
        }

        function test_switchOn(data) {
            var values = _engine(8, 8, 0, 8, data.max)
            if (data.speed !== undefined)
                values["/Speed"] = data.speed
            var page = makePage(engineComponent, values)
            var row = findChild(page, "detectionRow")
            compare(row.checked, false)
            row.switchControl.toggle()
            row.switchControl.toggled()
            compare(_writes(), data.writes)
        }

        function test_switchOff() {
            var values = _engine(14, 13.3, 120, 13.1)
            values["/Settings/AlternatorSpeedEngineRunning"] = 600
            var page = makePage(engineComponent, values)
            var row = findChild(page, "detectionRow")
            compare(row.checked, true)
            row.switchControl.toggle()
            row.switchControl.toggled()
            compare(_writes(), [["/Settings/Engine/ShutdownDetectSet", 8], ["/Settings/Engine/ShutdownDetectClear", 8],
                                ["/Settings/Engine/ShutdownDetectClearDelay", 0], ["/Settings/Engine/ShutdownDelayedDetectClear", 8],
                                ["/Settings/AlternatorSpeedEngineRunning", "none"]])
        }

        // Speed detection switched off with the voltages at the off encoding
        // falls back to a voltage preset, never to no detection.
        function test_speedOffFallsBack() {
            var values = _engine(8, 8, 0, 8, 35)
            values["/Settings/AlternatorSpeedEngineRunning"] = 600
            values["/Speed"] = 1450
            var page = makePage(engineComponent, values)
            var row = findChild(page, "engineRunningSpeedRow")
            verify(row.visible)
            row.dialog.isEnabled = false
            row.dialog.accepted()
            compare(_writes()[0], ["/Settings/AlternatorSpeedEngineRunning", "none"])
            compare(_writes().slice(1).map(function (w) { return w[1] }), [28, 26.6, 120, 26.2])
        }

        function test_shutdownKeepsOrder() {
            var page = makePage(engineComponent, _engine(14, 13.3, 120, 13.1))
            var row = findChild(page, "shutdownVoltageRow")
            row.dialog.realValue = 13.5
            row.dialog.accepted()
            compare(_writes(), [["/Settings/Engine/ShutdownDelayedDetectClear", 13.6], ["/Settings/Engine/ShutdownDetectSet", 13.5]])
        }

        function test_startKeepsOrder() {
            var page = makePage(engineComponent, _engine(14, 13.3, 120, 13.1))
            var row = findChild(page, "startVoltageRow")
            row.dialog.realValue = 13.2
            row.dialog.accepted()
            compare(_writes(), [["/Settings/Engine/ShutdownDelayedDetectClear", 13.2], ["/Settings/Engine/ShutdownDetectClear", 13.2]])
        }

        // Each alternator row whose upper limit comes from another setting:
        // with that setting it opens up to it; without it, up to the row's
        // own definition; with neither, a tap and the keys typed at once
        // open nothing and the row says why.
        function test_alternatorRowLimits_data() {
            const rows = [
                { row: "senseMinCurrentRow", path: "/Settings/AlternatorSenseMinCurrent", value: 10,
                  limit: "/Settings/InputCurrentLimit", limitValue: 40, to: 40 },
                { row: "speedMinRow", path: "/Settings/AlternatorSpeedMin", value: 1000,
                  limit: "/Settings/AlternatorSpeedMax", limitValue: 3000, to: 2980 },
                { row: "tempMaxRow", path: "/Settings/AlternatorTempMax", value: 60,
                  limit: "/Settings/AlternatorTempOff", limitValue: 90, to: 90 },
            ]
            const cases = []
            for (const r of rows) {
                cases.push(Object.assign({ tag: r.row + ", told", told: true, to: r.to }, r))
                cases.push(Object.assign({}, r, { tag: r.row + ", defined", told: false, defined: 70, to: 70 }))
                cases.push(Object.assign({}, r, { tag: r.row + ", untold", told: false, to: NaN }))
            }
            return cases
        }

        function test_alternatorRowLimits(data) {
            var values = { "/Settings/AlternatorSenseMinCurrent": 10 }
            values[data.path] = data.value
            if (data.told)
                values[data.limit] = data.limitValue
            var page = makePage(alternatorComponent, values)
            if (data.defined !== undefined)
                TestTree.produceProperty(uid(data.path), "max", data.defined)
            var row = findChild(page, data.row)
            verify(row && row.visible, data.row)
            var why = findChild(row, "cannotSetLabel")
            mouseClick(row)
            keyClick(Qt.Key_5)
            keyClick(Qt.Key_Return)
            if (isNaN(data.to)) {
                verify(!row.dialog.visible)
                verify(why.visible)
                compare(why.text, "Cannot be set: the device has not told its limits")
                compare(_writes(), [])
                return
            }
            tryCompare(row.dialog, "visible", false)
            compare(row.dialog.realTo, data.to)
            verify(!why.visible)
            compare(_writes(), [[data.path, 5]])
        }

        function test_alternatorTemperatures() {
            TemperatureUnitConverter.setTemperatureUnit(1)
            var page = makePage(alternatorComponent, { "/Settings/AlternatorSenseMinCurrent": 10,
                                     "/Settings/AlternatorTempMax": 25, "/Settings/AlternatorTempOff": 100,
                                     "/Settings/InputCurrentLimit": 30 })
            verify(findChild(page, "sensorCard").show)
            var max = findChild(page, "tempMaxRow")
            compare(max.unit, "°F")
            compare(findChild(max, "valueLabel").text, "77°F")
            compare(max.realTo, 212)
            var off = findChild(page, "tempOffRow")
            off.dialog.realValue = 212
            off.dialog.accepted()
            compare(_writes(), [["/Settings/AlternatorTempOff", 100]])
            compare(findChild(page, "senseMinCurrentRow").defaultValue, 6)
        }
    }
}
