import QtQuick
import QtQuick.Controls
import QtTest
import qml
import "FocusMarks.js" as FocusMarks

// The mode, input current limit and full-charge controls of the bus
// overview over the test tree and its log of writes: adjustability on the
// bus interface and through the dongle, the chips, what Ok writes and when
// it writes nothing, the full-charge texts, and flag bits of odd values.
Item {
    id: top
    width: 400
    height: 400

    // What the widget reads of its page, by name.
    property var items: null
    property bool compatibleFwVersion: true

    readonly property string service: "com.duraraverodiz.inverter.kxbus.jd3_controls"

    Component { id: itemsComponent; ZUdiItemsSmartKxBus {} }
    Component { id: widgetComponent; WidgetKxBusOverview { width: 360; height: 288 } }
    Component { id: dongleSettingsComponent; PageSettingsSmartDorva { width: 400; height: 400 } }
    Component { id: spyComponent; SignalSpy {} }

    TestCase {
        id: testCase
        name: "KxbusControls"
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
            TestTree.clearWrites()
            return w.controls
        }
        function writes() {
            return TestTree.writes().map(function (w) {
                return w.uid.substring(top.service.length) + "=" + w.value
            })
        }
        function chips(c) {
            var out = []
            for (var i = 0; i < 4; ++i)
                out.push(Math.ceil(c.maxCurrent / (i + 1)) + "A")
            return out
        }
        function cleanup() {
            top.items = null
            top.compatibleFwVersion = true
            TestTree.clear()
        }

        function test_chips_data() {
            return [
                { tag: "limit of 50", values: { "/Mgmt/Connection": "ZI.Var", "/Ac/ActiveIn/CurrentLimit": 16 },
                  max: 50, chips: ["50A", "25A", "17A", "13A"] },
                { tag: "no limit item", values: { "/Mgmt/Connection": "ZI.Var" }, max: undefined,
                  chips: ["100A", "50A", "34A", "25A"] }
            ]
        }
        function test_chips(data) {
            var c = make(data.values)
            if (data.max !== undefined)
                TestTree.produceProperty(top.service + "/Ac/ActiveIn/CurrentLimit", "max", data.max)
            compare(chips(c), data.chips)
        }

        // A tap on the tile, then the keys typed at once (or after a click
        // into the field), then Return: the typed limit is what is written,
        // and only where the limit may be changed.
        function test_currentLimitWrites_data() {
            const rows = []
            for (const d of [{ tag: "bus interface, adjustable", values: { "/Mgmt/Connection": "ZI.Var",
                               "/Ac/ActiveIn/CurrentLimitIsAdjustable": 1 }, written: true },
                             { tag: "bus interface, locked", values: { "/Mgmt/Connection": "ZI.Var",
                               "/Ac/ActiveIn/CurrentLimitIsAdjustable": 0 }, written: false },
                             { tag: "dongle without remote bits", values: { "/Mgmt/Connection": "Bluetooth",
                               "/Settings/RemoteControlUsed": 0 }, written: false },
                             { tag: "dongle, bit 4, old firmware", values: { "/Mgmt/Connection": "Bluetooth",
                               "/Settings/RemoteControlUsed": 4 }, oldFw: true, written: false },
                             { tag: "dongle, bit 1", values: { "/Mgmt/Connection": "Bluetooth",
                               "/Settings/RemoteControlUsed": 1 }, written: true }]) {
                rows.push(Object.assign({}, d, { clicked: false }))
                if (d.written)
                    rows.push(Object.assign({}, d, { tag: d.tag + ", field clicked", clicked: true }))
            }
            return rows
        }
        function test_currentLimitWrites(data) {
            top.compatibleFwVersion = data.oldFw !== true
            data.values["/Ac/NumberOfAcInputs"] = 1
            data.values["/Ac/ActiveIn/CurrentLimit"] = 16
            var c = make(data.values)
            var dialog = findChild(c, "currentLimitDialog")
            var spin = findChild(c, "currentLimitDialogSpinBox")
            mouseClick(findChild(c, "currentLimitRect"))
            verify(dialog.visible)
            compare(spin.realValue, 16)
            compare(spin.visible, data.written)
            compare(findChild(c, "currentLimitDisabledText").visible, !data.written)
            if (data.clicked) {
                tryCompare(dialog, "opened", true)
                mouseClick(spin.textInput)
            }
            if (data.written) {
                verify(spin.textInput.activeFocus, "the limit has the keys")
                keyClick(Qt.Key_2)
                keyClick(Qt.Key_5)
            }
            keyClick(Qt.Key_Return)
            compare(writes(), data.written ? ["/Ac/ActiveIn/CurrentLimit=25"] : [])
            tryCompare(dialog, "visible", false)
        }

        // A limit above the spin box's range, typed at once after the tap:
        // Return leaves the dialog open with its line saying what it takes,
        // OK disabled and nothing written; a limit in range then is written.
        function test_limitOutOfRangeRefused() {
            var c = make({ "/Mgmt/Connection": "ZI.Var", "/Ac/ActiveIn/CurrentLimitIsAdjustable": 1,
                           "/Ac/NumberOfAcInputs": 1, "/Ac/ActiveIn/CurrentLimit": 16 })
            var dialog = findChild(c, "currentLimitDialog")
            var answered = createTemporaryObject(spyComponent, testCase, { target: dialog, signalName: "accepted" })
            mouseClick(findChild(c, "currentLimitRect"))
            for (var key of [Qt.Key_1, Qt.Key_5, Qt.Key_0, Qt.Key_Return])
                keyClick(key)
            tryCompare(dialog, "opened", true)
            var line = findChild(dialog.contentItem, "currentLimitDialogRefusal")
            verify(line && line.visible, "no line says why 150 is refused")
            compare(line.text, "Enter a number from 0.0A to 100.0A")
            var frame = dialog.contentItem.parent
            var box = line.mapToItem(frame, 0, 0)
            verify(box.y >= 0 && box.y + line.height <= frame.height, "the line lies outside the dialog")
            verify(!dialog.standardButton(Dialog.Ok).enabled, "OK takes 150")
            keyClick(Qt.Key_Return)
            compare(answered.count, 0)
            compare(writes(), [])
            verify(dialog.visible)
            keyClick(Qt.Key_A, Qt.ControlModifier)
            keyClick(Qt.Key_3)
            keyClick(Qt.Key_2)
            verify(!line.visible)
            keyClick(Qt.Key_Return)
            compare(writes(), ["/Ac/ActiveIn/CurrentLimit=32"])
            tryCompare(dialog, "visible", false)
        }

        // Each control a tap reaches, the keys reach: Tab stops at it, drawn,
        // and Space or Return opens its dialog; the limit typed at once is
        // written.
        function test_controlsByKeys_data() {
            return [
                { tag: "current limit, Space", control: "currentLimitRect", key: Qt.Key_Space,
                  dialog: "currentLimitDialog", type: true },
                { tag: "current limit, Return", control: "currentLimitRect", key: Qt.Key_Return,
                  dialog: "currentLimitDialog", type: true },
                { tag: "mode, Return", control: "modeRect", key: Qt.Key_Return, dialog: "switchDialog" },
                { tag: "full charge, Space", control: "chargeFullRect", key: Qt.Key_Space,
                  dialog: "preferRenewableDialog" }
            ]
        }
        function test_controlsByKeys(data) {
            var c = make({ "/Mgmt/Connection": "ZI.Var", "/Ac/ActiveIn/CurrentLimitIsAdjustable": 1,
                           "/ModeIsAdjustable": 1, "/Mode": 3, "/Ac/NumberOfAcInputs": 1,
                           "/Ac/ActiveIn/CurrentLimit": 16, "/FirmwareVersion": 0x506,
                           "/Dc/0/PreferRenewableEnergy": 1 })
            var control = findChild(c, data.control)
            var dialog = findChild(c, data.dialog)
            verify(control.visible)
            for (var i = 0; i < 8 && !control.activeFocus; ++i)
                keyClick(Qt.Key_Tab)
            verify(control.activeFocus, "Tab never reaches " + data.control)
            verify(FocusMarks.frames(control), "its focus is not drawn")
            keyClick(data.key)
            verify(dialog.visible)
            if (data.type) {
                keyClick(Qt.Key_2)
                keyClick(Qt.Key_5)
                keyClick(Qt.Key_Return)
                compare(writes(), ["/Ac/ActiveIn/CurrentLimit=25"])
            } else {
                dialog.close()
            }
            tryCompare(dialog, "visible", false)
        }

        function test_spinBoxRange() {
            var c = make({ "/Mgmt/Connection": "ZI.Var", "/Ac/ActiveIn/CurrentLimitIsAdjustable": 1 })
            var spin = findChild(c, "currentLimitDialogSpinBox")
            spin.realValue = 120
            compare(spin.realValue, 100)
        }

        function test_mode() {
            var c = make({ "/Mgmt/Connection": "ZI.Var", "/ModeIsAdjustable": 0, "/Mode": 3,
                           "/Ac/NumberOfAcInputs": 1 })
            compare(findChild(c, "modeRect").visible, true)
            verify(!c.openMode())
            produce({ "/ModeIsAdjustable": 1 })
            verify(c.openMode())
            compare(c.modeButton(3).checked, true)
            c.modeButton(1).checked = true
            verify(c.acceptMode())
            compare(writes(), ["/Mode=1"])
            findChild(c, "switchDialog").close()
            // A choice left from a cancelled dialog does not survive: it
            // opens on the unit's present mode, here the echoed 1.
            verify(c.openMode())
            compare(c.modeButton(1).checked, true)
            c.modeButton(4).checked = true
            findChild(c, "switchDialog").reject()
            verify(c.openMode())
            compare(c.modeButton(1).checked, true)
            findChild(c, "switchDialog").close()
            compare(writes(), ["/Mode=1"])
            // Mode 4 hides the limit tile.
            verify(findChild(c, "currentLimitRect").visible)
            produce({ "/Mode": 4 })
            verify(!findChild(c, "currentLimitRect").visible)
        }

        function test_modeTileWaitsForEcho() {
            var c = make({ "/Mgmt/Connection": "ZI.Var", "/ModeIsAdjustable": 1, "/Mode": 3,
                           "/Ac/NumberOfAcInputs": 1 })
            TestTree.echoDelayMs = 150
            verify(c.openMode())
            c.modeButton(1).checked = true
            verify(c.acceptMode())
            compare(c.modeText(c._mode), "On")
            tryCompare(c, "_mode", 1)
            compare(c.modeText(c._mode), "Charger only")
            findChild(c, "switchDialog").close()
        }

        function test_modeWithoutAcInput() {
            var c = make({ "/Mgmt/Connection": "ZI.Var", "/ModeIsAdjustable": 1, "/Mode": 3,
                           "/Ac/NumberOfAcInputs": 0 })
            verify(c.openMode())
            verify(c.modeButton(3).visible && c.modeButton(4).visible)
            verify(!c.modeButton(1).visible && !c.modeButton(2).visible)
            findChild(c, "switchDialog").close()
        }

        function test_dongleModeTile_data() {
            return [
                { tag: "no bits", bits: 0, shown: false },
                { tag: "mode bit", bits: 2, shown: true },
                { tag: "negative", bits: -2, shown: false },
                { tag: "above 255", bits: 258, shown: false },
                { tag: "text", bits: "two", shown: false },
                { tag: "fraction", bits: 2.5, shown: false }
            ]
        }
        function test_dongleModeTile(data) {
            var c = make({ "/Mgmt/Connection": "Bluetooth", "/Settings/RemoteControlUsed": data.bits })
            compare(findChild(c, "modeRect").visible, data.shown)
            compare(c.modeIsAdjustable, data.shown)
        }

        function test_fullCharge_data() {
            return [
                { tag: "0x505, renewable", fw: 0x505, value: 1, start: "Shore power will be used when available", write: 0 },
                { tag: "0x506, renewable", fw: 0x506, value: 1, start: "Shore power will be used to complete", write: 0 },
                { tag: "overridden", fw: 0x506, value: 0, start: "The system will return", write: 1 },
                { tag: "AC input 1", fw: 0x506, value: 2, start: "The batteries are being charged to 100% because AC", write: 1 },
                { tag: "generator", fw: 0x506, value: 1, generator: 1, start: "The batteries are being charged to 100% because a generator", write: undefined }
            ]
        }
        function test_fullCharge(data) {
            var values = { "/FirmwareVersion": data.fw, "/Dc/0/PreferRenewableEnergy": data.value }
            if (data.generator !== undefined)
                values["/Ac/State/RemoteGeneratorSelected"] = data.generator
            var c = make(values)
            verify(findChild(c, "chargeFullRect").visible)
            verify(c.getPreferRenewableText().indexOf(data.start) === 0, c.getPreferRenewableText())
            c.acceptPreferRenewable()
            compare(writes(), data.write === undefined ? [] : ["/Dc/0/PreferRenewableEnergy=" + data.write])
        }

        // A limit the unit refuses is said beside the tile, with the most
        // the unit told it takes where it told it; the tile keeps its value.
        function test_refusedLimitSaid_data() {
            return [
                { tag: "bus interface, max told", values: { "/Mgmt/Connection": "ZI.Var",
                  "/Ac/ActiveIn/CurrentLimitIsAdjustable": 1 }, max: 50,
                  words: "The device refused 60.0A: it takes at most 50.0A" },
                { tag: "dongle, max told", values: { "/Mgmt/Connection": "Bluetooth",
                  "/Settings/RemoteControlUsed": 1, "/Ac/In/1/CurrentLimitMax": 50 },
                  words: "The device refused 60.0A: it takes at most 50.0A" },
                { tag: "dongle, no max told", values: { "/Mgmt/Connection": "Bluetooth",
                  "/Settings/RemoteControlUsed": 1 }, words: "The device refused 60.0A" },
            ]
        }
        function test_refusedLimitSaid(data) {
            data.values["/Ac/NumberOfAcInputs"] = 1
            data.values["/Ac/ActiveIn/CurrentLimit"] = 16
            var c = make(data.values)
            if (data.max !== undefined)
                TestTree.produceProperty(top.service + "/Ac/ActiveIn/CurrentLimit", "max", data.max)
            var words = findChild(c, "currentLimitRefusal")
            verify(!words.visible)
            TestTree.refuseWrites = true
            mouseClick(findChild(c, "currentLimitRect"))
            keyClick(Qt.Key_6)
            keyClick(Qt.Key_0)
            keyClick(Qt.Key_Return)
            compare(writes(), ["/Ac/ActiveIn/CurrentLimit=60"])
            tryCompare(findChild(c, "currentLimitDialog"), "visible", false)
            verify(words.visible)
            compare(words.text, data.words)
            compare(findChild(c, "currentLimitRect").label, "16.0A")
        }

        // The dongle's AC input limits: the unit's own where it tells them,
        // else the setting's definition; with neither a tap says why and
        // the keys typed at once write nothing.
        function test_dongleLimitRows_data() {
            return [
                { tag: "told", told: true, to: 32 },
                { tag: "defined", defined: 40, to: 40 },
                { tag: "untold", to: NaN },
            ]
        }
        function test_dongleLimitRows(data) {
            var values = { "/Mgmt/Connection": "Bluetooth", "/Settings/RemoteControlUsed": 3,
                           "/Ac/NumberOfAcInputs": 1, "/Settings/Ac/In/1/CurrentLimit": 16 }
            if (data.told) {
                values["/Ac/In/1/CurrentLimitMin"] = 2
                values["/Ac/In/1/CurrentLimitMax"] = 32
            }
            TestTree.addService(top.service)
            produce(values)
            if (data.defined !== undefined) {
                TestTree.produceProperty(top.service + "/Settings/Ac/In/1/CurrentLimit", "min", 0)
                TestTree.produceProperty(top.service + "/Settings/Ac/In/1/CurrentLimit", "max", data.defined)
            }
            top.items = createTemporaryObject(itemsComponent, testCase, { bindPrefix: top.service })
            var page = createTemporaryObject(dongleSettingsComponent, top, { bindPrefix: top.service, items: top.items })
            verify(page)
            TestTree.clearWrites()
            var row = findChild(page, "ac1LimitRow")
            var why = findChild(row, "cannotSetLabel")
            mouseClick(row)
            keyClick(Qt.Key_5)
            keyClick(Qt.Key_Return)
            if (isNaN(data.to)) {
                verify(!row.dialog.visible)
                verify(why.visible)
                compare(why.text, "Cannot be set: the device has not told its limits")
                compare(writes(), [])
                return
            }
            tryCompare(row.dialog, "visible", false)
            compare(row.realTo, data.to)
            compare(writes(), ["/Settings/Ac/In/1/CurrentLimit=5"])
        }

        function test_withoutItems() {
            var w = createTemporaryObject(widgetComponent, top)
            verify(!w.currentLimitIsAdjustable)
            verify(!w.modeIsAdjustable)
            verify(!findChild(w, "currentLimitRect").visible)
            verify(!findChild(w, "chargeFullRect").visible)
        }
    }
}
