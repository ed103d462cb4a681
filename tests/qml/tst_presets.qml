import QtQuick
import QtQuick.Controls
import QtTest
import qml

Item {
    id: top
    width: 800
    height: 600

    Component {
        id: alarmComponent
        DialogRangeSliderAlarm {}
    }

    Component {
        id: selectionComponent
        DialogBatteryPresetSelection {}
    }

    Component {
        id: modelComponent
        ListModel {}
    }

    TestCase {
        id: alarm
        name: "DialogRangeSliderAlarm"
        when: windowShown

        property real savedWidth
        property real savedHeight

        function initTestCase() {
            savedWidth = VStyle.windowWidth
            savedHeight = VStyle.windowHeight
            VStyle.windowWidth = top.width
            VStyle.windowHeight = top.height
        }

        function cleanupTestCase() {
            VStyle.windowWidth = savedWidth
            VStyle.windowHeight = savedHeight
        }

        function child(dialog, name) {
            const item = findChild(dialog.contentItem, name)
            verify(item, name)
            return item
        }

        // The placer's loading order: the far handle first so the slider
        // does not hold the other one back.
        function load(dialog, lower, upper) {
            if (lower > dialog.secondValue.value) {
                dialog.secondValue.value = upper
                dialog.firstValue.value = lower
            } else {
                dialog.firstValue.value = lower
                dialog.secondValue.value = upper
            }
        }

        function openDialog(props, lower, upper) {
            const dialog = createTemporaryObject(alarmComponent, top, props)
            verify(dialog)
            load(dialog, lower, upper)
            dialog.open()
            tryCompare(dialog, "opened", true)
            return dialog
        }

        // Types into the spin box's field as a user would and presses Return.
        function typeInto(spinBox, text) {
            const field = spinBox.contentItem
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Delete)
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
            keyClick(Qt.Key_Return)
        }

        function test_gapRules_data() {
            return [
                { tag: "high: set typed below clear pushes clear one step down",
                  high: true, same: false, from: 0, to: 100, step: 0.1, decimals: 1,
                  set: 16.0, clear: 15.8, box: "setSpinBox", typed: "15.5", expSet: 15.5, expClear: 15.4 },
                { tag: "high: clear typed below set keeps set",
                  high: true, same: false, from: 0, to: 100, step: 0.1, decimals: 1,
                  set: 16.0, clear: 15.8, box: "clearSpinBox", typed: "15.5", expSet: 16.0, expClear: 15.5 },
                { tag: "high: clear typed above set pushes set one step up",
                  high: true, same: false, from: 0, to: 100, step: 1, decimals: 0,
                  set: 20, clear: 10, box: "clearSpinBox", typed: "25", expSet: 26, expClear: 25 },
                { tag: "low: set typed above clear pushes clear one step up",
                  high: false, same: false, from: 0, to: 100, step: 0.1, decimals: 1,
                  set: 12.0, clear: 12.2, box: "setSpinBox", typed: "12.5", expSet: 12.5, expClear: 12.6 },
                { tag: "low: clear typed below set pushes set one step down",
                  high: false, same: false, from: 0, to: 100, step: 1, decimals: 0,
                  set: 50, clear: 60, box: "clearSpinBox", typed: "40", expSet: 39, expClear: 40 },
                { tag: "low: clear typed equal to set, slider moves set down",
                  high: false, same: false, from: 0, to: 100, step: 1, decimals: 0,
                  set: 10, clear: 12, box: "clearSpinBox", typed: "10", expSet: 9, expClear: 10 },
                { tag: "low, same allowed: clear typed equal to set stays",
                  high: false, same: true, from: 0, to: 100, step: 1, decimals: 0,
                  set: 10, clear: 12, box: "clearSpinBox", typed: "10", expSet: 10, expClear: 10 },
                { tag: "low, same allowed: set typed equal to clear still moves clear",
                  high: false, same: true, from: 0, to: 100, step: 1, decimals: 0,
                  set: 10, clear: 12, box: "setSpinBox", typed: "12", expSet: 12, expClear: 13 },
                { tag: "low: set typed at the top leaves both on the top",
                  high: false, same: false, from: 0, to: 100, step: 1, decimals: 0,
                  set: 10, clear: 12, box: "setSpinBox", typed: "100", expSet: 100, expClear: 100 },
                { tag: "high: disabled value typed as set takes no gap",
                  high: true, same: false, from: 0, to: 100, step: 1, decimals: 0,
                  set: 10, clear: 5, box: "setSpinBox", typed: "0", expSet: 0, expClear: 0 }
            ]
        }

        function test_gapRules(data) {
            const dialog = openDialog({ setIsHigher: data.high, sameValueAllowed: data.same,
                                        from: data.from, to: data.to, stepSize: data.step,
                                        decimals: data.decimals },
                                      Math.min(data.set, data.clear), Math.max(data.set, data.clear))
            compare(dialog.setValue, data.set)
            compare(dialog.clearValue, data.clear)

            typeInto(child(dialog, data.box), data.typed)

            fuzzyCompare(dialog.setValue, data.expSet, 1e-9)
            fuzzyCompare(dialog.clearValue, data.expClear, 1e-9)
            // The spin boxes follow the handles the rules moved.
            compare(child(dialog, "setSpinBox").value, Math.round(data.expSet * Math.pow(10, data.decimals)))
            compare(child(dialog, "clearSpinBox").value, Math.round(data.expClear * Math.pow(10, data.decimals)))
        }

        function test_disabledValueTypedKeepsSwitchOn() {
            const dialog = openDialog({}, 5, 10)
            typeInto(child(dialog, "setSpinBox"), "0")
            verify(dialog.disabled)
            verify(child(dialog, "enableSwitch").checked)
        }

        function test_handleDraggedOntoOtherStaysEqual() {
            const dialog = openDialog({}, 10, 20)
            const slider = child(dialog, "rangeSlider")
            slider.first.pressed = true
            slider.first.value = 20
            slider.first.pressed = false
            compare(dialog.clearValue, 20)
            compare(dialog.setValue, 20)
        }

        function test_spinBoxButtonsMoveHandles() {
            const dialog = openDialog({ stepSize: 1 }, 10, 20)
            const setBox = child(dialog, "setSpinBox")
            setBox.decrease()
            compare(dialog.setValue, 19)
            compare(dialog.clearValue, 10)
        }

        function test_switchOn_data() {
            return [
                { tag: "high", high: true, same: false, expSet: 6, expClear: 5 },
                { tag: "low", high: false, same: false, expSet: 5, expClear: 6 },
                { tag: "high, same allowed", high: true, same: true, expSet: 5, expClear: 5 },
                { tag: "low, same allowed", high: false, same: true, expSet: 5, expClear: 5 }
            ]
        }

        function test_switchOn(data) {
            const dialog = openDialog({ setIsHigher: data.high, sameValueAllowed: data.same,
                                        setDefaultValue: 5, clearDefaultValue: 5 }, 0, 0)
            const toggle = child(dialog, "enableSwitch")
            verify(!toggle.checked)
            mouseClick(toggle)
            verify(toggle.checked)
            compare(dialog.setValue, data.expSet)
            compare(dialog.clearValue, data.expClear)
            verify(!dialog.disabled)
        }

        function test_switchOffLowersTheBoundForGood() {
            const dialog = openDialog({ from: 0.5, to: 10, stepSize: 0.5, decimals: 1,
                                        setDefaultValue: 8, clearDefaultValue: 6 }, 2, 4)
            const toggle = child(dialog, "enableSwitch")
            const slider = child(dialog, "rangeSlider")
            verify(toggle.checked)
            mouseClick(toggle)
            verify(!toggle.checked)
            compare(dialog.firstValue.value, 0)
            compare(dialog.secondValue.value, 0)
            verify(dialog.disabled)
            compare(slider.from, 0)
            compare(child(dialog, "setSpinBox").realFrom, 0)
            compare(child(dialog, "clearSpinBox").realFrom, 0)

            mouseClick(toggle)
            compare(dialog.setValue, 8)
            compare(dialog.clearValue, 6)
            dialog.from = 1
            compare(slider.from, 0)
            dialog.to = 20
            compare(slider.to, 20)
        }

        function test_switchOffAboveBothHandles() {
            const dialog = openDialog({ setIsHigher: false, from: -40, to: 50 }, -10, -5)
            mouseClick(child(dialog, "enableSwitch"))
            compare(dialog.firstValue.value, 0)
            compare(dialog.secondValue.value, 0)
            compare(child(dialog, "rangeSlider").from, -40)
        }

        function test_switchStateIsTakenAtOpening() {
            const dialog = openDialog({}, 0, 0)
            const toggle = child(dialog, "enableSwitch")
            verify(!toggle.checked)
            dialog.close()
            tryCompare(dialog, "visible", false)
            load(dialog, 3, 7)
            dialog.open()
            tryCompare(dialog, "opened", true)
            verify(toggle.checked)
            verify(dialog.completed)
        }

        function test_cannotDisable() {
            const dialog = openDialog({ canDisable: false }, 0, 0)
            const toggle = child(dialog, "enableSwitch")
            verify(!toggle.parent.visible)
            verify(!child(dialog, "setSpinBox").enabled)
            verify(!child(dialog, "clearSpinBox").enabled)
            verify(!child(dialog, "rangeSlider").enabled)
        }

        function test_invalidTextDisablesOk() {
            const dialog = openDialog({}, 10, 20)
            const ok = dialog.standardButton(Dialog.Ok)
            const field = child(dialog, "clearSpinBox").contentItem
            verify(ok.enabled)
            field.text = ""
            verify(!dialog.validInputValues)
            verify(!ok.enabled)
            field.text = "12"
            verify(dialog.validInputValues)
            verify(ok.enabled)
        }

        // The user's road through a low-voltage alarm (set 11.0, clear
        // 12.2): keys typed at once after the dialog is asked to open, "\n"
        // for Return. Return in the set level takes it and goes on to the
        // clear level, its text selected; in the clear level it answers. A
        // refused level stays, red and with its line, and nothing is
        // answered. OK takes a level still being typed.
        function test_enterKeys_data() {
            return [
                { tag: "both levels", keys: "11.5\n11.9\n", accepted: 1, set: 11.5, clear: 11.9 },
                { tag: "set level only", keys: "11.5\n\n", accepted: 1, set: 11.5, clear: 12.2 },
                { tag: "set level refused", keys: "999\n\n", accepted: 0, set: 11, clear: 12.2,
                  refused: "setSpinBox", text: "999" },
                { tag: "clear level refused", keys: "11.5\n999\n\n", accepted: 0, set: 11.5, clear: 12.2,
                  refused: "clearSpinBox", text: "999" },
                { tag: "OK with the clear level typed", keys: "11.5\n11.9", ok: true, accepted: 1,
                  set: 11.5, clear: 11.9 },
            ]
        }

        function test_enterKeys(data) {
            const dialog = createTemporaryObject(alarmComponent, top, { setIsHigher: false, from: 0, to: 100,
                                                                         stepSize: 0.1, decimals: 1 })
            load(dialog, 11, 12.2)
            const accepted = createTemporaryObject(spyComponent, alarm, { target: dialog, signalName: "accepted" })
            const setBox = child(dialog, "setSpinBox")
            const clearBox = child(dialog, "clearSpinBox")
            dialog.open()
            for (const c of data.keys) {
                if (c !== "\n") {
                    keyClick(c)
                    continue
                }
                const inSet = setBox.textInput.activeFocus
                keyClick(Qt.Key_Return)
                if (inSet && setBox.validInputValue) {
                    verify(clearBox.textInput.activeFocus, "Return goes on to the clear level")
                    compare(clearBox.textInput.selectedText, clearBox.textInput.text)
                }
            }
            if (data.ok) {
                tryCompare(dialog, "opened", true)
                mouseClick(dialog.standardButton(Dialog.Ok))
            }
            compare(accepted.count, data.accepted)
            fuzzyCompare(dialog.setValue, data.set, 1e-9)
            fuzzyCompare(dialog.clearValue, data.clear, 1e-9)
            if (data.refused !== undefined) {
                const box = child(dialog, data.refused)
                verify(box.textInput.activeFocus, "the refused level keeps the keys")
                compare(box.textInput.text, data.text)
                const line = child(dialog, "refusalLabel")
                verify(line.visible)
                compare(line.text, box.refusalText)
                verify(!dialog.standardButton(Dialog.Ok).enabled)
                verify(dialog.visible)
            } else {
                tryCompare(dialog, "visible", false)
            }
        }

        Component {
            id: spyComponent
            SignalSpy {}
        }
    }

    TestCase {
        id: selection
        name: "DialogBatteryPresetSelection"
        when: windowShown

        function makeModel(names) {
            const model = createTemporaryObject(modelComponent, selection)
            for (let i = 0; i < names.length; ++i)
                model.append({ name: names[i], value: i })
            return model
        }

        function openSelection(model, index) {
            const dialog = createTemporaryObject(selectionComponent, top, { model: model, currentIndex: index })
            verify(dialog)
            dialog.open()
            tryCompare(dialog, "opened", true)
            return dialog
        }

        // The view makes its rows when it next lays out, before a frame;
        // a dialog can report itself open before that frame on a loaded
        // machine.
        function list(dialog) {
            const view = findChild(dialog.contentItem, "presetList")
            verify(view)
            view.forceLayout()
            return view
        }

        function checkedRows(view) {
            const rows = []
            for (let i = 0; i < view.count; ++i) {
                const item = view.itemAtIndex(i)
                if (item && item.checked)
                    rows.push(i)
            }
            return rows
        }

        function test_opensOnCurrentRow() {
            const dialog = openSelection(makeModel(["A", "B", "C"]), 1)
            compare(checkedRows(list(dialog)), [1])
            compare(dialog.currentItem.name, "B")
        }

        function test_clickTakesRow() {
            const dialog = openSelection(makeModel(["A", "B", "C"]), 0)
            const view = list(dialog)
            mouseClick(view.itemAtIndex(2))
            compare(dialog.currentIndex, 2)
            compare(checkedRows(view), [2])
            compare(dialog.currentItem.name, "C")
        }

        function test_okWithoutChoice() {
            const dialog = openSelection(makeModel(["A", "B"]), -1)
            compare(checkedRows(list(dialog)), [])
            const accepted = createTemporaryObject(spy, selection, { target: dialog, signalName: "accepted" })
            mouseClick(dialog.standardButton(Dialog.Ok))
            compare(accepted.count, 1)
            compare(dialog.currentIndex, -1)
            compare(dialog.currentItem, undefined)
        }

        function test_emptyModelButtonsWork() {
            const dialog = openSelection(makeModel([]), -1)
            const rejected = createTemporaryObject(spy, selection, { target: dialog, signalName: "rejected" })
            mouseClick(dialog.standardButton(Dialog.Cancel))
            compare(rejected.count, 1)
            compare(dialog.currentItem, undefined)
        }

        function test_longListScrolls() {
            const names = []
            for (let i = 0; i < 40; ++i)
                names.push("Preset " + i)
            const dialog = openSelection(makeModel(names), 0)
            const view = list(dialog)
            verify(view.contentHeight > view.height)
            verify(view.height >= 200)
            verify(view.ScrollBar.vertical.visible)
            view.positionViewAtEnd()
            verify(view.contentY > 0)
        }

        function test_namesArePlainText() {
            const dialog = openSelection(makeModel(["<b>bold</b> & <i>x</i>"]), 0)
            const label = list(dialog).itemAtIndex(0).contentItem
            compare(label.textFormat, Text.PlainText)
            compare(label.text, "<b>bold</b> & <i>x</i>")
        }

        Component {
            id: spy
            SignalSpy {}
        }
    }
}
