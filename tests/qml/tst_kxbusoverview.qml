import QtQuick
import QtTest
import qml

// The single-line diagram of a bus unit over the test tree: its geometry at
// 360 px, the columns and rows for one input and phase, two inputs and three
// phases, no AC input, the battery labels, and repaints only on a change of
// shape.
Item {
    id: top
    width: 400
    height: 400

    // What the widget reads of its page, by name.
    property var items: null
    property bool compatibleFwVersion: true

    readonly property string service: "com.duraraverodiz.inverter.kxbus.jd3_overview"

    Component { id: itemsComponent; ZUdiItemsSmartKxBus {} }
    Component { id: widgetComponent; WidgetKxBusOverview { width: 360; height: 288 } }
    // A pane as the device page gives the widget, for the pictures.
    Component {
        id: paneComponent
        Rectangle {
            width: 400
            height: 380
            color: VStyle.devicePaneColor
            WidgetKxBusOverview { x: 20; y: 30; width: 360; height: 288 }
        }
    }

    TestCase {
        id: testCase
        name: "KxbusOverview"
        when: windowShown

        function produce(values) {
            for (var path in values)
                TestTree.produce(top.service + path, values[path])
        }
        function make(values) {
            TestTree.addService(top.service)
            produce(values)
            top.items = createTemporaryObject(itemsComponent, testCase, { bindPrefix: top.service })
            var w = createTemporaryObject(widgetComponent, top)
            verify(w)
            return w
        }
        function shown(w, name) {
            var c = findChild(w, name)
            verify(c, name)
            return c.visible
        }
        function textOf(w, name) {
            return findChild(w, name).text
        }
        function cleanup() {
            top.items = null
            TestTree.clear()
        }

        function test_geometry() {
            var w = make({})
            compare(w.acIn1Y, 29)
            compare(w.acIn2Y, 118)
            compare(w.centerAnchor, 180)
            compare(findChild(w, "overviewSurface").height, 208)
        }

        function test_withoutItems() {
            var w = createTemporaryObject(widgetComponent, top)
            verify(!shown(w, "acIn1Column"))
            verify(!shown(w, "acIn2Column"))
            compare(textOf(w, "batteryVoltage"), "--")
            verify(!shown(w, "batteryCurrent"))
            verify(shown(w, "plainBattery"))
            compare(w.numOfPhases, 1)
        }

        function test_oneInputOnePhase() {
            var w = make({ "/Ac/NumberOfAcInputs": 1, "/Ac/NumberOfPhases": 1, "/Ac/ActiveIn/ActiveInput": 0,
                           "/Ac/ActiveIn/L1/P": 812, "/Ac/Out/L1/P": 640, "/Dc/0/Voltage": 26.4,
                           "/Dc/0/Current": -3.1, "/Soc": 77, "/Dc/0/Temperature": 21 })
            verify(shown(w, "acIn1Column"))
            verify(!shown(w, "acIn2Column"))
            compare(textOf(findChild(w, "acIn1Column"), "inL1"), "812W")
            compare(textOf(w, "outL1"), "L1: 640W")
            verify(!shown(w, "outL2"))
            verify(shown(w, "socIcon"))
            verify(!shown(w, "plainBattery"))
            compare(textOf(w, "batteryVoltage"), "26.40V")
            verify(shown(w, "batterySoc"))
            verify(shown(w, "batteryTemp"))
        }

        function test_twoInputsThreePhases() {
            var w = make({ "/Ac/NumberOfAcInputs": 2, "/Ac/NumberOfPhases": 3, "/Ac/ActiveIn/ActiveInput": 1,
                           "/Ac/ActiveIn/L1/P": 100, "/Ac/ActiveIn/L2/P": 200, "/Ac/ActiveIn/L3/P": 300,
                           "/Ac/State/SplitPhaseL2Passthru": 1,
                           "/Ac/Out/L1/P": 1, "/Ac/Out/L2/P": 2, "/Ac/Out/L3/P": 3 })
            var in1 = findChild(w, "acIn1Column")
            var in2 = findChild(w, "acIn2Column")
            verify(in1.visible && in2.visible)
            verify(!findChild(in1, "inL1").visible)
            compare(textOf(in2, "inL1"), "L1: 100W")
            compare(textOf(in2, "inL2"), "L2: 200W")
            compare(textOf(in2, "inL3"), "L3: 300W")
            compare(textOf(w, "outL3"), "L3: 3W")
            // Neither input connected: no input rows anywhere.
            produce({ "/Ac/ActiveIn/ActiveInput": 240 })
            verify(!findChild(in2, "inL1").visible && !findChild(in1, "inL1").visible)
            // The L2 passthrough off and the output summed.
            produce({ "/Ac/ActiveIn/ActiveInput": 0, "/Ac/State/SplitPhaseL2Passthru": 0,
                      "/Ac/State/SplitPhaseL2L1OutSummed": 1 })
            compare(textOf(in1, "inL2"), "L2: --")
            verify(shown(w, "outSum"))
            compare(textOf(w, "outL1"), "1W")
            verify(!shown(w, "outL2"))
        }

        function test_noAcInput() {
            var w = make({ "/Ac/NumberOfAcInputs": 0, "/Dc/0/Temperature": 20, "/Ac/Out/L1/P": 5 })
            verify(!shown(w, "acIn1Column"))
            verify(!shown(w, "acIn2Column"))
            verify(shown(w, "acOutColumn"))
            verify(!shown(w, "batteryTemp"))
        }

        function test_limitedSecondaryMode() {
            TestTree.addService("com.test.dongle")
            TestTree.produce("com.test.dongle/FirmwareVersion", 0x11300)
            var w = make({ "/Soc": 50, "/Interfaces/Kxbus/OperatingMode": 2 })
            top.items.common.bleDongleFirmwareVersion.bind = "com.test.dongle/FirmwareVersion"
            verify(!shown(w, "batteryCurrent"))
            verify(!shown(w, "batterySoc"))
        }

        // Pictures for a person to look at, only when TC_SHOTS_DIR names a
        // folder: three kinds of unit in the light and the dark theme.
        function test_shots_data() {
            var oneInput = { "/Ac/NumberOfAcInputs": 1, "/Ac/NumberOfPhases": 1, "/Ac/ActiveIn/ActiveInput": 0,
                             "/Ac/ActiveIn/L1/P": 812, "/Ac/Out/L1/P": 640, "/Dc/0/Voltage": 26.4,
                             "/Dc/0/Current": -3.1, "/Soc": 77, "/Dc/0/Temperature": 21 }
            var twoInputs = { "/Ac/NumberOfAcInputs": 2, "/Ac/NumberOfPhases": 3, "/Ac/ActiveIn/ActiveInput": 1,
                              "/Ac/ActiveIn/L1/P": 1210, "/Ac/ActiveIn/L2/P": 980, "/Ac/ActiveIn/L3/P": 1105,
                              "/Ac/State/SplitPhaseL2Passthru": 1, "/Ac/Out/L1/P": 1150, "/Ac/Out/L2/P": 930,
                              "/Ac/Out/L3/P": 1020, "/Dc/0/Voltage": 52.8, "/Dc/0/Current": 12.5,
                              "/Dc/0/Temperature": 24 }
            var noInput = { "/Ac/NumberOfAcInputs": 0, "/Ac/Out/L1/P": 310, "/Dc/0/Voltage": 12.9,
                            "/Dc/0/Current": -26.2, "/Soc": 64 }
            var controls = { "/Mgmt/Connection": "ZI.Var", "/Mode": 3, "/ModeIsAdjustable": 1,
                             "/Ac/ActiveIn/CurrentLimit": 16, "/Ac/ActiveIn/CurrentLimitIsAdjustable": 1,
                             "/Dc/0/PreferRenewableEnergy": 1 }
            for (var key in controls) {
                oneInput[key] = controls[key]
                twoInputs[key] = controls[key]
                noInput[key] = controls[key]
            }
            noInput["/Dc/0/PreferRenewableEnergy"] = 0
            var rows = []
            var kinds = [["one-input", oneInput], ["two-inputs-three-phases", twoInputs], ["no-input", noInput]]
            for (var k = 0; k < kinds.length; ++k) {
                rows.push({ tag: kinds[k][0] + " light", name: kinds[k][0], values: kinds[k][1], theme: 1 })
                rows.push({ tag: kinds[k][0] + " dark", name: kinds[k][0], values: kinds[k][1], theme: 2 })
            }
            return rows
        }
        function test_shots(data) {
            if (TestShotsDir === "")
                skip("TC_SHOTS_DIR is not set")
            VStyle.themeMode = data.theme
            TestTree.addService(top.service)
            produce(data.values)
            top.items = createTemporaryObject(itemsComponent, testCase, { bindPrefix: top.service })
            var pane = createTemporaryObject(paneComponent, top)
            wait(300)
            grabImage(pane).save(TestShotsDir + "/kxbus-overview-" + data.name + "-"
                                 + (data.theme === 1 ? "light" : "dark") + ".png")
            VStyle.themeMode = 1
        }

        function test_repaintsOnShapeOnly() {
            var w = make({ "/Ac/NumberOfAcInputs": 2, "/Ac/ActiveIn/ActiveInput": 0, "/Ac/ActiveIn/L1/P": 5 })
            tryVerify(function() { return w.paintCount > 0 })
            wait(50)
            var painted = w.paintCount
            for (var i = 0; i < 20; ++i)
                produce({ "/Ac/ActiveIn/L1/P": 100 + i, "/Ac/Out/L1/P": 50 + i })
            wait(50)
            compare(w.paintCount, painted)
            produce({ "/Ac/ActiveIn/ActiveInput": 1 })
            tryVerify(function() { return w.paintCount > painted })
        }
    }
}
