import QtQuick
import QtTest
import qml

// The two charger widgets on plain inputs: the state widget's records and
// lit dots, and the charge curve's stage boundaries, columns and redraws.
Item {
    id: top
    width: 500
    height: 800

    Component {
        id: stateComponent
        WidgetKPLState { width: 310 }
    }

    Component {
        id: curveComponent
        WidgetChargeCurve { height: 290 }
    }

    TestCase {
        id: testCase
        name: "ChargerWidgets"
        when: windowShown

        function _lit(widget) {
            var out = []
            for (var i = 0; i < widget.dotCount; ++i)
                out.push(findChild(widget, "dot" + i).opacity === 1 ? 1 : 0)
            return out.join("")
        }

        // Dots from the left: Test, Bulk, Absorption, Recondition, Float,
        // Storage, as far as the flags show them.
        function test_state_data() {
            return [
                { tag: "off", code: 0, title: "Off", dots: "000000" },
                { tag: "fault", code: 2, title: "Fault", dots: "000000" },
                { tag: "power supply", code: 11, title: "Power Supply Mode", dots: "000000" },
                { tag: "pre-test", code: 0xF9, title: "Test stage", dots: "100000" },
                { tag: "test without Test dot", code: 0xFB, showTest: false, title: "Test stage", dots: "00000" },
                { tag: "bulk", code: 3, title: "Bulk charge", dots: "110000", desc: "80%" },
                { tag: "bulk lithium", code: 3, lithium: true, title: "Bulk charge", dots: "110000", desc: "95%" },
                { tag: "caldrin is bulk", code: 0xF8, title: "Bulk charge", dots: "110000" },
                { tag: "absorption", code: 4, title: "Absorption charge", dots: "111000" },
                { tag: "recondition", code: 7, title: "Recondition charge", dots: "111100" },
                { tag: "recondition hidden lights float's dot", code: 0xF7, showRecondition: false,
                    title: "Recondition charge", dots: "11110" },
                { tag: "float", code: 5, title: "Float", dots: "111110" },
                { tag: "float without recondition", code: 5, showRecondition: false, title: "Float", dots: "11110" },
                { tag: "storage", code: 6, title: "Storage", dots: "111111" },
                { tag: "repeated absorption without storage", code: 0xF6, showStorage: false,
                    title: "Repeated absorption", dots: "11111" },
                { tag: "unlisted 8", code: 8, title: "Bulk charge", dots: "110000", desc: " 80%" },
                { tag: "unlisted lithium stays 80", code: 0xFA, lithium: true, title: "Bulk charge", dots: "110000", desc: " 80%" },
                { tag: "-1 is unknown", code: -1, title: "Unknown state", dots: "000000" },
                { tag: "external control", code: 0xFC, title: "External control", dots: "000000", noRow: true },
            ]
        }

        function test_state(data) {
            var w = createTemporaryObject(stateComponent, top, {
                                              "state": data.code,
                                              "showTest": data.showTest !== false,
                                              "showRecondition": data.showRecondition !== false,
                                              "showStorage": data.showStorage !== false,
                                              "isLithiumBattery": data.lithium === true
                                          })
            var record = w.getState()
            compare(record.text, data.title)
            compare(_lit(w), data.dots)
            if (data.desc)
                verify(record.description.indexOf(data.desc) !== -1, record.description)
            compare(findChild(w, "stageRow").opacity, data.noRow ? 0 : 1)
            compare(findChild(w, "stateTitle").text, data.title)
        }

        function test_stateEmergencyCountdown() {
            var group = {
                "timeChargingRemaining": { "valid": true, "value": 125 },
                "timeBlockedRemaining": { "valid": false, "value": undefined }
            }
            var w = createTemporaryObject(stateComponent, top, { "state": 0xF3, "emergencyChargeItems": group })
            verify(w.getState().description.endsWith("Remaining: 2m 5s"), w.getState().description)
            w.state = 0xF2
            verify(w.getState().description.endsWith("Remaining: "), w.getState().description)
            compare(findChild(w, "stageRow").opacity, 0)
        }

        // Moving forward fades the new dot in; the dots between light at once.
        function test_stateDotsMoveForward() {
            var w = createTemporaryObject(stateComponent, top, { "state": 3 })
            w.state = 5
            compare(findChild(w, "dot2").opacity, 1)
            compare(findChild(w, "dot3").opacity, 1)
            verify(findChild(w, "dot4").opacity < 1)
            tryCompare(findChild(w, "dot4"), "opacity", 1, 2000)
            w.state = 0
            compare(findChild(w, "dot1").opacity, 0.3)
        }

        function _close(actual, expected) {
            return Math.abs(actual - expected) < 0.001
        }

        function _boundaries(curve) {
            return [curve.bulkStartPoint, curve.absorptionStartPoint, curve.reconditionStartPoint,
                    curve.floatStartPoint, curve.storageStartPoint, curve.repAbsStartPoint]
        }

        function test_curveBoundaries_data() {
            return [
                { tag: "everything at 452", width: 452, test: true, recon: true, storage: true, repAbs: true,
                    points: [56, 140, 228, 248, 324, 392], storageEnd: 392 },
                { tag: "no Test at 400", width: 400, test: false, recon: true, storage: true, repAbs: false,
                    points: [0, 88, 176, 196, 272, 340], storageEnd: 400 },
                { tag: "no Test, no recondition at 400", width: 400, test: false, recon: false, storage: true, repAbs: false,
                    points: [0, 88, 176, 179.2, 272, 340], storageEnd: 400 },
                { tag: "no Test, no storage at 400", width: 400, test: false, recon: true, storage: false, repAbs: false,
                    points: [0, 88, 176, 196, 272, 272], storageEnd: 400 },
            ]
        }

        function test_curveBoundaries(data) {
            var c = createTemporaryObject(curveComponent, top, {
                                              "width": data.width, "showTest": data.test,
                                              "showRecondition": data.recon, "showStorage": data.storage,
                                              "showRepAbs": data.repAbs
                                          })
            tryVerify(function () { return c.paintCount > 0 })
            var got = _boundaries(c)
            for (var i = 0; i < got.length; ++i)
                verify(_close(got[i], data.points[i]), "boundary " + i + ": " + got[i])
            c.state = 6
            var column = findChild(c, "column_storage")
            verify(column.visible)
            verify(_close(column.x + column.width, data.storageEnd), column.x + column.width)
            verify(!findChild(c, "column_bulk").visible)
            compare(findChild(c, "label_storage").opacity, 1)
            compare(findChild(c, "label_bulk").opacity, 0.4)
        }

        // The present stage follows the device without drawing again; a
        // change of the stage set draws once, however many flags change.
        function test_curveRedraws() {
            var c = createTemporaryObject(curveComponent, top, { "width": 452 })
            tryVerify(function () { return c.paintCount > 0 })
            wait(50)
            var painted = c.paintCount
            var codes = [0xF9, 3, 4, 7, 5, 6, 0xF6, 0, 0xFB]
            for (var i = 0; i < codes.length; ++i) {
                c.state = codes[i]
                waitForRendering(c)
            }
            compare(c.paintCount, painted)
            compare(findChild(c, "column_test").visible, true)
            c.showRepAbs = true
            c.showStorage = false
            tryVerify(function () { return c.paintCount === painted + 1 })
            waitForRendering(c)
            compare(c.paintCount, painted + 1)
        }
    }
}
