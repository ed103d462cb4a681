import QtQuick
import QtQuick.Controls
import QtTest
import qml
import "FocusMarks.js" as FocusMarks

// The value-entry controls and the rows built on them: spin-box text in the
// user's notation, the switch, slider, tumbler, calendar and colour dialogs,
// and what each row writes on OK. Runs under several locales and time zones;
// expectations that depend on them are computed from the locale in force.
TestCase {
    id: testCase
    name: "ValueEntry"
    width: 480
    height: 800
    when: windowShown

    readonly property Item host: parent
    readonly property bool commaLocale: Qt.locale().decimalPoint === ","
    // Every write of the recording items, in order: [tag, value].
    property var writes: []

    function initTestCase() {
        // The dialogs size themselves to the main window, as the window sets it.
        VStyle.windowWidth = testCase.width
        VStyle.windowHeight = testCase.height
    }

    function init() {
        writes = []
    }

    // An unbound item that notes every write, so the order across items shows.
    Component {
        id: recordingItem
        ZUdiItem {
            property string tag: ""
            function setValue(v) {
                testCase.writes = testCase.writes.concat([[tag, v]])
                value = v
            }
        }
    }

    Component {
        id: spinBoxComponent
        VSpinBox {
            editable: true
            width: 200
        }
    }

    Component {
        id: spinRowComponent
        SettingItemSpinBox {
            width: 400
        }
    }

    Component {
        id: switchRowComponent
        SettingItemSpinBoxSwitch {
            width: 400
        }
    }

    // The low-temperature cut-off: the switch has an item of its own.
    Component {
        id: enableItemRowComponent
        SettingItemSpinBoxSwitch {
            width: 400
            function isEnabled() {
                return enableItem !== null && enableItem.value !== undefined
                        && enableItem.value !== disabledValue
            }
        }
    }

    // A charge-phase time the device keeps in hours.
    Component {
        id: hoursTimerRowComponent
        SettingItemTimer {
            width: 400
            function getValueConversion(val) {
                return Math.round(val * 100) / 100 * 60
            }
            function setValueConversion(val) {
                return val / 60
            }
        }
    }

    Component {
        id: sliderRowComponent
        SettingItemSlider {
            width: 400
        }
    }

    Component {
        id: timeRowComponent
        SettingItemTimePicker {
            width: 400
        }
    }

    Component {
        id: timerRowComponent
        SettingItemTimer {
            width: 400
        }
    }

    Component {
        id: timerSecondsRowComponent
        SettingItemTimerSeconds {
            width: 400
        }
    }

    Component {
        id: tumblersComponent
        TimeTumblers {
            width: 300
            height: 200
        }
    }

    Component {
        id: datePickerComponent
        VDatePicker {
            width: 320
            height: 320
        }
    }

    Component {
        id: dateDialogComponent
        VDatePickerDialog {}
    }

    Component {
        id: colorDialogComponent
        VColorDialog {}
    }

    Component {
        id: alarmRowComponent
        SettingItemAlarmRangeSlider {
            width: 400
        }
    }

    Component {
        id: radioDialogRowComponent
        SettingItemRadioButtonDialog {
            width: 400
            values: ListModel {
                ListElement { text: "Alarm relay"; value: 0 }
                ListElement { text: "Alternator"; value: 1 }
                ListElement { text: "Indicator light"; value: 2 }
            }
        }
    }

    Component {
        id: comboRowComponent
        SettingItemComboBox {
            width: 400
            values: ListModel {
                ListElement { text: "Open"; value: 0 }
                ListElement { text: "Closed"; value: 1 }
            }
        }
    }

    Component {
        id: radioRowComponent
        SettingItemRadioButton {
            width: 400
        }
    }

    Component {
        id: dialComponent
        VDial {}
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }

    function makeItem(value, tag) {
        var props = { tag: tag || "" }
        var it = createTemporaryObject(recordingItem, testCase, props)
        if (value !== undefined) {
            it.value = value
            it.valid = true
        }
        return it
    }

    // Replaces the field's text the way typing over a selection does.
    function typeInto(spin, text) {
        var field = spin.textInput
        field.forceActiveFocus()
        // A first focus may still select all once the event loop turns.
        wait(0)
        field.selectAll()
        if (text === "")
            keyClick(Qt.Key_Backspace)
        typeText(text)
    }

    function typeText(text) {
        for (var i = 0; i < text.length; ++i)
            keyClick(text[i])
    }

    function localized(text) {
        if (!commaLocale)
            return text
        return text.replace(/,/g, "\u0001").replace(/\./g, ",").replace(/\u0001/g, ".")
    }

    function openDialog(row) {
        mouseClick(row)
        tryCompare(row.dialog, "opened", true)
    }

    function pressOk(dialog) {
        var ok = dialog.standardButton(Dialog.Ok)
        verify(ok.enabled)
        mouseClick(ok)
        tryCompare(dialog, "visible", false)
    }

    // --- Spin box -------------------------------------------------------

    function test_spinBoxText_data() {
        return [
            { tag: "voltage", decimals: 2, unit: "V", real: 14.4, to: 100, text: "14.40V", value: 1440 },
            { tag: "grouped", decimals: 2, unit: "V", real: 3456.7, to: 10000, text: "3,456.70V", value: 345670 },
            { tag: "whole", decimals: 0, unit: "W", real: 65535, to: 100000, text: "65,535W", value: 65535 },
            { tag: "rounded up", decimals: 2, unit: "V", real: 14.456, to: 100, text: "14.46V", value: 1446 },
            { tag: "days", decimals: 0, unit: " days", real: 3, to: 30, text: "3 days", value: 3 },
        ]
    }

    function test_spinBoxText(data) {
        var spin = createTemporaryObject(spinBoxComponent, host, {
                                             decimals: data.decimals, unit: data.unit, realTo: data.to })
        spin.realValue = data.real
        compare(spin.value, data.value)
        compare(spin.textInput.text, localized(data.text))
    }

    // What the field writes it reads back as the same value, in locales
    // that group other than in threes or with blanks; typed with the keys a
    // user has (a plain blank for the narrow one), it commits that value.
    function test_spinBoxReadsItsOwnText_data() {
        return [
            { tag: "en_IN lakh", locale: "en_IN", decimals: 0, real: 150000, text: "1,50,000" },
            { tag: "en_IN crore", locale: "en_IN", decimals: 1, real: 12345678.5, text: "1,23,45,678.5" },
            { tag: "fr thousands", locale: "fr_FR", decimals: 1, real: 1500.5, text: "1\u202F500,5", typed: "1 500,5" },
            { tag: "de thousands", locale: "de_DE", decimals: 0, real: 1500, text: "1.500" },
            { tag: "de thousands with decimals", locale: "de_DE", decimals: 2, real: 1500, text: "1.500,00" },
            { tag: "en thousands with decimals", locale: "en_US", decimals: 1, real: 1500, text: "1,500.0" },
            { tag: "es four digits", locale: "es_ES", decimals: 0, real: 1500, text: "1500" },
            { tag: "es five digits", locale: "es_ES", decimals: 1, real: 12500, text: "12.500,0" },
        ]
    }

    function test_spinBoxReadsItsOwnText(data) {
        var spin = createTemporaryObject(spinBoxComponent, host, {
                                             locale: Qt.locale(data.locale), decimals: data.decimals,
                                             unit: "W", realTo: 20000000 })
        spin.realValue = data.real
        compare(spin.textInput.text, data.text + "W")
        compare(spin._refusalOf(spin.textInput.text), "")
        spin.realValue = 0
        typeInto(spin, data.typed !== undefined ? data.typed : data.text)
        compare(spin.refusalText, "")
        keyClick(Qt.Key_Return)
        compare(spin.realValue, data.real)
    }

    // Typed text in the field's own locale (en or de, whatever the run's),
    // read into the scaled value, or refused with the reason's name:
    // "number", "decimals" or "range". A refused text is never rounded or
    // limited into a value.
    function test_spinBoxReadsText_data() {
        return [
            { tag: "comma", decimals: 2, typed: "13,8", value: 1380 },
            { tag: "unit", decimals: 2, typed: "13.8V", value: 1380 },
            { tag: "unit after blank", decimals: 2, typed: "13.8 V", value: 1380 },
            { tag: "blanks round", decimals: 2, typed: "  13.80V  ", value: 1380 },
            { tag: "trailing zero beyond the decimals", decimals: 2, typed: "13.800V", locale: "en_US", value: 1380 },
            { tag: "dot groups", decimals: 1, typed: "3.456,7", value: 34567 },
            { tag: "comma groups", decimals: 1, typed: "3,456.7", value: 34567 },
            { tag: "blank groups", decimals: 1, typed: "3 456,7", value: 34567 },
            { tag: "apostrophe groups", decimals: 1, typed: "3'456.7", value: 34567 },
            { tag: "minus sign", decimals: 1, typed: "\u22123,5", value: -35 },
            { tag: "en whole 1,500", decimals: 0, typed: "1,500", locale: "en_US", value: 1500 },
            { tag: "de whole 1,500", decimals: 0, typed: "1,500", locale: "de_DE", refused: "mark" },
            // One to the field's locale, a thousand to a neighbour's.
            { tag: "en whole 1.000", decimals: 0, typed: "1.000", locale: "en_US", refused: "mark" },
            { tag: "de whole 1,000", decimals: 0, typed: "1,000", locale: "de_DE", refused: "mark" },
            { tag: "en whole 0.000", decimals: 0, typed: "0.000", locale: "en_US", value: 0 },
            { tag: "whole 1.500.000", decimals: 0, typed: "1.500.000", value: 1500000 },
            { tag: "en whole 1,435", decimals: 0, typed: "1,435", locale: "en_US", value: 1435 },
            { tag: "de whole 1.435", decimals: 0, typed: "1.435", locale: "de_DE", value: 1435 },
            { tag: "de 1.435,0 within the range", decimals: 1, typed: "1.435,0", locale: "de_DE", value: 14350 },
            { tag: "de 1,435 with three decimals", decimals: 3, typed: "1,435", locale: "de_DE", value: 1435 },
            { tag: "en 1.435 with three decimals", decimals: 3, typed: "1.435", locale: "en_US", value: 1435 },
            { tag: "en 12.5 whole", decimals: 0, typed: "12.5", locale: "en_US", refused: "decimals" },
            { tag: "de 25,5 whole", decimals: 0, typed: "25,5", locale: "de_DE", refused: "decimals" },
            { tag: "de 7,5 whole", decimals: 0, typed: "7,5A", locale: "de_DE", refused: "decimals" },
            { tag: "whole 2.5", decimals: 0, typed: "2.5", refused: "decimals" },
            { tag: "two digits after a comma", decimals: 0, typed: "1,43", locale: "en_US", refused: "decimals" },
            { tag: "four digits after a comma", decimals: 0, typed: "1,4350", locale: "en_US", refused: "decimals" },
            { tag: "more decimals than kept", decimals: 2, typed: "14.456", locale: "en_US", refused: "decimals" },
            { tag: "de 1,435 with two decimals", decimals: 2, typed: "1,435", locale: "de_DE", refused: "decimals" },
            { tag: "de 1.435,0 beyond the range", decimals: 2, typed: "1.435,0", locale: "de_DE", to: 17.39, refused: "range" },
            { tag: "en 1,435 with two decimals", decimals: 2, typed: "1,435", locale: "en_US", to: 17.39, refused: "mark" },
            { tag: "missed comma", decimals: 2, typed: "1435", to: 17.39, refused: "range" },
            { tag: "top", decimals: 0, typed: "30", to: 30, value: 30 },
            { tag: "above the top", decimals: 0, typed: "31", to: 30, refused: "range" },
            { tag: "below the bottom", decimals: 0, typed: "-10001", refused: "range" },
            // The base control takes an int: far beyond the range it would
            // wrap round to a negative number.
            { tag: "far above digits", decimals: 0, typed: "3000000000", to: 100000, refused: "range" },
            { tag: "short group", decimals: 1, typed: "12,34.5", locale: "en_US", refused: "grouping" },
            { tag: "groups of one", decimals: 0, typed: "1,2,3", refused: "grouping" },
            { tag: "long first group", decimals: 1, typed: "1234.567,8", locale: "de_DE", refused: "grouping" },
            // A lone 0 is no first group, whatever the mark and the locale.
            { tag: "en whole 0,030", decimals: 0, typed: "0,030", locale: "en_US", refused: "decimals" },
            { tag: "en whole 0.030", decimals: 0, typed: "0.030", locale: "en_US", refused: "decimals" },
            { tag: "de whole 0,250", decimals: 0, typed: "0,250", locale: "de_DE", refused: "decimals" },
            { tag: "de whole 0.125", decimals: 0, typed: "0.125", locale: "de_DE", refused: "decimals" },
            { tag: "fr whole 0,030", decimals: 0, typed: "0,030", locale: "fr_FR", refused: "decimals" },
            { tag: "en 0,030 with three decimals", decimals: 3, typed: "0,030", locale: "en_US", value: 30 },
            { tag: "group of zeros first", decimals: 0, typed: "0.030.000", refused: "grouping" },
            // One mark of the locale's grouping before three digits reads as
            // thousands and as decimals where the field keeps decimals.
            { tag: "de 1.500 with one decimal", decimals: 1, typed: "1.500", locale: "de_DE", refused: "mark" },
            { tag: "de 1.5 with one decimal", decimals: 1, typed: "1.5", locale: "de_DE", value: 15 },
            { tag: "de 14.400 voltage", decimals: 2, typed: "14.400", locale: "de_DE", to: 17.39, refused: "mark" },
            { tag: "de 14,255 voltage", decimals: 2, typed: "14,255", locale: "de_DE", to: 17.39, refused: "decimals" },
            { tag: "fr 1.500 with one decimal", decimals: 1, typed: "1.500", locale: "fr_FR", value: 15 },
            { tag: "fr 1,500 with one decimal", decimals: 1, typed: "1,500", locale: "fr_FR", value: 15 },
            { tag: "fr blank groups", decimals: 1, typed: "1 500,5", locale: "fr_FR", value: 15005 },
            { tag: "fr whole narrow blank", decimals: 0, typed: "1\u202F500", locale: "fr_FR", value: 1500 },
            { tag: "fr whole 1.500", decimals: 0, typed: "1.500", locale: "fr_FR", refused: "mark" },
            // Indian English groups lakhs: 1,50,000.
            { tag: "en_IN whole lakh", decimals: 0, typed: "1,50,000", locale: "en_IN", value: 150000 },
            { tag: "en_IN whole thousands", decimals: 0, typed: "1,500", locale: "en_IN", value: 1500 },
            { tag: "en_IN whole 150,000", decimals: 0, typed: "150,000", locale: "en_IN", refused: "grouping" },
            { tag: "en_IN lakh with decimals", decimals: 2, typed: "1,50,000.25", locale: "en_IN", value: 15000025 },
            // Spanish writes four digits ungrouped, and its writers group
            // them as they do longer ones.
            { tag: "es whole 1.500", decimals: 0, typed: "1.500", locale: "es_ES", value: 1500 },
            { tag: "es whole 12.500", decimals: 0, typed: "12.500", locale: "es_ES", value: 12500 },
            { tag: "es 1.500 with one decimal", decimals: 1, typed: "1.500", locale: "es_ES", refused: "mark" },
            // Digits of other scripts are the digits they are.
            { tag: "full-width", decimals: 0, typed: "\uFF11\uFF15\uFF10\uFF10", value: 1500 },
            { tag: "full-width minus and comma", decimals: 0, typed: "\uFF0D\uFF11\uFF0C\uFF15\uFF10\uFF10",
              locale: "en_US", value: -1500 },
            { tag: "Arabic-Indic", decimals: 0, typed: "\u0661\u0665\u0660\u0660", value: 1500 },
            { tag: "Eastern Arabic-Indic", decimals: 0, typed: "\u06F1\u06F5\u06F0\u06F0", value: 1500 },
            // One number keeps to one script: mixed, it is no number typed.
            { tag: "ASCII and Arabic-Indic", decimals: 0, typed: "1\u0662", refused: "number" },
            { tag: "Arabic-Indic and Eastern", decimals: 0, typed: "\u0661\u06F2", refused: "number" },
            { tag: "full-width and ASCII", decimals: 0, typed: "\uFF11" + "2", refused: "number" },
            // As Qt writes 1500.5 in Egyptian Arabic.
            { tag: "ar own text", decimals: 1, typed: "\u0661\u066C\u0665\u0660\u0660\u066B\u0665",
              locale: "ar_EG", value: 15005 },
            { tag: "Arabic marks beside a point", decimals: 1, typed: "\u0661\u066C\u0665\u0660\u0660.\u0665",
              locale: "ar_EG", refused: "number" },
            { tag: "wrong case unit", decimals: 2, typed: "15v", refused: "number" },
            { tag: "empty", decimals: 2, typed: "", refused: "number" },
            { tag: "two hyphens", decimals: 2, typed: "--", refused: "number" },
            { tag: "word", decimals: 2, typed: "volt", refused: "number" },
        ]
    }

    function test_spinBoxReadsText(data) {
        var props = { decimals: data.decimals, unit: data.decimals === 0 ? "A" : "V",
                      realFrom: -10000, realTo: data.to !== undefined ? data.to : 2000000 }
        if (data.locale !== undefined)
            props.locale = Qt.locale(data.locale)
        var spin = createTemporaryObject(spinBoxComponent, host, props)
        spin.realValue = 1
        var before = spin.value
        spin.textInput.text = data.typed
        compare(spin.validInputValue, data.refused === undefined)
        compare(spin._refusalOf(data.typed), data.refused === undefined ? "" : data.refused)
        // What OK and Return commit.
        spin.updateValueFromText()
        compare(spin.value, data.refused === undefined ? data.value : before)
        compare(spin.refusalText === "", data.refused === undefined)
    }

    // The refusal names the range in the field's notation, with the
    // decimals the setting keeps.
    function test_spinBoxRefusalSaysTheRange_data() {
        return [
            { tag: "en whole", locale: "en_US", decimals: 0, unit: "A", from: 0, to: 30, typed: "12.5",
              text: "Too many decimals: enter a whole number from 0A to 30A" },
            { tag: "en whole 0,030", locale: "en_US", decimals: 0, unit: "A", from: 0, to: 30, typed: "0,030",
              text: "Too many decimals: enter a whole number from 0A to 30A" },
            { tag: "de 14,255", locale: "de_DE", decimals: 2, unit: "V", from: 9, to: 17.39, typed: "14,255",
              text: "Too many decimals: enter a number from 9,00V to 17,39V" },
            { tag: "fr 14,255", locale: "fr_FR", decimals: 2, unit: "V", from: 9, to: 17.39, typed: "14,255",
              text: "Too many decimals: enter a number from 9,00V to 17,39V" },
            { tag: "de 14.400", locale: "de_DE", decimals: 2, unit: "V", from: 9, to: 17.39, typed: "14.400",
              text: "Write decimals after “,” and thousands without a mark" },
            { tag: "en 14,255", locale: "en_US", decimals: 2, unit: "V", from: 9, to: 17.39, typed: "14,255",
              text: "Write decimals after “.” and thousands without a mark" },
            { tag: "en_IN 150,000", locale: "en_IN", decimals: 0, unit: "W", from: 0, to: 200000, typed: "150,000",
              text: "Group digits as in 1,23,45,678, or not at all" },
            { tag: "de voltage", locale: "de_DE", decimals: 2, unit: "V", from: 8, to: 17.39, typed: "1.435,0",
              text: "Enter a number from 8,00V to 17,39V" },
            { tag: "en grouped top", locale: "en_US", decimals: 0, unit: "W", from: 0, to: 65535, typed: "70,000",
              text: "Enter a whole number from 0W to 65,535W" },
            // A whole-number field takes no decimals: the refusal says so.
            { tag: "en whole 1.500", locale: "en_US", decimals: 0, unit: "W", from: 0, to: 65535, typed: "1.500",
              text: "Enter a whole number without “.”, grouped as in 12,345,678 or not at all" },
            { tag: "de whole 1,500", locale: "de_DE", decimals: 0, unit: "W", from: 0, to: 65535, typed: "1,500",
              text: "Enter a whole number without “,”, grouped as in 12.345.678 or not at all" },
            { tag: "es 1.500 with one decimal", locale: "es_ES", decimals: 1, unit: "W", from: 0, to: 65535,
              typed: "1.500", text: "Write decimals after “,” and thousands without a mark" },
            // The mark named is the one typed, not the locale's own.
            { tag: "fr whole 1.500", locale: "fr_FR", decimals: 0, unit: "W", from: 0, to: 65535, typed: "1.500",
              text: "Enter a whole number without “.”, grouped as in 12\u202F345\u202F678 or not at all" },
            { tag: "ru whole 15.000", locale: "ru_RU", decimals: 0, unit: "W", from: 0, to: 65535, typed: "15.000",
              text: "Enter a whole number without “.”, grouped as in 12\u00A0345\u00A0678 or not at all" },
        ]
    }

    function test_spinBoxRefusalSaysTheRange(data) {
        var spin = createTemporaryObject(spinBoxComponent, host, {
                                             locale: Qt.locale(data.locale), decimals: data.decimals,
                                             unit: data.unit, realFrom: data.from, realTo: data.to })
        typeInto(spin, data.typed)
        compare(spin.refusalText, data.text)
        compare(spin.textInput.color, Qt.color(VStyle.errorTextColor))
    }

    function test_spinBoxBoundsAndStep_data() {
        return [
            { tag: "validator", from: 8, to: 17.5, step: 0.01, bottom: 800, top: 1750, stepSize: 1 },
            { tag: "reversed", from: 17.5, to: 8, step: 0.01, bottom: 800, top: 1750, stepSize: 1 },
            { tag: "step below half a unit", from: 0, to: 10, step: 0.004, bottom: 0, top: 1000, stepSize: 0 },
        ]
    }

    function test_spinBoxBoundsAndStep(data) {
        var spin = createTemporaryObject(spinBoxComponent, host, {
                                             decimals: 2, realFrom: data.from, realTo: data.to,
                                             realStepSize: data.step })
        compare(spin.validator.bottom, data.bottom)
        compare(spin.validator.top, data.top)
        compare(spin.stepSize, data.stepSize)
    }

    // Return commits a number in the range; one beyond it is refused, not
    // limited to the bound: the text stays with the keys, the value as it
    // was, and the field shows the value again once left.
    function test_spinBoxEnterRefusesBeyondTheRange() {
        var spin = createTemporaryObject(spinBoxComponent, host, {
                                             decimals: 2, unit: "V", realFrom: 8, realTo: 17.5,
                                             realStepSize: 0.01 })
        spin.realValue = 14.4
        var accepted = createTemporaryObject(signalSpy, testCase, { target: spin, signalName: "acceptKeyPressed" })
        typeInto(spin, "20")
        verify(!spin.validInputValue)
        keyClick(Qt.Key_Return)
        compare(accepted.count, 0)
        compare(spin.realValue, 14.4)
        verify(spin.textInput.activeFocus)
        compare(spin.textInput.text, "20")
        spin.focusPoint.forceActiveFocus()
        compare(spin.textInput.text, localized("14.40V"))
        typeInto(spin, localized("17.5"))
        keyClick(Qt.Key_Return)
        compare(accepted.count, 1)
        compare(spin.realValue, 17.5)
        compare(spin.textInput.text, localized("17.50V"))
        spin.up.pressed = true
        spin.up.pressed = false
        spin.increase()
        compare(spin.realValue, 17.5)
        spin.decrease()
        compare(spin.realValue, 17.49)
    }

    function test_spinBoxTypingReportsTempValueAndRed() {
        var spin = createTemporaryObject(spinBoxComponent, host, { realFrom: 1, realTo: 30 })
        spin.realValue = 15
        var changes = createTemporaryObject(signalSpy, testCase, { target: spin, signalName: "inputTextChanged" })
        typeInto(spin, "0")
        compare(changes.count, 1)
        // Not yet limited: the date dialog follows the number as typed.
        compare(changes.signalArguments[0][1], 0)
        compare(spin.value, 15)
        keyClick(Qt.Key_A)
        verify(!spin.validInputValue)
        compare(spin.textInput.color, Qt.color(VStyle.errorTextColor))
        compare(changes.count, 1)
        // Return with no number changes nothing: the text stays, red, with
        // the keys, to be mended.
        keyClick(Qt.Key_Return)
        compare(spin.value, 15)
        compare(spin.textInput.text, "0a")
        verify(spin.textInput.activeFocus)
        verify(!spin.validInputValue)
    }

    function test_spinBoxFirstTapSelectsAll() {
        var spin = createTemporaryObject(spinBoxComponent, host, { decimals: 1, unit: "A" })
        spin.realValue = 12.5
        spin.onShowSetup()
        verify(spin.selectTextOnFirstTap)
        verify(!spin.textInput.activeFocus)
        mouseClick(spin.textInput)
        verify(spin.textInput.activeFocus)
        tryCompare(spin.textInput, "selectedText", spin.textInput.text)
        verify(!spin.selectTextOnFirstTap)
        // The next focus without the flag selects nothing.
        spin.focusPoint.forceActiveFocus()
        mouseClick(spin.textInput)
        wait(0)
        compare(spin.textInput.selectedText, "")
    }

    // A dialog presets its number as it opens, while the field may already
    // hold the focus: the field's old text must not win when the focus
    // leaves, typed text must.
    function test_spinBoxFocusLossCommitsTypedTextOnly() {
        var spin = createTemporaryObject(spinBoxComponent, host, { realFrom: 0, realTo: 100 })
        spin.realValue = 3
        spin.textInput.forceActiveFocus()
        spin.realValue = 16
        spin.focusPoint.forceActiveFocus()
        compare(spin.realValue, 16)
        compare(spin.textInput.text, "16")
        typeInto(spin, "40")
        spin.focusPoint.forceActiveFocus()
        compare(spin.realValue, 40)
    }

    // --- Spin-box row ---------------------------------------------------

    function test_spinRowShownText_data() {
        return [
            { tag: "voltage", value: 14.4, decimals: 2, unit: "V", expected: "14.40V" },
            { tag: "invalid", decimals: 2, unit: "V", expected: "--" },
            { tag: "invalid text", decimals: 2, unit: "V", invalidText: "No limit set", expected: "No limit set" },
            { tag: "pattern", value: 3, decimals: 0, unit: " days", valueText: "Every %1%2", expected: "Every 3 days" },
            { tag: "no markers", value: 1, decimals: 0, unit: " days", valueText: "Every day", expected: "Every day" },
        ]
    }

    function test_spinRowShownText(data) {
        var props = { item: makeItem(data.value), decimals: data.decimals, unit: data.unit }
        if (data.invalidText !== undefined)
            props.invalidText = data.invalidText
        if (data.valueText !== undefined)
            props.valueText = data.valueText
        var row = createTemporaryObject(spinRowComponent, host, props)
        compare(findChild(row, "valueLabel").text, data.expected)
    }

    function test_spinRowTypedCommaWritesOnce() {
        var item = makeItem(14.4, "abs")
        var row = createTemporaryObject(spinRowComponent, host, {
                                            item: item, decimals: 2, unit: "V", realFrom: 8, realTo: 17.5,
                                            realStepSize: 0.01 })
        var opened = createTemporaryObject(signalSpy, testCase, { target: row, signalName: "dialogOpened" })
        openDialog(row)
        compare(opened.count, 1)
        var spin = row.dialog.spinBox
        compare(spin.textInput.text, localized("14.40V"))
        typeInto(spin, "14,55")
        pressOk(row.dialog)
        compare(writes, [["abs", 14.55]])
        compare(findChild(row, "valueLabel").text, "14.55V")

        // A word blocks OK; Cancel writes nothing.
        openDialog(row)
        typeInto(spin, "high")
        verify(!row.dialog.standardButton(Dialog.Ok).enabled)
        mouseClick(row.dialog.standardButton(Dialog.Cancel))
        tryCompare(row.dialog, "visible", false)
        compare(writes.length, 1)
    }

    // The number dialog as a user meets it: the field has the keys with its
    // text selected, so typing replaces it; a number with decimals in a
    // whole-number setting is refused where typed (OK and Enter do nothing,
    // the range is said inside the dialog, clear of its buttons); Enter
    // takes a good number, Escape cancels.
    function test_spinRowDialogKeys() {
        var item = makeItem(20, "max")
        var row = createTemporaryObject(spinRowComponent, host, {
                                            item: item, decimals: 0, unit: "A", realFrom: 0, realTo: 30 })
        var dialog = row.dialog
        var field = dialog.spinBox.textInput
        openDialog(row)
        verify(field.activeFocus)
        tryCompare(field, "selectedText", "20A")
        var ok = dialog.standardButton(Dialog.Ok)
        var refusal = findChild(dialog, "refusalLabel")
        var lines = { "12.5": "Too many decimals: enter a whole number from 0A to 30A",
                      "25,5": "Too many decimals: enter a whole number from 0A to 30A",
                      "31": "Enter a whole number from 0A to 30A" }
        for (var typed of ["12.5", "25,5", "31"]) {
            typeText(typed)
            compare(field.text, typed)
            verify(!ok.enabled, typed)
            verify(refusal.visible, typed)
            compare(refusal.text, lines[typed])
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Enter)
            verify(dialog.opened, typed)
            compare(writes, [], typed)
            field.selectAll()
        }
        waitForRendering(dialog.contentItem)
        var label = refusal.mapToItem(dialog.contentItem, 0, 0, refusal.width, refusal.height)
        var content = dialog.contentItem
        verify(label.y + label.height <= content.height, "the message stands inside the content")
        var buttons = refusal.mapToItem(ok, 0, 0, refusal.width, refusal.height)
        verify(buttons.y + buttons.height <= 0, "the message stands above the buttons")
        verify(refusal.mapToItem(null, 0, 0).y + refusal.height
               <= dialog.footer.mapToItem(null, 0, 0).y, "the footer starts below the message")

        typeText("25")
        verify(ok.enabled)
        verify(!refusal.visible)
        keyClick(Qt.Key_Return)
        tryCompare(dialog, "visible", false)
        compare(writes, [["max", 25]])

        openDialog(row)
        tryCompare(field, "selectedText", "25A")
        typeText("7")
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false)
        compare(writes.length, 1)
        compare(item.value, 25)
    }

    // A click on the row and the keys at once, before the dialog's opening
    // transition ends, as users type: every key counts and the typed number
    // is what is written.
    function test_rowDialogTypedAtOnce_data() {
        return [
            { tag: "number, 0 to 30", component: spinRowComponent, typed: "18", written: [["max", 18]],
              items: { item: [10, "max"] }, props: { realFrom: 0, realTo: 30, unit: "A" } },
            { tag: "number, 6 to 32", component: spinRowComponent, typed: "16", written: [["max", 16]],
              items: { item: [10, "max"] }, props: { realFrom: 6, realTo: 32, unit: "A" } },
            { tag: "number with a switch", component: switchRowComponent, typed: "16", written: [["tail", 16]],
              items: { item: [10, "tail"] }, props: { realFrom: 0, realTo: 50, unit: "%" } },
            // Return in the set level goes on to the clear level; the next accepts.
            { tag: "alarm range", component: alarmRowComponent, typed: "11", returns: 2,
              written: [["set", 11], ["clear", 12]],
              items: { setItem: [11.5, "set"], clearItem: [12, "clear"] },
              props: { setIsHigher: false,
                       decimals: 1, unit: "V", from: 8, to: 20, stepSize: 0.1 } },
        ]
    }

    function test_rowDialogTypedAtOnce(data) {
        var props = Object.assign({}, data.props)
        for (var name in data.items)
            props[name] = makeItem(data.items[name][0], data.items[name][1])
        var row = createTemporaryObject(data.component, host, props)
        mouseClick(row)
        verify(row.dialog.visible)
        typeText(data.typed)
        verify(!row.dialog.opened, "typed before the dialog's transition ended")
        for (var i = 0; i < (data.returns || 1); ++i)
            keyClick(Qt.Key_Return)
        tryCompare(row.dialog, "visible", false)
        compare(writes.map(function (w) { return [w[0], Math.round(w[1] * 100) / 100] }), data.written)
    }

    // Up and Down step the number in the field, which keeps the keys: the
    // next digit replaces the stepped number.
    function test_spinRowDialogArrowKeys_data() {
        return [
            { tag: "up, then a digit", before: "", keys: [Qt.Key_Up], shown: "21A", after: "5", written: 5 },
            { tag: "typed, then up", before: "12", keys: [Qt.Key_Up], shown: "13A", after: "", written: 13 },
            { tag: "down twice", before: "", keys: [Qt.Key_Down, Qt.Key_Down], shown: "18A", after: "", written: 18 },
        ]
    }

    function test_spinRowDialogArrowKeys(data) {
        var row = createTemporaryObject(spinRowComponent, host, {
                                            item: makeItem(20, "max"), realFrom: 0, realTo: 30, unit: "A" })
        var field = row.dialog.spinBox.textInput
        mouseClick(row)
        typeText(data.before)
        for (var key of data.keys)
            keyClick(key)
        verify(field.activeFocus, "the field keeps the keys")
        compare(field.text, localized(data.shown))
        compare(field.selectedText, field.text)
        typeText(data.after)
        keyClick(Qt.Key_Return)
        tryCompare(row.dialog, "visible", false)
        compare(writes, [["max", data.written]])
    }

    // Return on a Cancel reached with Tab cancels: nothing is written.
    function test_spinRowDialogReturnOnCancel() {
        var row = createTemporaryObject(spinRowComponent, host, {
                                            item: makeItem(10, "max"), realFrom: 0, realTo: 300, unit: "A" })
        var cancel = row.dialog.standardButton(Dialog.Cancel)
        mouseClick(row)
        typeText("20")
        for (var i = 0; i < 6 && !cancel.activeFocus; ++i)
            keyClick(Qt.Key_Tab)
        verify(cancel.activeFocus)
        keyClick(Qt.Key_Return)
        tryCompare(row.dialog, "visible", false)
        compare(writes, [])
    }

    // A row the device has told no value, or no limits, opens no dialog on
    // a number nobody sent: the tap says why it cannot be set, the keys
    // typed at once go nowhere, and the row can be set once the device
    // tells what was missing.
    function test_rowWithoutTheDevicesWordCannotBeSet_data() {
        return [
            { tag: "spin no value", component: spinRowComponent, value: undefined, from: 0, to: 100,
              text: "Cannot be set: the device has not reported it" },
            { tag: "spin no limits", component: spinRowComponent, value: 230, from: NaN, to: 270,
              text: "Cannot be set: the device has not told its limits" },
            { tag: "switch no value", component: switchRowComponent, value: undefined, from: 0, to: 100,
              text: "Cannot be set: the device has not reported it" },
        ]
    }

    function test_rowWithoutTheDevicesWordCannotBeSet(data) {
        var item = makeItem(data.value, "x")
        var row = createTemporaryObject(data.component, host, { item: item, realFrom: data.from,
                                            realTo: data.to })
        var label = findChild(row, "cannotSetLabel")
        verify(!label.visible)
        mouseClick(row)
        typeText("-500")
        keyClick(Qt.Key_Return)
        verify(!row.dialog.visible)
        compare(writes, [])
        verify(label.visible)
        compare(label.text, data.text)
        // What was missing arrives.
        if (data.value === undefined) {
            item.value = 50
            item.valid = true
        } else {
            row.realFrom = 180
        }
        verify(!label.visible)
        mouseClick(row)
        tryCompare(row.dialog, "opened", true)
        pressOk(row.dialog)
        compare(writes.length, 1)
    }

    // --- Spin-box row with switch ----------------------------------------

    function test_switchRowFloatVoltage_data() {
        return [
            { tag: "off, turn on", value: 0, shown: "Disabled", opensOn: false, toggle: true,
                field: "13.80V", written: [["float", 13.8]] },
            { tag: "on, turn off", value: 13.5, shown: "13.50V", opensOn: true, toggle: true,
                written: [["float", 0]] },
            { tag: "on, keep", value: 13.5, shown: "13.50V", opensOn: true, toggle: false,
                written: [["float", 13.5]] },
        ]
    }

    function test_switchRowFloatVoltage(data) {
        var row = createTemporaryObject(switchRowComponent, host, {
                                            item: makeItem(data.value, "float"),
                                            switchText: "Float enabled", disabledValue: 0, defaultValue: 13.8,
                                            realFrom: 0, realTo: 17.5, decimals: 2, unit: "V" })
        compare(findChild(row, "valueLabel").text, data.shown)
        openDialog(row)
        compare(row.dialog.isEnabled, data.opensOn)
        compare(row.dialog.spinBox.visible, data.opensOn)
        if (data.toggle)
            mouseClick(row.dialog.switchControl)
        if (data.field !== undefined)
            compare(row.dialog.spinBox.textInput.text, localized(data.field))
        pressOk(row.dialog)
        compare(writes, data.written)
    }

    function test_switchRowSeparateEnableItem() {
        var level = makeItem(3, "level")
        var current = makeItem(0xFFFF, "current")
        var row = createTemporaryObject(enableItemRowComponent, host, {
                                            item: level, enableItem: current, disabledByValue: false,
                                            enabledValue: 0, disabledValue: 0xFFFF, defaultValue: 5,
                                            realFrom: -10, realTo: 10, decimals: 1, unit: "°C" })
        compare(findChild(row, "valueLabel").text, "Disabled")
        openDialog(row)
        verify(!row.dialog.isEnabled)
        mouseClick(row.dialog.switchControl)
        compare(row.dialog.realValue, 3)
        pressOk(row.dialog)
        compare(writes, [["current", 0], ["level", 3]])
    }

    function test_switchRowOffByInvalidity() {
        var row = createTemporaryObject(switchRowComponent, host, {
                                            item: makeItem(undefined, "rpm"), disabledByInvalid: true,
                                            defaultValue: 400, realFrom: 0, realTo: 6000, realStepSize: 20,
                                            unit: "RPM" })
        compare(findChild(row, "valueLabel").text, "Disabled")
        openDialog(row)
        verify(!row.dialog.isEnabled)
        mouseClick(row.dialog.switchControl)
        compare(row.dialog.spinBox.textInput.text, localized("400RPM"))
        pressOk(row.dialog)
        compare(writes, [["rpm", 400]])
        openDialog(row)
        mouseClick(row.dialog.switchControl)
        pressOk(row.dialog)
        compare(writes, [["rpm", 400], ["rpm", undefined]])
    }


    // --- Slider row -------------------------------------------------------

    function test_sliderRow_data() {
        return [
            { tag: "in range", value: 3, from: 1, to: 5, shown: "3", written: 3 },
            { tag: "above range", value: 9, from: 1, to: 5, shown: "9", written: 5 },
        ]
    }

    function test_sliderRow(data) {
        var row = createTemporaryObject(sliderRowComponent, host, {
                                            item: makeItem(data.value, "s"), from: data.from, to: data.to })
        compare(findChild(row, "valueLabel").text, data.shown)
        openDialog(row)
        compare(findChild(row.dialog.contentItem, "fromLabel").text, String(data.from))
        compare(findChild(row.dialog.contentItem, "toLabel").text, String(data.to))
        pressOk(row.dialog)
        compare(writes, [["s", data.written]])
    }

    function test_sliderFormatter() {
        var row = createTemporaryObject(sliderRowComponent, host, { item: makeItem(50), unit: "%" })
        compare(row.dialog._format(50), "50 %")
        row.valueFormatter = function (v) { return "level " + v }
        compare(findChild(row.dialog.contentItem, "toLabel").text, "level 100")
        compare(findChild(row, "valueLabel").text, "50%")
    }

    // --- Tumblers ---------------------------------------------------------

    function test_tumblerLists_data() {
        return [
            { tag: "default limits", min: 0, max: 1440, firstHour: 0, lastHour: 24, hour: 24, minutes: [0, 0] },
            { tag: "day ends 23:59", min: 0, max: 1439, firstHour: 0, lastHour: 23, hour: 23, minutes: [0, 59] },
            { tag: "starts 01:30, first hour", min: 90, max: 1440, firstHour: 1, lastHour: 24, hour: 1,
                minutes: [30, 59] },
            { tag: "starts 01:30, middle hour", min: 90, max: 1440, firstHour: 1, lastHour: 24, hour: 2,
                minutes: [0, 59] },
            { tag: "time zone", min: -1440, max: 1440, firstHour: -24, lastHour: 24, hour: -24, minutes: [0, 59] },
            { tag: "time zone last", min: -1440, max: 1440, firstHour: -24, lastHour: 24, hour: 24, minutes: [0, 0] },
            { tag: "relay 500", min: 0, max: 500, firstHour: 0, lastHour: 8, hour: 8, minutes: [0, 20] },
            // Seconds in minutes: the last minute of the limit offers no more
            // seconds than the limit allows.
            { tag: "seconds to one day", min: 1, max: 86400, firstHour: 0, lastHour: 1440, hour: 1440,
                minutes: [0, 0] },
            { tag: "seconds from one", min: 1, max: 86400, firstHour: 0, lastHour: 1440, hour: 0,
                minutes: [1, 59] },
        ]
    }

    function test_tumblerLists(data) {
        var t = createTemporaryObject(tumblersComponent, host, { minimumTime: data.min, maximumTime: data.max })
        compare(t.hoursModel[0], data.firstHour)
        compare(t.hoursModel[t.hoursModel.length - 1], data.lastHour)
        compare(t.hoursModel.length, data.lastHour - data.firstHour + 1)
        t.setTime(data.hour, 0)
        compare(t.theHour, data.hour)
        compare(t.minutesModel[0], data.minutes[0])
        compare(t.minutesModel[t.minutesModel.length - 1], data.minutes[1])
    }

    function test_tumblerTextsAndWheel() {
        var t = createTemporaryObject(tumblersComponent, host, { minimumTime: -1440, maximumTime: 1440,
                                          isTimeZone: true })
        compare([t._hourText(-3), t._hourText(0), t._hourText(5)], ["-3", "0", "+5"])
        // A preset outside the lists selects the first entries.
        t.setTime(30, 75)
        compare(t.theHour, -24)
        compare(t.theMinutes, 0)
        // Down past the last entry wraps to the first, up past the first to
        // the last, as the arrow keys do.
        t.setTime(24, 0)
        t._wheel(t.hourTumbler, { angleDelta: Qt.point(0, -120) })
        compare(t.theHour, -24)
        t._wheel(t.minuteTumbler, { angleDelta: Qt.point(0, 120) })
        compare(t.theMinutes, 59)
    }

    function test_timePickerRow() {
        var row = createTemporaryObject(timeRowComponent, host, { item: makeItem(1), maxtime: 1439,
                                            itemHour: 7, itemMinute: 5 })
        openDialog(row)
        tryCompare(row.dialog, "theHour", 7)
        compare(row.dialog.theMinutes, 5)
        compare(findChild(row, "valueLabel").text, "07:05")
        pressOk(row.dialog)
        compare(row.item.value, [7, 5])
    }

    function test_timeZoneOffset_data() {
        return [
            { tag: "east", text: "+05:30", ok: true, hour: 5, minute: 30 },
            { tag: "west", text: "-03:00", ok: true, hour: -3, minute: 0 },
            { tag: "no sign", text: "00:45", ok: true, hour: 0, minute: 45 },
            { tag: "empty", text: "", ok: false },
            { tag: "undefined", text: undefined, ok: false },
            { tag: "one digit", text: "+5:30", ok: false },
            { tag: "minutes too big", text: "+05:75", ok: false },
            { tag: "beyond a day", text: "+25:00", ok: false },
            { tag: "garbage", text: "+0a:00", ok: false },
        ]
    }

    function test_timeZoneOffset(data) {
        var row = createTemporaryObject(timeRowComponent, host, { itemHour: 11, itemMinute: 11, isTz: true })
        compare(row.presetFromOffset(data.text), data.ok)
        compare(row.itemHour, data.ok ? data.hour : 11)
        compare(row.itemMinute, data.ok ? data.minute : 11)
        if (data.ok)
            compare(row.offsetText(data.hour, data.minute), data.text)
    }

    function test_timerRow_data() {
        return [
            { tag: "hours stored", value: 1.33, hours: true, shown: "1h 20m", hour: 1, minute: 20,
                written: 80 / 60 },
            { tag: "bulk off", value: 0, disabledValue: 0, defaultValue: 600, shown: "Disabled", toggle: true,
                hour: 10, minute: 0, written: 600 },
            { tag: "minutes", value: 45, shown: "45m", hour: 0, minute: 45, written: 45 },
        ]
    }

    function test_timerRow(data) {
        var props = { item: makeItem(data.value, "t") }
        if (data.disabledValue !== undefined) {
            props.disabledValue = data.disabledValue
            props.defaultValue = data.defaultValue
        }
        var row = createTemporaryObject(data.hours ? hoursTimerRowComponent : timerRowComponent, host, props)
        compare(findChild(row, "valueLabel").text, data.shown)
        openDialog(row)
        wait(50)
        if (data.toggle)
            mouseClick(row.dialog.switchControl)
        compare(row.dialog.tumblers.theHour, data.hour)
        compare(row.dialog.tumblers.theMinutes, data.minute)
        pressOk(row.dialog)
        compare(row.item.value, data.written)
    }

    function test_timerSecondsRow() {
        var row = createTemporaryObject(timerSecondsRowComponent, host, { item: makeItem(119),
                                            minimumTime: 1, maximumTime: 86400 })
        compare(findChild(row, "valueLabel").text, "1m 59s")
        openDialog(row)
        tryCompare(row.dialog.tumblers, "theMinutes", 59)
        compare(row.dialog.tumblers.theHour, 1)
        pressOk(row.dialog)
        compare(row.item.value, 119)
    }

    // The entry a tumbler draws in its frame, the one at full strength:
    // what a user reads, whatever the tumbler's index says.
    function shownEntry(tumbler) {
        var best = null
        var stack = [tumbler.contentItem]
        while (stack.length > 0) {
            var it = stack.pop()
            if (it.modelData !== undefined && it.visible && (!best || it.opacity > best.opacity))
                best = it
            for (var i = 0; i < it.children.length; ++i)
                stack.push(it.children[i])
        }
        return best ? best.text : ""
    }

    // A charge-phase time of 6 h on the device, as a user sets it: keys
    // typed at once after the click (the hours have them, Tab goes on to the
    // minutes), the wheel or a flick turn the tumblers; Return or OK writes
    // what they show, in hours; the next opening shows the device's 6 h
    // again, not what the last one left.
    function test_timerFromTheTumblers_data() {
        return [
            { tag: "Down, Return", keys: [Qt.Key_Down], shown: ["7", "0"], ok: "return", minutes: 420 },
            { tag: "Up twice, OK", keys: [Qt.Key_Up, Qt.Key_Up], shown: ["4", "0"], ok: "click", minutes: 240 },
            { tag: "Tab, Down twice, Return", keys: [Qt.Key_Tab, Qt.Key_Down, Qt.Key_Down], shown: ["6", "2"],
              ok: "return", minutes: 362 },
            { tag: "Tab, Up before the first minute, OK", keys: [Qt.Key_Tab, Qt.Key_Up], shown: ["6", "59"],
              ok: "click", minutes: 419 },
            // The wheel turns as the arrow keys do: down as Down, up as Up.
            { tag: "wheel down on the minutes, Return", wheel: -120, shown: ["6", "1"], ok: "return", minutes: 361 },
            { tag: "wheel up on the minutes, OK", wheel: 120, shown: ["6", "59"], ok: "click", minutes: 419 },
            // Where a flick comes to rest depends on its speed: what counts is
            // that the entry it rests on is the one written.
            { tag: "hours flicked up, OK", drag: -80, ok: "click" },
        ]
    }

    function test_timerFromTheTumblers(data) {
        var row = createTemporaryObject(hoursTimerRowComponent, host, { item: makeItem(6, "t") })
        var label = findChild(row, "valueLabel")
        compare(label.text, "6h 0m")
        var hours = findChild(row.dialog.contentItem, "hourTumbler")
        var minutes = findChild(row.dialog.contentItem, "minuteTumbler")
        mouseClick(row)
        for (var k of data.keys || [])
            keyClick(k)
        tryCompare(row.dialog, "opened", true)
        if (data.wheel || data.drag) {
            var tumbler = data.wheel ? minutes : hours
            if (data.wheel)
                mouseWheel(tumbler, tumbler.width / 2, tumbler.height / 2, 0, data.wheel)
            else
                mouseDrag(tumbler, tumbler.width / 2, tumbler.height / 2, 0, data.drag)
            tryCompare(tumbler, "moving", false)
        }
        if (data.shown) {
            tryVerify(function () { return shownEntry(hours) === data.shown[0] }, 5000, "hours shown")
            tryVerify(function () { return shownEntry(minutes) === data.shown[1] }, 5000, "minutes shown")
        }
        var shownMinutes = Number(shownEntry(hours)) * 60 + Number(shownEntry(minutes))
        if (data.drag)
            verify(shownMinutes !== 360, "the flick turned the hours")
        if (data.ok === "return")
            keyClick(Qt.Key_Return)
        else
            mouseClick(row.dialog.standardButton(Dialog.Ok))
        tryCompare(row.dialog, "visible", false)
        compare(writes.length, 1)
        fuzzyCompare(writes[0][1], shownMinutes / 60, 1e-9)
        if (data.minutes !== undefined)
            compare(shownMinutes, data.minutes)

        // The device did not take it: the row and the next opening say 6 h.
        row.item.value = 6
        writes = []
        compare(label.text, "6h 0m")
        mouseClick(row)
        verify(hours.activeFocus, "the hours have the keys again")
        tryCompare(row.dialog, "opened", true)
        tryVerify(function () { return shownEntry(hours) === "6" && shownEntry(minutes) === "0" }, 5000,
                  "6 h 0 min shown")
        keyClick(Qt.Key_Return)
        tryCompare(row.dialog, "visible", false)
        compare(writes, [["t", 6]])
    }

    // --- Calendar ---------------------------------------------------------

    function test_monthGrid_data() {
        return [
            { tag: "June 2025", year: 2025, month: 5, cells: 35, first: 1, last: 5, leading: 0, days: 30 },
            { tag: "February 2026", year: 2026, month: 1, cells: 28, first: 1, last: 28, leading: 0, days: 28 },
            { tag: "August 2025", year: 2025, month: 7, cells: 42, first: 27, last: 6, leading: 5, days: 31 },
            { tag: "February 2024", year: 2024, month: 1, cells: 35, first: 28, last: 2, leading: 4, days: 29 },
            { tag: "December 2025", year: 2025, month: 11, cells: 35, first: 30, last: 3, leading: 1, days: 31 },
        ]
    }

    function test_monthGrid(data) {
        var picker = createTemporaryObject(datePickerComponent, host, { year: data.year, month: data.month })
        var cells = picker.generateDates()
        compare(cells.length, data.cells)
        compare(cells[0].day, data.first)
        compare(cells[cells.length - 1].day, data.last)
        var current = cells.filter(function (c) { return c.current })
        compare(current.length, data.days)
        compare(cells.indexOf(current[0]), data.leading)
        // Every cell holds its own day, in any zone.
        for (var c of cells)
            compare(c.date.getDate(), c.day)
    }

    // The month heading names the month in the language on screen, not in
    // the system's (German in one of the runs) nor always in English.
    function test_monthHeadingInTheChosenLanguage_data() {
        return [
            { tag: "de", language: "de", heading: "Juni 2025" },
            { tag: "ru", language: "ru", heading: "июнь 2025" },
            { tag: "en", language: "en", heading: "June 2025" },
        ]
    }

    function test_monthHeadingInTheChosenLanguage(data) {
        var picker = createTemporaryObject(datePickerComponent, host, { year: 2025, month: 5 })
        Translations.selectLanguage(data.language)
        try {
            compare(findChild(picker, "monthLabel").text, data.heading)
        } finally {
            Translations.selectLanguage("en")
        }
    }

    function test_paging_data() {
        return [
            { tag: "next after December", year: 2025, month: 11, next: true, toYear: 2026, toMonth: 0 },
            { tag: "previous before January", year: 2026, month: 0, next: false, toYear: 2025, toMonth: 11 },
        ]
    }

    function test_paging(data) {
        var picker = createTemporaryObject(datePickerComponent, host, {
                                               year: data.year, month: data.month,
                                               fromDate: new Date(2020, 0, 1), toDate: new Date(2030, 0, 1) })
        if (data.next)
            picker.showNextMonth()
        else
            picker.showPreviousMonth()
        compare(picker.year, data.toYear)
        compare(picker.month, data.toMonth)
    }

    function test_pagingLimits() {
        var picker = createTemporaryObject(datePickerComponent, host, {
                                               year: 2025, month: 2, fromDate: new Date(2025, 2, 10),
                                               toDate: new Date(2025, 3, 2) })
        verify(!picker.previousButton.enabled)
        verify(picker.nextButton.enabled)
        picker.showNextMonth()
        verify(picker.previousButton.enabled)
        verify(!picker.nextButton.enabled)
        var cells = picker.generateDates()
        var firstApril = cells.filter(function (c) { return c.current && c.day === 1 })[0]
        var thirdApril = cells.filter(function (c) { return c.current && c.day === 3 })[0]
        verify(picker._cellEnabled(firstApril))
        verify(!picker._cellEnabled(thirdApril))
    }

    // The marker of today is the local day, whatever day UTC is on.
    function test_todayIsTheLocalDay() {
        var picker = createTemporaryObject(datePickerComponent, host)
        var now = new Date()
        var cells = picker.generateDates()
        var marked = cells.filter(function (c) { return picker._isToday(c) })
        compare(marked.length, 1)
        compare(marked[0].day, now.getDate())
        verify(marked[0].current)
    }

    function test_rangePicking() {
        var picker = createTemporaryObject(datePickerComponent, host, {
                                               year: 2025, month: 5, toDate: new Date(2030, 0, 1) })
        var ranges = createTemporaryObject(signalSpy, testCase, { target: picker, signalName: "dateRangeSelected" })
        picker.pick(new Date(2025, 5, 10))
        picker.pick(new Date(2025, 5, 5))
        picker.pick(new Date(2025, 5, 8))
        compare(ranges.count, 1)
        compare(picker.startDate.getDate(), 5)
        compare(picker.endDate.getDate(), 8)
        verify(picker.isInSelectedRange(new Date(2025, 5, 6)))
        compare(picker._cellColor({ current: true, date: new Date(2025, 5, 6) }), VStyle.adviceBackgroundColor)
        picker.pick(new Date(2025, 5, 12))
        compare(picker.startDate.getDate(), 12)
        verify(!Utils.isValidDate(picker.endDate))
        picker.pick(new Date(2025, 5, 12))
        compare(ranges.count, 2)
        compare(picker.endDate.getTime(), picker.startDate.getTime())
    }

    function test_dateDialogChoices() {
        var dialog = createTemporaryObject(dateDialogComponent, host, { maxPastNDays: 30 })
        compare(dialog.asPastNDays, 0)
        verify(dialog.dateRangeRadioButton.checked)
        dialog.open()
        tryCompare(dialog, "opened", true)
        var ok = dialog.standardButton(Dialog.Ok)
        verify(!ok.enabled)
        dialog.datePicker.pick(new Date(2025, 5, 5))
        verify(!ok.enabled)
        dialog.datePicker.pick(new Date(2025, 5, 8))
        verify(ok.enabled)
        mouseClick(dialog.pastDaysRadioButton)
        compare(dialog.asPastNDays, 15)
        verify(ok.enabled)
        // A number of days refused is taken by neither Return nor OK.
        typeInto(dialog.pastDaysSpinBox, "0")
        keyClick(Qt.Key_Return)
        verify(dialog.visible)
        compare(dialog.asPastNDays, 15)
        verify(!ok.enabled)
        // Back on the range, the range picked before counts.
        mouseClick(dialog.dateRangeRadioButton)
        compare(dialog.asPastNDays, 0)
        mouseClick(dialog.standardButton(Dialog.Cancel))
        tryCompare(dialog, "visible", false)
        verify(!Utils.isValidDate(dialog.startDate))
        dialog.open()
        tryCompare(dialog, "opened", true)
        verify(!ok.enabled)
        mouseClick(dialog.pastDaysRadioButton)
        verify(ok.enabled)
        typeInto(dialog.pastDaysSpinBox, "7")
        verify(ok.enabled)
        keyClick(Qt.Key_Return)
        tryCompare(dialog, "visible", false)
        compare(dialog.asPastNDays, 7)
    }

    // A date range by the keys alone: "<" by Return, Tab to the day Tab
    // stops at (the month's last), the arrows to the others, Space picks
    // the first, Return the last, and OK answers with them; every stop is
    // drawn.
    function test_dateRangeByKeys() {
        var dialog = createTemporaryObject(dateDialogComponent, host, { maxPastNDays: 30 })
        var accepted = createTemporaryObject(signalSpy, testCase, { target: dialog, signalName: "accepted" })
        var grid = dialog.datePicker.dayGrid
        dialog.open()
        tryCompare(dialog, "opened", true)
        var tabTo = function (reached, what) {
            for (var i = 0; i < 20 && !reached(); ++i)
                keyClick(Qt.Key_Tab)
            verify(reached(), "Tab never reaches " + what)
            verify(FocusMarks.frames(grid.Window.activeFocusItem), "the focus on " + what + " is not drawn")
        }
        var day = function () {
            var cell = grid.itemAtIndex(grid.cursor)
            return cell !== null && cell.activeFocus ? cell : null
        }
        tabTo(() => dialog.datePicker.previousButton.activeFocus, "\"<\"")
        keyClick(Qt.Key_Return)
        var now = new Date()
        var last = new Date(now.getFullYear(), now.getMonth(), 0)
        compare(dialog.datePicker.month, last.getMonth())
        tabTo(() => day() !== null, "a day")
        compare(day().modelData.day, last.getDate(), "Tab stops at the month's last day")
        keyClick(Qt.Key_Left)
        keyClick(Qt.Key_Left)
        compare(day().modelData.day, last.getDate() - 2)
        verify(FocusMarks.frames(day()))
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_Right)
        keyClick(Qt.Key_Return)
        compare(accepted.count, 0, "Return on a day picks it")
        var ok = dialog.standardButton(Dialog.Ok)
        tabTo(() => ok.activeFocus, "OK")
        keyClick(Qt.Key_Return)
        compare(accepted.count, 1)
        compare(Qt.formatDate(dialog.startDate, "yyyy-MM-dd"),
                Qt.formatDate(new Date(last.getFullYear(), last.getMonth(), last.getDate() - 2), "yyyy-MM-dd"))
        compare(Qt.formatDate(dialog.endDate, "yyyy-MM-dd"),
                Qt.formatDate(new Date(last.getFullYear(), last.getMonth(), last.getDate() - 1), "yyyy-MM-dd"))
        tryCompare(dialog, "visible", false)
    }

    // Past days typed into the field the user clicked, then Return: a
    // number of days the dialog keeps is taken and answers; one beyond them,
    // or with decimals, stays red and answers nothing, by Return or OK.
    function test_dateDialogPastDaysKeys_data() {
        return [
            { tag: "in range", typed: "7", accepted: true, days: 7 },
            { tag: "beyond the days kept", typed: "45", accepted: false },
            { tag: "with decimals", typed: localized("0,5"), accepted: false },
        ]
    }

    function test_dateDialogPastDaysKeys(data) {
        var dialog = createTemporaryObject(dateDialogComponent, host,
                                           { maxPastNDays: 30, enableSelectDates: false })
        var accepted = createTemporaryObject(signalSpy, testCase, { target: dialog, signalName: "accepted" })
        var before = dialog.asPastNDays
        dialog.open()
        tryCompare(dialog, "opened", true)
        var field = dialog.pastDaysSpinBox.textInput
        mouseClick(field)
        verify(field.activeFocus)
        tryCompare(field, "selectedText", field.text)
        typeText(data.typed)
        keyClick(Qt.Key_Return)
        compare(accepted.count, data.accepted ? 1 : 0)
        compare(dialog.asPastNDays, data.accepted ? data.days : before)
        if (data.accepted) {
            tryCompare(dialog, "visible", false)
            return
        }
        verify(field.activeFocus)
        compare(field.text, data.typed)
        var ok = dialog.standardButton(Dialog.Ok)
        verify(!ok.enabled)
        mouseClick(ok)
        compare(accepted.count, 0)
        compare(dialog.asPastNDays, before)
    }

    // "Select past days" chosen by a click or by Space, then the count typed
    // at once and Return: the count typed is the one taken. A count beyond
    // the days kept says so under the field and answers nothing.
    function test_dateDialogPastDaysChosen_data() {
        return [
            { tag: "click", space: false, typed: "7", days: 7 },
            { tag: "Space", space: true, typed: "7", days: 7 },
            { tag: "beyond the days kept", space: false, typed: "45" },
        ]
    }

    function test_dateDialogPastDaysChosen(data) {
        var dialog = createTemporaryObject(dateDialogComponent, host, { maxPastNDays: 12 })
        var accepted = createTemporaryObject(signalSpy, testCase, { target: dialog, signalName: "accepted" })
        dialog.open()
        tryCompare(dialog, "opened", true)
        var radio = dialog.pastDaysRadioButton
        if (data.space) {
            radio.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
        } else {
            mouseClick(radio)
        }
        typeText(data.typed)
        keyClick(Qt.Key_Return)
        var line = findChild(dialog.contentItem, "pastDaysRefusal")
        if (data.days !== undefined) {
            compare(accepted.count, 1)
            compare(dialog.asPastNDays, data.days)
            verify(!line.visible)
            return
        }
        compare(accepted.count, 0)
        verify(dialog.visible)
        compare(dialog.pastDaysSpinBox.textInput.text, data.typed)
        verify(line.visible, "the refusal has its line")
        compare(line.text, dialog.pastDaysSpinBox.refusalText)
        verify(line.text.indexOf(dialog.pastDaysSpinBox.textFromValue(12, dialog.pastDaysSpinBox.locale)) >= 0,
               line.text)
    }

    // --- Colour -----------------------------------------------------------

    function test_colourFields_data() {
        return [
            { tag: "orange", rgb: [255, 128, 0], hex: "#ff8000" },
            { tag: "black", rgb: [0, 0, 0], hex: "#000000" },
            { tag: "teal", rgb: [0, 128, 128], hex: "#008080" },
            { tag: "grey", rgb: [127, 127, 127], hex: "#7f7f7f" },
        ]
    }

    function test_colourFields(data) {
        var dialog = createTemporaryObject(colorDialogComponent, host)
        dialog.currentColor = Qt.rgba(data.rgb[0] / 255, data.rgb[1] / 255, data.rgb[2] / 255, 1)
        dialog.open()
        tryCompare(dialog, "opened", true)
        compare(findChild(dialog.contentItem, "rField").text, String(data.rgb[0]))
        compare(findChild(dialog.contentItem, "gField").text, String(data.rgb[1]))
        compare(findChild(dialog.contentItem, "bField").text, String(data.rgb[2]))
        compare(dialog.colorField.text, data.hex)
        // Setting the controls from the colour never writes the colour back.
        pressOk(dialog)
        compare([Math.round(dialog.currentColor.r * 255), Math.round(dialog.currentColor.g * 255),
                 Math.round(dialog.currentColor.b * 255)], data.rgb)
    }

    function test_colourEdits() {
        var dialog = createTemporaryObject(colorDialogComponent, host)
        dialog.currentColor = Qt.rgba(0.5, 0, 0, 1)
        dialog.open()
        tryCompare(dialog, "opened", true)
        // A hue picked on the strip sets the lightness to a half.
        mousePress(dialog.colorframe, 0, 75)
        mouseRelease(dialog.colorframe, 0, 75)
        compare(Math.round(dialog.currentColor.r * 255), 255)
        fuzzyCompare(dialog.currentColor.hslLightness, 0.5, 0.01)
        // The slider changes the saturation only.
        var hue = dialog.currentColor.hslHue
        dialog.saturationSlider.value = 0.5
        fuzzyCompare(dialog.currentColor.hslSaturation, 0.5, 0.01)
        fuzzyCompare(dialog.currentColor.hslHue, hue, 0.01)
        fuzzyCompare(dialog.currentColor.hslLightness, 0.5, 0.01)
        // A full code sets the colour; a partial one does not.
        var field = dialog.colorField
        field.forceActiveFocus()
        // The test keyboard has no "#": the field starts from it.
        field.text = "#"
        field.cursorPosition = 1
        typeText("00ff")
        compare(dialog.colorField.text, "#00ff")
        fuzzyCompare(dialog.currentColor.hslSaturation, 0.5, 0.01)
        typeText("00")
        compare(dialog.currentColor.g, 1)
        compare(dialog.colorField.text, "#00ff00")
        // A channel typed beyond 255 is limited; an empty one reads 0.
        var red = findChild(dialog.contentItem, "rField")
        red.forceActiveFocus()
        red.selectAll()
        typeText("300")
        compare(dialog.currentColor.r, 1)
        red.selectAll()
        keyClick(Qt.Key_Backspace)
        compare(dialog.currentColor.r, 0)
        compare(red.text, "0")
        // The marker and the slider follow a typed channel.
        compare(dialog.crosshairs.x, dialog.currentColor.hslHue * dialog.colorframe.width)
    }

    // --- Alarm range --------------------------------------------------------

    function test_alarmRowText_data() {
        return [
            { tag: "both levels", set: 11.5, clear: 12.0, texts: ["11.5V", "12.0V"] },
            { tag: "disabled", set: 0, clear: 0, texts: ["Disabled"] },
            { tag: "one at disabled", set: 0, clear: 12, texts: ["0.0V", "12.0V"] },
            { tag: "rounded away from zero", set: 11.25, clear: 12.05, texts: ["11.3V", "12.1V"] },
        ]
    }

    function test_alarmRowText(data) {
        var row = createTemporaryObject(alarmRowComponent, host, {
                                            setItem: makeItem(data.set), clearItem: makeItem(data.clear),
                                            setIsHigher: false, decimals: 1, unit: "V", to: 20, stepSize: 0.1 })
        var shown = []
        var labels = findChildrenByName(row, "levelLabel")
        for (var l of labels) {
            if (l.parent.visible)
                shown.push(l.text)
        }
        compare(shown, data.texts)
    }

    function findChildrenByName(parentItem, name) {
        var found = []
        var todo = [parentItem]
        while (todo.length) {
            var p = todo.shift()
            for (var i = 0; i < p.children.length; ++i) {
                var c = p.children[i]
                if (c.objectName === name)
                    found.push(c)
                todo.push(c)
            }
        }
        return found
    }

    function test_alarmRowHandlesAndWrites_data() {
        return [
            { tag: "low alarm", setIsHigher: false, set: 11.5, clear: 12.0, first: 11.5, second: 12.0 },
            { tag: "high alarm", setIsHigher: true, set: 16.0, clear: 15.8, first: 15.8, second: 16.0 },
        ]
    }

    function test_alarmRowHandlesAndWrites(data) {
        var row = createTemporaryObject(alarmRowComponent, host, {
                                            setItem: makeItem(data.set, "set"),
                                            clearItem: makeItem(data.clear, "clear"),
                                            setIsHigher: data.setIsHigher, decimals: 1, unit: "V", from: 8,
                                            to: 20, stepSize: 0.1 })
        openDialog(row)
        fuzzyCompare(row.dialog.firstValue.value, data.first, 1e-9)
        fuzzyCompare(row.dialog.secondValue.value, data.second, 1e-9)
        pressOk(row.dialog)
        compare(writes.length, 2)
        compare(writes[0][0], "set")
        fuzzyCompare(writes[0][1], data.set, 1e-9)
        compare(writes[1][0], "clear")
        fuzzyCompare(writes[1][1], data.clear, 1e-9)
    }

    function test_alarmRowSwitchedOffWritesDisabledBoth() {
        var row = createTemporaryObject(alarmRowComponent, host, {
                                            setItem: makeItem(12, "set"),
                                            clearItem: makeItem(12.2, "clear"),
                                            setIsHigher: false, decimals: 1, to: 20, stepSize: 0.1 })
        openDialog(row)
        mouseClick(findChild(row.dialog.contentItem, "enableSwitch"))
        pressOk(row.dialog)
        compare(writes, [["set", 0], ["clear", 0]])
    }

    function test_alarmRowWritesNothingWithoutLevels() {
        var row = createTemporaryObject(alarmRowComponent, host, {
                                            setItem: makeItem(undefined, "set"),
                                            clearItem: makeItem(12, "clear") })
        openDialog(row)
        pressOk(row.dialog)
        compare(writes, [])
    }

    // --- Choice rows --------------------------------------------------------

    function test_radioDialogRow_data() {
        return [
            { tag: "match", value: 1, text: "Alternator", index: 1 },
            { tag: "no match", value: 7, text: "", index: -1 },
            { tag: "invalid", value: undefined, text: "--", index: -1 },
        ]
    }

    // The button shows the choice the device holds, "--" while it holds no
    // value and nothing for a value that is none of the options; a pick
    // writes and is shown.
    function test_radioDialogRow(data) {
        var row = createTemporaryObject(radioDialogRowComponent, host, { item: makeItem(data.value, "m") })
        compare(findChild(row, "valueButton").contentItem.text, data.text)
        mouseClick(findChild(row, "valueButton"))
        tryCompare(row.dialog, "opened", true)
        compare(row.currentIndex, data.index)
        row.currentIndex = 2
        pressOk(row.dialog)
        compare(writes, [["m", 2]])
        compare(findChild(row, "valueButton").contentItem.text, "Indicator light")
    }

    function test_comboRowWritesOnChangedPick() {
        var row = createTemporaryObject(comboRowComponent, host, { item: makeItem(1, "c") })
        compare(row.currentIndex, 1)
        row.combobox.popup.open()
        tryCompare(row.combobox.popup, "opened", true)
        row.combobox.popup.close()
        tryCompare(row.combobox.popup, "visible", false)
        compare(writes, [])
        row.combobox.currentIndex = 0
        row.combobox.popup.open()
        tryCompare(row.combobox.popup, "opened", true)
        row.combobox.popup.close()
        tryCompare(row.combobox.popup, "visible", false)
        compare(writes, [["c", 0]])
    }

    function test_radioRowWritesOnUserCheck() {
        var item = makeItem(3, "r")
        var group = Qt.createQmlObject("import QtQuick.Controls; ButtonGroup {}", testCase)
        var on = createTemporaryObject(radioRowComponent, host, { item: item, checkedValue: 3, name: "On",
                                           group: group })
        var standby = createTemporaryObject(radioRowComponent, host, { item: item, checkedValue: 252,
                                                name: "Standby", group: group, y: 80 })
        verify(on.checked)
        verify(!standby.checked)
        mouseClick(findChild(standby, "radioButton"))
        compare(writes, [["r", 252]])
        verify(!on.checked)
        group.destroy()
    }

    // --- Dial ---------------------------------------------------------------

    function test_dialGeometryAndText_data() {
        return [
            { tag: "state of charge", width: 190, value: 55.3, unit: "%", text: "55", unitText: "%", val: 0.55 },
            { tag: "kilo", width: 150, value: 12345, unit: "W", max: 20000, text: "12.3", unitText: "kW",
                val: 12345 / 20000 },
        ]
    }

    function test_dialGeometryAndText(data) {
        var dial = createTemporaryObject(dialComponent, host, { width: data.width, unit: data.unit,
                                             maxValue: data.max !== undefined ? data.max : 100 })
        dial.value = data.value
        compare(findChild(dial, "valueText").text, data.text)
        compare(findChild(dial, "unitText").text, data.unitText)
        compare(dial.height, 0.8 * data.width)
        dial._value = Math.round(data.value)
        tryVerify(function () { return Math.abs(dial.val - Math.round(data.value) / dial.maxValue) < 1e-9 })
        fuzzyCompare(dial.arcValueEndPointAngle, (0.8 + 1.4 * dial.val) * Math.PI, 1e-9)
    }

    function test_dialInvalid() {
        var dial = createTemporaryObject(dialComponent, host, { showInvalid: true, unit: "%" })
        compare(dial.value, dial.minValue)
        compare(findChild(dial, "valueText").text, "--")
        compare(findChild(dial, "unitText").text, "")
    }
}
