import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import qml

TestCase {
    id: testCase
    name: "Rows"
    width: 480
    height: 640
    when: windowShown

    readonly property string service: "com.test.rows"
    // The test case itself is invisible; what is clicked must sit in the window.
    readonly property Item host: parent

    Component {
        id: rowComponent
        IconValueRow {
            width: 400
        }
    }

    Component {
        id: localItemComponent
        ZUdiItem {}
    }

    Component {
        id: spinRowComponent
        IconValueRowSpinBox {
            property var writes: []
            function setValueConversion(val) {
                writes.push(val)
                return val
            }
            width: 400
            description: "Current"
            unit: "A"
            decimals: 0
            from: 6
            to: 32
        }
    }

    Component {
        id: spinBoxComponent
        VSpinBox {
            editable: true
        }
    }

    Component {
        id: comboRowComponent
        IconValueRowComboBox {
            property var writes: []
            function setValueConversion(val) {
                writes.push(val)
                return val
            }
            width: 400
            values: ListModel {
                ListElement { text: "Open"; value: 0 }
                ListElement { text: "Closed"; value: 1 }
            }
        }
    }

    Component {
        id: buttonRowComponent
        IconValueRowButton {
            width: 400
            description: "Charging"
        }
    }

    Component {
        id: switchRowComponent
        IconValueRowSwitch {
            width: 400
        }
    }

    Component {
        id: barComponent
        WidgetValueBar {
            width: 400
            height: 40
        }
    }

    Component {
        id: groupComponent
        Column {
            width: 400
            property alias group: group
            property alias first: first
            property alias second: second
            ItemsGroup {
                id: group
                headerText: "Header"
                Rectangle { id: first; width: 400; height: 56 }
                Rectangle { id: second; width: 400; height: 56 }
            }
        }
    }

    function init() {
        TestTree.addService(service)
    }

    function cleanup() {
        TestTree.clear()
    }

    // Replaces the field's text the way typing over a selection does.
    function typeInto(spin, text) {
        var field = spin.contentItem
        field.forceActiveFocus()
        field.remove(0, field.length)
        field.insert(0, text)
    }

    function uid(path) {
        return Utils.path(service, path)
    }

    function test_rowText_data() {
        return [
            { tag: "device text", decimals: -1, unit: "", value: 12.5, expected: "12.5" },
            { tag: "decimals and unit", decimals: 1, unit: "V", value: 12.34, expected: "12.3V" },
            { tag: "unit, decimals from resolution", decimals: -1, unit: "V", resolution: 0.01,
              value: 12.3456, expected: "12.35V" },
            { tag: "no minus on zero", decimals: 2, unit: "A", value: -0.001, expected: "0.00A" },
            { tag: "no value", decimals: 1, unit: "V", expected: "--" },
        ]
    }

    function test_rowText(data) {
        var path = uid("/Dc/0/Voltage")
        if (data.value !== undefined)
            TestTree.produce(path, data.value)
        if (data.resolution !== undefined)
            TestTree.produceProperty(path, "resolution", data.resolution)
        var row = createTemporaryObject(rowComponent, host,
                                        { bind: path, decimals: data.decimals, unit: data.unit })
        compare(row.text, data.expected)
        compare(row.item.valid, data.value !== undefined)
    }

    function test_rowFollowsItemAndShowsPlainText() {
        var path = uid("/CustomName")
        TestTree.produce(path, 1)
        var row = createTemporaryObject(rowComponent, host, { bind: path, unit: "V", decimals: 0 })
        compare(row.text, "1V")
        TestTree.produce(path, 14)
        compare(row.text, "14V")
        TestTree.remove(path)
        tryCompare(row, "text", "--")

        // A device text is never read as markup.
        var name = uid("/Name")
        TestTree.produce(name, "<b>Boat</b>")
        var named = createTemporaryObject(rowComponent, host, { bind: name })
        compare(named.text, "<b>Boat</b>")
        verify(named.item.text.indexOf("<b>") === 0)
    }

    function test_longDescriptionLeavesTheValueWhole_data() {
        return [
            { tag: "fixed size: the description gives way", autoTextResize: false },
            { tag: "shrinking value: fitted, not shortened", autoTextResize: true },
        ]
    }

    // A narrow row whose description is longer than the row: the value must
    // still read in full.
    function test_longDescriptionLeavesTheValueWhole(data) {
        var path = uid("/Yield/System")
        TestTree.produce(path, 12345)
        var row = createTemporaryObject(rowComponent, host, {
                                            bind: path, unit: "kWh", decimals: 0, width: 260,
                                            autoTextResize: data.autoTextResize,
                                            description: "Gesamt über die gesamte Lebensdauer des Geräts"
                                        })
        compare(row.text, "12345kWh")
        var labels = []
        for (var i = 0; i < row.children.length; ++i)
            if (row.children[i].text === "12345kWh")
                labels.push(row.children[i])
        compare(labels.length, 1)
        waitForRendering(row)
        verify(!labels[0].truncated, "value shortened to " + labels[0].width + " px")
    }

    function test_localItemAndReplacedItem() {
        // A page-computed value in the row's own, unbound item.
        var row = createTemporaryObject(rowComponent, host, { decimals: 1, unit: "A" })
        compare(row.text, "--")
        row.item.value = 2.54
        compare(row.text, "2.5A")
        row.item.setValue(3)
        compare(row.item.value, 3)
        compare(row.text, "3.0A")

        // A replacement item keeps its own formatting whatever the row says.
        var other = createTemporaryObject(localItemComponent, host, { unit: "W", decimals: 2 })
        other.value = 7
        row.item = other
        compare(row.text, "7.00W")
    }

    function test_spinBoxScaling_data() {
        return [
            { tag: "decimals cut", decimals: 1, realValue: 12.34, value: 123, real: 12.3, text: "12.3V" },
            { tag: "half up", decimals: 2, realValue: 2.675, value: 268, real: 2.68, text: "2.68V" },
            { tag: "negative half up", decimals: 0, realValue: -2.5, value: -2, real: -2, text: "-2V" },
            { tag: "clamped to top", decimals: 1, realValue: 40, value: 320, real: 32, text: "32.0V" },
            { tag: "clamped to bottom", decimals: 0, realValue: -20, value: -10, real: -10, text: "-10V" },
        ]
    }

    function test_spinBoxScaling(data) {
        var spin = createTemporaryObject(spinBoxComponent, host, {
                                             decimals: data.decimals, unit: "V",
                                             realFrom: -10, realTo: 32 })
        spin.realValue = data.realValue
        compare(spin.value, data.value)
        compare(spin.realValue, data.real)
        compare(spin.displayText, data.text)
    }

    function test_spinBoxTypedText_data() {
        return [
            { tag: "unit stripped", decimals: 1, typed: "12.5 A", valid: true, value: 125 },
            { tag: "decimal comma", decimals: 1, typed: "12,5A", valid: true, value: 125 },
            // A number the setting cannot hold is refused, never rounded or limited.
            { tag: "more decimals than the grid", decimals: 1, typed: "12.46", valid: false, value: 100 },
            // Group marks count where the field's locale writes them.
            { tag: "grouping without decimals", decimals: 0, typed: "1.234", locale: "de_DE", valid: true, value: 1234 },
            { tag: "decimals in a whole field", decimals: 0, typed: "1.234", locale: "en_US", valid: false, value: 10 },
            { tag: "above range", decimals: 0, typed: "9000", valid: false, value: 10 },
            { tag: "letters", decimals: 1, typed: "12a", valid: false, value: 100 },
            { tag: "empty", decimals: 1, typed: "", valid: false, value: 100 },
        ]
    }

    function test_spinBoxTypedText(data) {
        var props = { decimals: data.decimals, unit: "A", realFrom: 0, realTo: 5000 }
        if (data.locale !== undefined)
            props.locale = Qt.locale(data.locale)
        var spin = createTemporaryObject(spinBoxComponent, host, props)
        spin.realValue = 10
        var accepted = signalSpy.createObject(testCase, { target: spin, signalName: "acceptKeyPressed" })
        typeInto(spin, data.typed)
        compare(spin.validInputValue, data.valid)
        keyClick(Qt.Key_Return)
        compare(accepted.count, data.valid ? 1 : 0)
        compare(spin.value, data.value)
        // A refused text stays with the keys, to be mended.
        compare(spin.contentItem.activeFocus, !data.valid)
        if (data.valid)
            compare(spin.contentItem.text, spin.displayText)
        accepted.destroy()
    }

    function test_spinBoxStepSize() {
        var spin = createTemporaryObject(spinBoxComponent, host,
                                         { decimals: 1, realStepSize: 0.5 })
        compare(spin.stepSize, 5)
        spin.realValue = 1
        spin.increase()
        compare(spin.realValue, 1.5)
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }

    function spinRowParts(row) {
        return { button: findChild(row, "valueButton"), dialog: findChild(row, "dialog") }
    }

    function test_spinRowText_data() {
        return [
            { tag: "plain", value: 16, expected: "16A" },
            { tag: "blank pattern", value: 16, valueText: "%1 %2", expected: "16 A" },
            { tag: "display decimals", value: 16, displayDecimals: 2, expected: "16.00A" },
            { tag: "decimals", value: 12.34, decimals: 1, expected: "12.3A" },
            { tag: "invalid", expected: "--" },
            { tag: "invalid text", invalidText: "n/a", expected: "n/a" },
            { tag: "pattern equals invalid", value: 16, valueText: "--", expected: "--" },
        ]
    }

    function test_spinRowText(data) {
        var path = uid("/Ev/SetCurrent")
        if (data.value !== undefined)
            TestTree.produce(path, data.value)
        var props = { bind: path }
        for (var key of ["valueText", "displayDecimals", "decimals", "invalidText"]) {
            if (data[key] !== undefined)
                props[key] = data[key]
        }
        var row = createTemporaryObject(spinRowComponent, host, props)
        compare(spinRowParts(row).button.text, data.expected)
        compare(row.settingDisabled, data.value === undefined)
    }

    function test_spinRowRefusesTypedInputBeyondTheRangeAndWritesOnceOnOk() {
        var path = uid("/Ev/SetCurrent")
        TestTree.produce(path, 16)
        var row = createTemporaryObject(spinRowComponent, host, { bind: path })
        var parts = spinRowParts(row)
        var opened = signalSpy.createObject(testCase, { target: row, signalName: "dialogOpened" })
        mouseClick(parts.button)
        tryCompare(parts.dialog, "opened", true)
        compare(opened.count, 1)
        compare(row.tempRealValue, 16)

        var spin = findChild(parts.dialog.contentItem, "spinBox")
        typeInto(spin, "40")
        var ok = parts.dialog.standardButton(Dialog.Ok)
        verify(!ok.enabled)
        keyClick(Qt.Key_Return)
        verify(parts.dialog.visible)
        compare(row.writes.length, 0)
        typeInto(spin, "32")
        verify(ok.enabled)
        mouseClick(ok)
        tryCompare(parts.dialog, "visible", false)
        compare(row.writes, [32])
        compare(row.item.value, 32)
        compare(parts.button.text, "32A")

        // Unchanged accept writes once more; text that is no number blocks OK.
        mouseClick(parts.button)
        tryCompare(parts.dialog, "opened", true)
        typeInto(spin, "x")
        verify(!ok.enabled)
        keyClick(Qt.Key_Return)
        verify(parts.dialog.visible)
        typeInto(spin, "32")
        keyClick(Qt.Key_Return)
        tryCompare(parts.dialog, "visible", false)
        compare(row.writes, [32, 32])

        // Escape closes without a write.
        mouseClick(parts.button)
        tryCompare(parts.dialog, "opened", true)
        keyClick(Qt.Key_Escape)
        tryCompare(parts.dialog, "visible", false)
        compare(row.writes, [32, 32])
        opened.destroy()
    }

    // A value the device refuses, typed at once after the tap and Return:
    // said under the description, the old value on the button.
    function test_spinRowSaysTheRefusal() {
        var path = uid("/Ev/SetCurrent")
        TestTree.produce(path, 16)
        var row = createTemporaryObject(spinRowComponent, host, { bind: path })
        var parts = spinRowParts(row)
        var words = findChild(row, "writeRefusalLabel")
        verify(!words.visible)
        TestTree.refuseWrites = true
        mouseClick(parts.button)
        keyClick(Qt.Key_2)
        keyClick(Qt.Key_0)
        keyClick(Qt.Key_Return)
        tryCompare(parts.dialog, "visible", false)
        compare(row.writes, [20])
        verify(words.visible)
        compare(words.text, "The device refused 20A")
        compare(parts.button.text, "16A")
    }

    // Without a limit told the tap opens nothing and the row says why.
    function test_spinRowWithoutLimits() {
        var path = uid("/Ev/SetCurrent")
        TestTree.produce(path, 16)
        var row = createTemporaryObject(spinRowComponent, host, { bind: path, to: NaN })
        var parts = spinRowParts(row)
        var why = findChild(row, "cannotSetLabel")
        verify(!why.visible)
        mouseClick(parts.button)
        keyClick(Qt.Key_2)
        keyClick(Qt.Key_Return)
        verify(!parts.dialog.visible)
        verify(why.visible)
        compare(why.text, "Cannot be set: the device has not told its limits")
        compare(row.writes, [])
    }

    function test_spinRowClickWithoutValueDoesNothing() {
        var path = uid("/Ev/SetCurrent")
        var row = createTemporaryObject(spinRowComponent, host, { bind: path })
        var parts = spinRowParts(row)
        mouseClick(parts.button)
        wait(50)
        verify(!parts.dialog.visible)
        compare(row.writes.length, 0)
    }

    function test_comboRowWritesWhenListCloses() {
        var path = uid("/Relay/0/Mode")
        TestTree.produce(path, 1)
        var row = createTemporaryObject(comboRowComponent, host, { bind: path })
        var combo = findChild(row, "comboBox")
        compare(row.currentIndex, 1)
        compare(combo.displayText, "Closed")
        // The drop-down arrow sits at the left end, not the style's right,
        // and clear of the right-aligned choice text.
        verify(combo.indicator.x <= -combo.leftPadding)
        verify(combo.indicator.x + combo.indicator.width
               <= combo.width - 32 - combo.contentItem.contentWidth)

        combo.forceActiveFocus()
        combo.popup.open()
        tryCompare(combo.popup, "opened", true)
        keyClick(Qt.Key_Up)
        compare(row.writes.length, 0)
        keyClick(Qt.Key_Return)
        tryCompare(combo.popup, "visible", false)
        compare(row.writes, [0])
        compare(row.item.value, 0)
        compare(combo.displayText, "Open")

        // The shown choice still follows the item after a pick.
        TestTree.produce(path, 1)
        compare(row.currentIndex, 1)

        // Closing on the choice already shown writes nothing.
        combo.popup.open()
        tryCompare(combo.popup, "opened", true)
        keyClick(Qt.Key_Escape)
        tryCompare(combo.popup, "visible", false)
        compare(row.writes, [0])

        // A text "1" is no match for the number 1.
        TestTree.produce(path, "1")
        compare(row.currentIndex, -1)
        compare(combo.displayText, "")
    }

    // A list the page fills after the row exists (battery serials as they
    // arrive) widens the row, so the arrow stays clear of the longest text.
    function test_comboRowWidensForRowsAddedLater() {
        var row = createTemporaryObject(comboRowComponent, host, { values: emptyList })
        var combo = findChild(row, "comboBox")
        emptyList.append({ "text": "#1 HQ2207LKWP1", "value": 1 })
        row.item.value = 1
        tryCompare(combo, "displayText", "#1 HQ2207LKWP1")
        verify(combo.indicator.x + combo.indicator.width
               <= combo.width - 32 - combo.contentItem.contentWidth)
        emptyList.clear()
    }

    ListModel {
        id: emptyList
    }

    function test_switchRowReportsOnlyUserFlips() {
        var path = uid("/Mode")
        TestTree.produce(path, 0)
        var row = createTemporaryObject(switchRowComponent, host, { bind: path })
        var toggled = signalSpy.createObject(testCase, { target: row, signalName: "toggled" })
        verify(!row.checked)
        row.toggle()
        verify(row.checked)
        compare(toggled.count, 0)
        var sw = findChild(row, "switch")
        mouseClick(sw)
        verify(!row.checked)
        compare(toggled.count, 1)
        compare(row.item.value, 0)
        toggled.destroy()
    }

    // What a row draws at its right end stays inside its width, whatever the
    // text: rows sit edge to edge with panes and their neighbours.
    function test_rightEndInsideRow_data() {
        return [
            { tag: "button row", component: buttonRowComponent, part: "valueButton",
              props: { text: "Start" } },
            { tag: "button row, long text", component: buttonRowComponent, part: "valueButton",
              props: { text: "Stop charging" } },
            { tag: "spin-box row", component: spinRowComponent, part: "valueButton", value: 16 },
            { tag: "switch row", component: switchRowComponent, part: "switch", props: {} },
            { tag: "combo-box row", component: comboRowComponent, part: "comboBox", value: 1 }
        ]
    }

    function test_rightEndInsideRow(data) {
        var props = data.props
        if (data.value !== undefined) {
            var path = uid("/Row/Value")
            TestTree.produce(path, data.value)
            props = { bind: path }
        }
        var row = createTemporaryObject(data.component, host, props)
        var control = findChild(row, data.part)
        // The part that shows: a button's background, a switch's indicator,
        // a combo box's text.
        var drawn = data.part === "valueButton" ? control.background
                  : data.part === "switch" ? control.indicator : control.contentItem
        tryVerify(function() { return drawn.width > 0 })
        var right = drawn.mapToItem(row, drawn.width, 0).x
        verify(right <= row.width, "ends at " + right + " in a row " + row.width + " wide")
    }

    function test_valueBar_data() {
        return [
            { tag: "half", value: 50, fraction: 0.5, red: false },
            { tag: "full", value: 100, fraction: 1, red: false },
            { tag: "over", value: 120, fraction: 1, red: true },
            { tag: "negative", value: -10, fraction: 0, red: false },
        ]
    }

    function test_valueBar(data) {
        var bar = createTemporaryObject(barComponent, host)
        bar.min = 0
        bar.max = 100
        bar.value = data.value
        var fill = findChild(bar, "valueBar")
        tryCompare(fill, "width", 250 * data.fraction, 2000)
        tryVerify(function () {
            return Qt.colorEqual(fill.color, data.red ? Material.color(Material.Red) : "white")
        }, 2000)
    }

    function test_valueBarMarks() {
        var bar = createTemporaryObject(barComponent, host, { markerStep: 10 })
        bar.max = 100
        var repeater = findChild(bar, "repeater")
        compare(repeater.count, 11)
        var labelled = []
        for (var i = 0; i < repeater.count; ++i) {
            if (repeater.itemAt(i).labelled)
                labelled.push(i * 10)
        }
        compare(labelled, [0, 50, 100])
        compare(repeater.itemAt(10).height, 10)
        compare(repeater.itemAt(3).height, 5)
        compare(repeater.itemAt(10).x, 247)
        bar.max = 0
        compare(repeater.count, 1)
    }

    function test_groupCollapsesAndFades() {
        var page = createTemporaryObject(groupComponent, host)
        var group = page.group
        verify(group.hasVisibleContent)
        var full = group.height
        page.first.visible = false
        page.second.visible = false
        verify(!group.hasVisibleContent)
        // Only the top spacer and the header remain.
        tryVerify(function () {
            return full - group.height === 112 + 24
        })

        page.first.visible = true
        group.show = false
        verify(group.visible)
        tryCompare(group, "visible", false, 1000)
        group.show = true
        tryCompare(group, "opacity", 1, 1000)
        verify(group.hasVisibleContent)
    }
}
