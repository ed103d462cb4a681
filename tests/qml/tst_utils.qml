import QtQuick
import QtTest
import qml
import com.tamselo.bytearrayhelper 1.0

// The shared script library. Runs twice, in Europe/Amsterdam and in
// Pacific/Chatham (see CMakeLists.txt): date expectations are built from
// local-time constructors where local time is meant.
TestCase {
    id: testCase
    name: "Utils"

    function bytes(buffer) {
        return Array.prototype.slice.call(new Uint8Array(buffer))
    }

    // -- Item paths ---------------------------------------------------------

    function test_path_data() {
        var prefix = "com.duraraverodiz.solarcharger.ttyUSB0_00_00001"
        return [
            { tag: "prefix and sub-path", parts: [prefix, "/Dc/0/Voltage"], expected: prefix + "/Dc/0/Voltage" },
            { tag: "undefined prefix", parts: [undefined, "/Dc/0/Voltage"], expected: "" },
            { tag: "empty prefix", parts: ["", "/Serial"], expected: "" },
            { tag: "null in the middle", parts: [prefix, "/Devices/", null, "/State"], expected: "" },
            { tag: "empty last piece", parts: [prefix, "/Devices/", ""], expected: "" },
            { tag: "no parts", parts: [], expected: "" },
            { tag: "number 0 is a piece", parts: [prefix, "/History/Daily/", 0], expected: prefix + "/History/Daily/0" },
            { tag: "false is a piece", parts: ["a", false], expected: "afalse" },
            { tag: "numbers shortest form", parts: ["p/", 2.5, "/", 10], expected: "p/2.5/10" },
            { tag: "several pieces", parts: [prefix, "/Devices/", 3, "/Settings/ChargeEfficiency"],
              expected: prefix + "/Devices/3/Settings/ChargeEfficiency" }
        ]
    }

    function test_path(data) {
        compare(Utils.path.apply(null, data.parts), data.expected)
    }

    function test_optPath_data() {
        return [
            { tag: "false", enable: false, expected: "" },
            { tag: "0", enable: 0, expected: "" },
            { tag: "empty text", enable: "", expected: "" },
            { tag: "null", enable: null, expected: "" },
            { tag: "undefined", enable: undefined, expected: "" },
            { tag: "NaN", enable: NaN, expected: "" },
            { tag: "true", enable: true, expected: "dev/Serial" },
            { tag: "1", enable: 1, expected: "dev/Serial" },
            { tag: "text", enable: "yes", expected: "dev/Serial" }
        ]
    }

    function test_optPath(data) {
        compare(Utils.optPath(data.enable, "dev", "/Serial"), data.expected)
        // The condition does not rescue a missing piece.
        compare(Utils.optPath(true, undefined, "/Serial"), "")
        compare(Utils.optPath(true), "")
    }

    // -- Numbers from text -------------------------------------------------

    function test_stringToFloat_data() {
        return [
            { tag: "plain", text: "12.5", expected: 12.5 },
            { tag: "comma groups", text: "2,345.5", expected: 2345.5 },
            { tag: "dot groups", text: "2.345,5", expected: 2345.5 },
            { tag: "blank groups", text: "2 345,5", expected: 2345.5 },
            { tag: "apostrophe groups", text: "2'345.5", expected: 2345.5 },
            { tag: "right quote groups", text: "2\u2019345.5", expected: 2345.5 },
            { tag: "no-break space", text: "2\u00A0345,5", expected: 2345.5 },
            { tag: "narrow no-break space", text: "2\u202F345.5", expected: 2345.5 },
            { tag: "thin space", text: "1\u2009000", expected: 1000 },
            { tag: "decimal comma", text: "12,5", expected: 12.5 },
            { tag: "minus sign", text: "\u22123,5", expected: -3.5 },
            { tag: "hyphen minus", text: "-3.5", expected: -3.5 },
            { tag: "plus", text: "+7", expected: 7 },
            { tag: "several dot groups", text: "2.345.678,9", expected: 2345678.9 },
            { tag: "commas before short groups", text: "1,2,3", expected: NaN },
            { tag: "three digits after one point", text: "1.435", expected: 1.435 },
            { tag: "three digits grouped by the locale's point", text: "1.435", locale: "de_DE", whole: true, expected: 1435 },
            { tag: "three digits grouped by the locale's comma", text: "1,435", locale: "en_US", whole: true, expected: 1435 },
            { tag: "the locale's group mark can also be decimals", text: "1,435", locale: "en_US", expected: NaN },
            { tag: "the other separator is decimal", text: "1,435", locale: "de_DE", expected: 1.435 },
            { tag: "no group before two digits", text: "12.50", locale: "de_DE", whole: true, expected: 12.5 },
            { tag: "no group before one digit", text: "25,5", locale: "en_US", whole: true, expected: 25.5 },
            { tag: "a lone 0 is no group", text: "0,030", locale: "en_US", whole: true, expected: 0.03 },
            { tag: "lakh groups", text: "1,50,000", locale: "en_IN", whole: true, expected: 150000 },
            { tag: "groups the locale does not write", text: "150,000", locale: "en_IN", whole: true, expected: NaN },
            { tag: "short group before the decimals", text: "1.43,5", expected: NaN },
            { tag: "long first group", text: "1234,567.8", expected: NaN },
            { tag: "blank before short group", text: "12 5", expected: NaN },
            { tag: "trailing point", text: "5.", expected: 5 },
            { tag: "leading point", text: ".5", expected: 0.5 },
            { tag: "surrounding blanks", text: "  42  ", expected: 42 },
            { tag: "letter", text: "12a", expected: NaN },
            { tag: "unit", text: "12 V", expected: NaN },
            { tag: "exponent", text: "1e3", expected: NaN },
            { tag: "empty", text: "", expected: NaN },
            { tag: "sign only", text: "-", expected: NaN },
            { tag: "point only", text: ".", expected: NaN }
        ]
    }

    function test_stringToFloat(data) {
        var result = Utils.stringToFloat(data.text, data.locale ? Qt.locale(data.locale) : undefined, data.whole)
        if (isNaN(data.expected))
            verify(isNaN(result), "got " + result)
        else
            compare(result, data.expected)
    }

    function test_numberTextsIgnoreTheLocale() {
        // The second run has a German locale, whose own texts would read
        // "2.345,5"; the library's texts are the same in every run.
        console.log("locale", Qt.locale().name, "decimal point", Qt.locale().decimalPoint)
        compare(Utils.scaleValueToText(2345.5, "W"), "2346W")
        compare(Utils.scaleValueToText(5.25, "V", 0.01), "5.25V")
        compare(Utils.scaleEnergyUnitFromKwh(1234.5), "1234.50kWh")
        compare(Utils.stringToFloat("1234.5"), 1234.5)
    }

    function test_removeUnitFromString_data() {
        return [
            { tag: "unit with blank", text: "12.5 V", unit: "V", expected: "12.5 " },
            { tag: "unit joined", text: " 12.5V ", unit: "V", expected: "12.5" },
            { tag: "unit twice", text: "5V V", unit: "V", expected: "5V " },
            { tag: "other unit", text: "12.5 A", unit: "V", expected: "12.5 A" },
            { tag: "empty unit", text: " 12.5 ", unit: "", expected: "12.5" },
            { tag: "long unit", text: "3 kWh", unit: "kWh", expected: "3 " }
        ]
    }

    function test_removeUnitFromString(data) {
        compare(Utils.removeUnitFromString(data.text, data.unit), data.expected)
    }

    // -- Scaling with unit prefixes ----------------------------------------

    function test_scaleValueUnit_data() {
        return [
            { tag: "undefined", val: undefined, unit: "W", text: "--", unitOut: "W" },
            { tag: "null", val: null, unit: "W", text: "--", unitOut: "W" },
            { tag: "NaN", val: NaN, unit: "W", text: "--", unitOut: "W" },
            { tag: "base unit 4 digits", val: 2345, unit: "W", text: "2345W", value: "2345", unitOut: "W" },
            { tag: "kilo one decimal", val: 12345, unit: "W", text: "12.3kW", value: "12.3", unitOut: "kW" },
            { tag: "kilo 4 digits", val: 2345000, unit: "W", text: "2345kW", unitOut: "kW" },
            { tag: "mega", val: 234567890, unit: "W", text: "235MW", unitOut: "MW" },
            { tag: "mega one decimal", val: 12345678, unit: "Wh", text: "12.3MWh", unitOut: "MWh" },
            { tag: "giga", val: 123e9, unit: "Wh", text: "123GWh", unitOut: "GWh" },
            { tag: "giga one decimal", val: 12.5e9, unit: "W", text: "12.5GW", unitOut: "GW" },
            { tag: "hundreds", val: 345.6, unit: "W", text: "346W", unitOut: "W" },
            { tag: "tens at resolution 1", val: 12.3, unit: "W", text: "12W", unitOut: "W" },
            { tag: "tens at resolution 0.1", val: 12.34, unit: "W", lower: 0.1, text: "12.3W", unitOut: "W" },
            { tag: "below resolution", val: 0.5, unit: "W", text: "0W", unitOut: "W" },
            { tag: "negative below resolution", val: -0.4, unit: "W", text: "0W", unitOut: "W" },
            { tag: "milli", val: 0.5, unit: "W", lower: 0.001, text: "500mW", value: "500", unitOut: "mW" },
            { tag: "negative two decimals", val: -5.5, unit: "V", lower: 0.01, text: "-5.50V", unitOut: "V" },
            { tag: "no row applies", val: 0.5, unit: "V", lower: 0.01, text: "1V", unitOut: "V" },
            { tag: "tie away from zero", val: 2.5, unit: "A", lower: 1, text: "3A", unitOut: "A" },
            { tag: "resolution of one step keeps decimals", val: 12345, unit: "W", lower: 100, text: "12.3kW", unitOut: "kW" },
            { tag: "coarser resolution drops decimals", val: 12345, unit: "W", lower: 500, text: "12kW", unitOut: "kW" },
            { tag: "negative kilo", val: -12345, unit: "W", text: "-12.3kW", unitOut: "kW" },
            { tag: "irradiance", val: 850, unit: "W/m2", text: "850W/m2", unitOut: "W/m2" }
        ]
    }

    function test_scaleValueUnit(data) {
        var result = Utils.scaleValueUnit(data.val, data.unit, data.lower)
        compare(result.text, data.text)
        compare(result.unit, data.unitOut)
        if (data.value !== undefined)
            compare(result.value, data.value)
        if (data.text === "--")
            verify(isNaN(result.value))
        else
            compare(typeof result.value, "string")
        compare(Utils.scaleValueToText(data.val, data.unit, data.lower), data.text)
    }

    function test_scaleOhms_data() {
        return [
            { tag: "absent", val: undefined, expected: "--" },
            { tag: "ohms", val: 12.34, expected: "12.3\u03A9" },
            { tag: "kilo negative", val: -2500, expected: "2.5k\u03A9" },
            { tag: "kilo edge", val: 1000, expected: "1.0k\u03A9" },
            { tag: "mega", val: 4500000, expected: "4.5M\u03A9" },
            { tag: "zero", val: 0, expected: "0.0\u03A9" }
        ]
    }

    function test_scaleOhms(data) {
        compare(Utils.scaleOhms(data.val), data.expected)
    }

    function test_scaleEnergyAndCharge_data() {
        return [
            { tag: "energy absent", fn: "scaleEnergyUnitFromKwh", val: undefined, expected: "0Wh" },
            { tag: "energy null", fn: "scaleEnergyUnitFromKwh", val: null, expected: "0Wh" },
            { tag: "energy 0.25", fn: "scaleEnergyUnitFromKwh", val: 0.25, expected: "250Wh" },
            { tag: "energy 0.999", fn: "scaleEnergyUnitFromKwh", val: 0.999, expected: "999Wh" },
            { tag: "energy 1", fn: "scaleEnergyUnitFromKwh", val: 1, expected: "1.00kWh" },
            { tag: "energy 12.5", fn: "scaleEnergyUnitFromKwh", val: 12.5, expected: "12.50kWh" },
            { tag: "energy negative", fn: "scaleEnergyUnitFromKwh", val: -2.5, expected: "-2500Wh" },
            { tag: "energy tiny negative", fn: "scaleEnergyUnitFromKwh", val: -0.0001, expected: "0Wh" },
            { tag: "charge absent", fn: "scaleChargeUnitFromAh", val: undefined, expected: "0Ah" },
            { tag: "charge 250", fn: "scaleChargeUnitFromAh", val: 250, expected: "250.0Ah" },
            { tag: "charge 999.96", fn: "scaleChargeUnitFromAh", val: 999.96, expected: "1000.0Ah" },
            { tag: "charge 1000", fn: "scaleChargeUnitFromAh", val: 1000, expected: "1kAh" },
            { tag: "charge 1500", fn: "scaleChargeUnitFromAh", val: 1500, expected: "2kAh" }
        ]
    }

    function test_scaleEnergyAndCharge(data) {
        compare(Utils[data.fn](data.val), data.expected)
    }

    // -- Temperatures --------------------------------------------------------

    function test_temperatures_data() {
        return [
            { tag: "kelvin", fn: "kelvinToCelsius", t: 273.15, expected: 0 },
            { tag: "kelvin 300", fn: "kelvinToCelsius", t: 300, expected: 26.85 },
            { tag: "c to f", fn: "celsiusToFahrenheit", t: 100, expected: 212 },
            { tag: "c to f negative", fn: "celsiusToFahrenheit", t: -40, expected: -40 },
            { tag: "c to f relative", fn: "celsiusToFahrenheitRelative", t: 10, expected: 18 },
            { tag: "f to c", fn: "fahrenheitToCelsius", t: 212, expected: 100 },
            { tag: "f to c 0", fn: "fahrenheitToCelsius", t: 0, expected: -17.7777777778 },
            { tag: "f to c relative", fn: "fahrenheitToCelsiusRelative", t: 18, expected: 10 }
        ]
    }

    function test_temperatures(data) {
        fuzzyCompare(Utils[data.fn](data.t), data.expected, 1e-9)
    }

    function test_temperatureScalers() {
        compare(Utils.celsiusToFahrenheitScaler(), 1.8)
        fuzzyCompare(Utils.fahrenheitToCelsiusScaler() * 1.8, 1, 1e-12)
        // A round trip through both conversions lands where it started.
        fuzzyCompare(Utils.fahrenheitToCelsius(Utils.celsiusToFahrenheit(23.4)), 23.4, 1e-9)
    }

    // -- Small numeric functions -----------------------------------------

    function test_between_data() {
        return [
            { tag: "inside", x: 5, expected: true },
            { tag: "lower end", x: 1, expected: true },
            { tag: "upper end", x: 10, expected: true },
            { tag: "below", x: 0.99, expected: false },
            { tag: "above", x: 10.01, expected: false }
        ]
    }

    function test_between(data) {
        compare(Utils.between(data.x, 1, 10), data.expected)
    }

    function test_matchSign_data() {
        return [
            { tag: "positive reference", value: -3, reference: 2, expected: 3 },
            { tag: "negative reference", value: 3, reference: -0.1, expected: -3 },
            { tag: "zero reference", value: -3, reference: 0, expected: 3 },
            { tag: "text reference counts as 0", value: -3, reference: "-5", expected: 3 },
            { tag: "undefined reference", value: -3, reference: undefined, expected: 3 },
            { tag: "NaN value", value: NaN, reference: 5, expected: 0 },
            { tag: "text value", value: "7", reference: 5, expected: 0 }
        ]
    }

    function test_matchSign(data) {
        var result = Utils.matchSign(data.value, data.reference)
        compare(typeof result, "number")
        compare(result, data.expected)
    }

    function test_roundToPrecision_data() {
        return [
            { tag: "pi to 0.01", val: 3.14159, precision: 0.01, expected: 3.14 },
            { tag: "cut not rounded", val: 2.999, precision: 0.01, expected: 2.99 },
            { tag: "negative", val: -3.14159, precision: 0.01, expected: -3.14 },
            { tag: "whole number", val: 5, precision: 0.1, expected: 5 },
            { tag: "rest within precision", val: 7.05, precision: 0.1, expected: 7 },
            { tag: "coarse", val: 12.75, precision: 1, expected: 12 }
        ]
    }

    function test_roundToPrecision(data) {
        fuzzyCompare(Utils.roundToPrecision(data.val, data.precision), data.expected, 1e-12)
    }

    function test_closestValue_data() {
        return [
            { tag: "tie takes the first", value: 5, options: [1, 4, 6], expected: 4 },
            { tag: "tie order reversed", value: 5, options: [6, 4, 1], expected: 6 },
            { tag: "exact", value: 4, options: [1, 4, 6], expected: 4 },
            { tag: "below all", value: -10, options: [1, 4, 6], expected: 1 },
            { tag: "above all", value: 100, options: [1, 4, 6], expected: 6 },
            { tag: "single", value: 3, options: [9], expected: 9 }
        ]
    }

    function test_closestValue(data) {
        compare(Utils.closestValue(data.value, data.options), data.expected)
    }

    function test_closestValue_emptyListThrows() {
        var thrown = false
        try {
            Utils.closestValue(1, [])
        } catch (e) {
            thrown = true
        }
        verify(thrown)
    }

    function test_checkHysteresis_data() {
        return [
            { tag: "rising past high", newValue: 11, oldValue: 9, expected: 1 },
            { tag: "rising below high", newValue: 10, oldValue: 9, expected: 0 },
            { tag: "falling past low", newValue: 4, oldValue: 6, expected: 1 },
            { tag: "falling above low", newValue: 5, oldValue: 6, expected: 0 },
            { tag: "high but falling", newValue: 12, oldValue: 13, expected: 0 },
            { tag: "unchanged", newValue: 20, oldValue: 20, expected: 0 }
        ]
    }

    function test_checkHysteresis(data) {
        compare(Utils.checkHysteresis(data.newValue, data.oldValue, 5, 10), data.expected)
    }

    function test_pad_data() {
        return [
            { tag: "short", number: 7, length: 3, expected: "007" },
            { tag: "long enough", number: 1234, length: 2, expected: "1234" },
            { tag: "fraction dropped", number: 12.7, length: 3, expected: "012" },
            { tag: "negative", number: -5, length: 3, expected: "0-5" },
            { tag: "text number", number: "42", length: 4, expected: "0042" },
            { tag: "not a number", number: "x", length: 2, expected: "NaN" }
        ]
    }

    function test_pad(data) {
        compare(Utils.pad(data.number, data.length), data.expected)
    }

    // -- Bit flags -------------------------------------------------------------

    function test_hasFlag_data() {
        return [
            { tag: "-1 bit 31", value: -1, bit: 31, expected: true },
            { tag: "0 bit 0", value: 0, bit: 0, expected: false },
            { tag: "8 bit 3", value: 8, bit: 3, expected: true },
            { tag: "8 bit 2", value: 8, bit: 2, expected: false },
            { tag: "8 bit 32", value: 8, bit: 32, expected: false },
            { tag: "1 bit -1", value: 1, bit: -1, expected: false },
            { tag: "undefined", value: undefined, bit: 0, expected: false },
            { tag: "null", value: null, bit: 0, expected: false },
            { tag: "NaN", value: NaN, bit: 0, expected: false },
            { tag: "non-numeric text", value: "abc", bit: 0, expected: false },
            { tag: "numeric text", value: "5", bit: 2, expected: true },
            { tag: "fraction dropped", value: 1.9, bit: 0, expected: true },
            { tag: "modulo 2^32", value: 4294967296 + 2, bit: 1, expected: true },
            { tag: "bit 31 of 0x80000000", value: 0x80000000, bit: 31, expected: true }
        ]
    }

    function test_hasFlag(data) {
        compare(Utils.hasFlag(data.value, data.bit), data.expected)
    }

    function test_hasFlagExtended_data() {
        return [
            { tag: "2^40 bit 40", value: Math.pow(2, 40), bit: 40, expected: true },
            { tag: "2^40 bit 39", value: Math.pow(2, 40), bit: 39, expected: false },
            { tag: "2^52 + 1 bit 52", value: Math.pow(2, 52) + 1, bit: 52, expected: true },
            { tag: "2^52 + 1 bit 0", value: Math.pow(2, 52) + 1, bit: 0, expected: true },
            { tag: "max safe bit 52", value: Number.MAX_SAFE_INTEGER, bit: 52, expected: true },
            { tag: "5 bit 1", value: 5, bit: 1, expected: false },
            { tag: "-1 bit 31", value: -1, bit: 31, expected: true },
            { tag: "-2 bit 0", value: -2, bit: 0, expected: false },
            { tag: "-1 bit 40", value: -1, bit: 40, expected: false },
            { tag: "fraction", value: 1.5, bit: 0, expected: false },
            { tag: "beyond safe", value: Math.pow(2, 53), bit: 53, expected: false },
            { tag: "bit 53", value: 1, bit: 53, expected: false },
            { tag: "negative bit", value: 1, bit: -1, expected: false },
            { tag: "text", value: "1", bit: 0, expected: false },
            { tag: "undefined", value: undefined, bit: 0, expected: false }
        ]
    }

    function test_hasFlagExtended(data) {
        compare(Utils.hasFlagExtended(data.value, data.bit), data.expected)
    }

    function test_getKxBusAvailableDevices_data() {
        return [
            { tag: "mask with bit 31", mask: 0x80000105, expected: [0, 2, 8, 31] },
            { tag: "negative mask", mask: -1, expected: Array.from({ length: 32 }, function (v, i) { return i }) },
            { tag: "empty mask", mask: 0, expected: [] },
            { tag: "absent", mask: undefined, expected: [] }
        ]
    }

    function test_getKxBusAvailableDevices(data) {
        compare(Utils.getKxBusAvailableDevices(data.mask), data.expected)
    }

    // -- Lists and text checks ---------------------------------------------

    function test_hasCommonElement_data() {
        return [
            { tag: "common", a: [1, 2, 3], b: [5, 3], expected: true },
            { tag: "none", a: [1, 2, 3], b: [4, 5], expected: false },
            { tag: "strict", a: [1], b: ["1"], expected: false },
            { tag: "NaN equals NaN", a: [NaN], b: [0, NaN], expected: true },
            { tag: "single value", a: 2, b: [1, 2], expected: true },
            { tag: "two single values", a: "x", b: "x", expected: true },
            { tag: "empty list", a: [], b: [1], expected: false }
        ]
    }

    function test_hasCommonElement(data) {
        compare(Utils.hasCommonElement(data.a, data.b), data.expected)
    }

    function test_countUniqueItems_data() {
        return [
            { tag: "duplicates", list: [1, 2, 2, 3, 1], expected: 3 },
            { tag: "strict", list: [1, "1"], expected: 2 },
            { tag: "NaN once", list: [NaN, NaN, 1], expected: 2 },
            { tag: "zero and minus zero", list: [0, -0], expected: 1 },
            { tag: "empty", list: [], expected: 0 }
        ]
    }

    function test_countUniqueItems(data) {
        compare(Utils.countUniqueItems(data.list), data.expected)
    }

    function test_checkArrayMatch_data() {
        return [
            { tag: "same elements other order", a: [3, 1, 2], b: [2, 3, 1], expected: true, sortedA: [1, 2, 3] },
            { tag: "text order", a: [10, 9, 1], b: [1, 10, 9], expected: true, sortedA: [1, 10, 9] },
            { tag: "different", a: [1, 2], b: [1, 3], expected: false, sortedA: [1, 2] },
            { tag: "strict equality", a: [1, 2], b: ["1", 2], expected: false },
            { tag: "length differs", a: [1, 2], b: [1], expected: false },
            { tag: "not a list", a: 1, b: [1], expected: false },
            { tag: "both empty", a: [], b: [], expected: true }
        ]
    }

    function test_checkArrayMatch(data) {
        var a = data.a
        compare(Utils.checkArrayMatch(a, data.b), data.expected)
        // Callers see their own lists sorted afterwards.
        if (data.sortedA !== undefined)
            compare(a, data.sortedA)
    }

    ListModel {
        id: listModel
        ListElement { text: "stale" }
    }

    function test_makeList() {
        Utils.makeList([{ text: "a", value: 1 }, { text: "b", value: 2 }], listModel)
        compare(listModel.count, 2)
        compare(listModel.get(0).text, "a")
        compare(listModel.get(1).value, 2)
        Utils.makeList([], listModel)
        compare(listModel.count, 0)
    }

    function test_checkTextFormat_data() {
        return [
            { tag: "empty hex", input: "", type: "hex", expected: true },
            { tag: "hex upper-case type", input: "12ab", type: "HEX", expected: true },
            { tag: "hex capitals", input: "C0FFEE", type: "hex", expected: true },
            { tag: "not hex", input: "12g", type: "hex", expected: false },
            { tag: "float", input: "-12.5", type: "float", expected: true },
            { tag: "float without leading digits", input: ".5", type: "float", expected: true },
            { tag: "float with letter", input: "1a5", type: "float", expected: false },
            { tag: "float trailing point", input: "5.", type: "float", expected: false },
            { tag: "number", input: "0123", type: "number", expected: true },
            { tag: "number with sign", input: "-1", type: "number", expected: false },
            { tag: "ascii", input: "Abc123", type: "asciiAlphabet", expected: true },
            { tag: "ascii with blank", input: "Abc 123", type: "asciialphabet", expected: false },
            { tag: "ascii accented", input: "\u00e9", type: "asciialphabet", expected: false },
            { tag: "unknown type", input: "abc1", type: "whatever", expected: true },
            { tag: "unknown type symbol", input: "abc!", type: "whatever", expected: false },
            { tag: "number input", input: 42, type: "number", expected: true }
        ]
    }

    function test_checkTextFormat(data) {
        compare(Utils.checkTextFormat(data.input, data.type), data.expected)
    }

    function test_getRegExPattern() {
        // Each call gives a fresh pattern: no state carries over between users.
        var hex = Utils.getRegExPattern("hex")
        verify(hex.test("f"))
        verify(hex.test("f"))
        verify(!hex.test("g"))
        verify(Utils.getRegExPattern("number").test("7"))
        verify(!Utils.getRegExPattern("number").test("a"))
    }

    // -- Setting ranges: real data items, unbound, so writes stay local -------

    Component {
        id: rowComponent
        QtObject {
            property real realFrom: 0
            property real from: 0
            property real realTo: 100
            property real to: 100
            property ZUdiItem item: ZUdiItem {}
        }
    }

    function test_adjustSettingRange_data() {
        return [
            { tag: "lower: other already below", fn: "adjustSettingRangeToBeLower", other: 48, expected: 48 },
            { tag: "lower: equal", fn: "adjustSettingRangeToBeLower", other: 50, expected: 49 },
            { tag: "lower: other above", fn: "adjustSettingRangeToBeLower", other: 52, expected: 49 },
            { tag: "lower: bound from realFrom", fn: "adjustSettingRangeToBeLower", other: 52, realFrom: 49.5, expected: 49.5 },
            { tag: "lower: bound from from", fn: "adjustSettingRangeToBeLower", other: 52, from: 49.7, expected: 49.7 },
            { tag: "higher: other already above", fn: "adjustSettingRangeToBeHigher", other: 52, expected: 52 },
            { tag: "higher: equal", fn: "adjustSettingRangeToBeHigher", other: 50, expected: 51 },
            { tag: "higher: other below", fn: "adjustSettingRangeToBeHigher", other: 48, expected: 51 },
            { tag: "higher: bound lower than step", fn: "adjustSettingRangeToBeHigher", other: 48, realTo: 50.5, to: 10, expected: 50.5 }
        ]
    }

    function test_adjustSettingRange(data) {
        var row = createTemporaryObject(rowComponent, testCase)
        if (data.realFrom !== undefined)
            row.realFrom = data.realFrom
        if (data.from !== undefined)
            row.from = data.from
        if (data.realTo !== undefined)
            row.realTo = data.realTo
        if (data.to !== undefined)
            row.to = data.to
        row.item.setValue(data.other)
        compare(row.item.value, data.other)
        Utils[data.fn](50, row, 1)
        compare(row.item.value, data.expected)
    }

    // -- Links: the test runner records what would reach the browser ----------

    function init() {
        TestOpenedUrls.clear()
        Utils.appLangCode = ""
    }

    function test_openLinkInBrowser_data() {
        var host = "https://" + Utils.shortLinkHost
        return [
            { tag: "short link", lang: "de", url: host + "/manual", expected: host + "/manual?lang=de" },
            { tag: "short link with query", lang: "de", url: host + "/manual?a=1", expected: host + "/manual?a=1&lang=de" },
            { tag: "short link empty query", lang: "de", url: host + "/manual?", expected: host + "/manual??lang=de" },
            { tag: "other https link", lang: "de", url: "https://example.org/a?b=1", expected: "https://example.org/a?b=1" },
            { tag: "http link", lang: "de", url: "http://example.org/", expected: "http://example.org/" },
            { tag: "scheme in capitals", lang: "de", url: "HTTPS://example.org/", expected: "https://example.org/" }
        ]
    }

    function test_openLinkInBrowser(data) {
        Utils.appLangCode = data.lang
        Utils.openLinkInBrowser(data.url)
        compare(TestOpenedUrls.urls, [data.expected])
    }

    // Following the system, or before the language is known: the system's
    // language, never an empty or "auto" one.
    function test_openLinkInBrowser_systemLanguage_data() {
        return [{ tag: "auto", lang: "auto" }, { tag: "not yet known", lang: "" }]
    }

    function test_openLinkInBrowser_systemLanguage(data) {
        var host = "https://" + Utils.shortLinkHost
        Utils.appLangCode = data.lang
        Utils.openLinkInBrowser(host + "/x")
        compare(TestOpenedUrls.urls.length, 1)
        verify(/^[^?]*\/x(\?lang=[a-z]{2,3})?$/.test(TestOpenedUrls.urls[0]), TestOpenedUrls.urls[0])
    }

    function test_openLinkInBrowser_refusesOtherSchemes_data() {
        return [
            { tag: "file", url: "file:///etc/passwd" },
            { tag: "ftp", url: "ftp://example.org/fw.bin" },
            { tag: "mailto", url: "mailto:support@example.org" },
            { tag: "own scheme", url: "tamselo-connect://qpn-login?token=x" },
            { tag: "no scheme", url: Utils.shortLinkHost + "/manual" },
            { tag: "script", url: "javascript:alert(1)" },
            { tag: "empty", url: "" }
        ]
    }

    function test_openLinkInBrowser_refusesOtherSchemes(data) {
        ignoreWarning(new RegExp("Utils.openLinkInBrowser: refused"))
        Utils.openLinkInBrowser(data.url)
        compare(TestOpenedUrls.urls, [])
    }

    // -- Durations -----------------------------------------------------------

    function test_secondsToString_data() {
        return [
            { tag: "days", secs: 183600, expected: "2d 3h" },
            { tag: "hours", secs: 3660, expected: "1h 1m" },
            { tag: "minutes", secs: 61, expected: "1m 1s" },
            { tag: "fraction dropped", secs: 59.9, expected: "59s" },
            { tag: "zero", secs: 0, expected: "0s" },
            { tag: "null", secs: null, expected: "0s" },
            { tag: "absent", secs: undefined, expected: "--" },
            { tag: "exact day", secs: 86400, expected: "1d 0h" },
            { tag: "exact hour", secs: 3600, expected: "1h 0m" }
        ]
    }

    function test_secondsToString(data) {
        compare(Utils.secondsToString(data.secs), data.expected)
    }

    function test_minutesToString_data() {
        return [
            { tag: "hour and a half", mins: 90, expected: "1h 30m" },
            { tag: "half minute rounds up", mins: 59.5, expected: "60m" },
            { tag: "below a half", mins: 59.4, expected: "59m" },
            { tag: "days", mins: 1500, expected: "1d 1h" },
            { tag: "zero", mins: 0, expected: "0m" },
            { tag: "absent", mins: undefined, expected: "--" }
        ]
    }

    function test_minutesToString(data) {
        compare(Utils.minutesToString(data.mins), data.expected)
    }

    function test_formatDuration_data() {
        return [
            { tag: "one of each", duration: 90061, expected: "01d 01:01:01" },
            { tag: "eleven days", duration: 1000000, expected: "11d 13:46:40" },
            { tag: "hundred days", duration: 100 * 86400, expected: "100d 00:00:00" },
            { tag: "zero", duration: 0, expected: "00d 00:00:00" },
            { tag: "fraction", duration: 61.5, expected: "00d 00:01:01.5" },
            { tag: "fraction above ten", duration: 12.25, expected: "00d 00:00:12.25" },
            { tag: "absent", duration: undefined, expected: "--" },
            { tag: "not a number", duration: "x", expected: "--" }
        ]
    }

    function test_formatDuration(data) {
        compare(Utils.formatDuration(data.duration), data.expected)
    }

    // -- Dates ---------------------------------------------------------------

    function test_minutesSinceMidnight() {
        var before = new Date()
        var minutes = Utils.minutesSinceMidnight()
        var after = new Date()
        var low = before.getHours() * 60 + before.getMinutes()
        var high = after.getHours() * 60 + after.getMinutes() + 1
        // Across midnight the low end is from the day before.
        if (high < low)
            low = 0
        verify(minutes >= low && minutes <= high, minutes + " not in " + low + ".." + high)
        verify(minutes >= 0 && minutes <= 1440)
    }

    function test_timestampSecondsAtNDaysAgo() {
        var now = new Date()
        var startUtc = Utils.timestampSecondsAtNDaysAgo(0, false, true)
        var endUtc = Utils.timestampSecondsAtNDaysAgo(0, true, true)
        if (new Date().getUTCDate() !== now.getUTCDate())
            skip("the UTC day changed during the test")

        // UTC: midnight and one second before the next midnight of today's UTC date.
        compare(startUtc % 86400, 0)
        compare(endUtc - startUtc, 86399)
        verify(startUtc * 1000 <= now.getTime() && now.getTime() < (startUtc + 86400) * 1000)
        compare(Utils.timestampSecondsAtNDaysAgo(7, false, true), startUtc - 7 * 86400)
        compare(Utils.timestampSecondsAtNDaysAgo(0), Utils.timestampSecondsAtNDaysAgo(0, false, false))

        // Local: the same calendar date (today's UTC date), at local midnight
        // and 23:59:59, which need not contain the present moment.
        var startLocal = new Date(Utils.timestampSecondsAtNDaysAgo(0, false, false) * 1000)
        compare(startLocal.getFullYear(), now.getUTCFullYear())
        compare(startLocal.getMonth(), now.getUTCMonth())
        compare(startLocal.getDate(), now.getUTCDate())
        compare(startLocal.getHours(), 0)
        compare(startLocal.getMinutes(), 0)
        var endLocal = new Date(Utils.timestampSecondsAtNDaysAgo(0, true, false) * 1000)
        compare(endLocal.getDate(), now.getUTCDate())
        compare(endLocal.getHours(), 23)
        compare(endLocal.getSeconds(), 59)
        compare(Utils.timestampSecondsAtNDaysAgo(2, false, false), startLocal.getTime() / 1000 - 2 * 86400)
    }

    function test_todayAndInvalidDate() {
        var before = Date.now()
        var today = Utils.getTodayDate()
        verify(today.getTime() >= before && today.getTime() <= Date.now())

        var marker = Utils.getInvalidDate()
        compare(marker.getFullYear(), 1969)
        compare(marker.getMonth(), 0)
        compare(marker.getDate(), 1)
        compare(marker.getHours(), 0)
        compare(marker.getMinutes(), 0)
    }

    function test_isValidDate_data() {
        return [
            { tag: "marker", date: new Date(1969, 0, 1, 0, 0, 0), expected: false },
            { tag: "a second after the marker", date: new Date(1969, 0, 1, 0, 0, 1), expected: true },
            { tag: "before the marker", date: new Date(1968, 11, 31), expected: false },
            { tag: "epoch", date: new Date(0), expected: true },
            { tag: "1 January 1970 local", date: new Date(1970, 0, 1), expected: true },
            { tag: "invalid date", date: new Date(NaN), expected: false },
            { tag: "today", date: new Date(), expected: true },
            { tag: "undefined", date: undefined, expected: false }
        ]
    }

    function test_isValidDate(data) {
        compare(Utils.isValidDate(data.date), data.expected)
    }

    function test_isSameDate_data() {
        return [
            { tag: "same UTC day", a: new Date(Date.UTC(2024, 2, 5, 0, 10)), b: new Date(Date.UTC(2024, 2, 5, 23, 50)), expected: 1 },
            { tag: "next UTC day", a: new Date(Date.UTC(2024, 2, 5, 23, 59)), b: new Date(Date.UTC(2024, 2, 6, 0, 1)), expected: 0 },
            { tag: "other month", a: new Date(Date.UTC(2024, 2, 5)), b: new Date(Date.UTC(2024, 3, 5)), expected: 0 },
            { tag: "other year", a: new Date(Date.UTC(2024, 2, 5)), b: new Date(Date.UTC(2023, 2, 5)), expected: 0 },
            { tag: "marker twice", a: new Date(1969, 0, 1), b: new Date(1969, 0, 1), expected: 0 },
            { tag: "invalid dates", a: new Date(NaN), b: new Date(NaN), expected: 0 }
        ]
    }

    function test_isSameDate(data) {
        compare(Utils.isSameDate(data.a, data.b), data.expected)
    }

    function test_isSameDate_comparesUtcDays() {
        // The first and the last minute of one local day fall on different
        // UTC days in every zone with an offset.
        var first = new Date(2024, 6, 15, 0, 0)
        var last = new Date(2024, 6, 15, 23, 59)
        if (first.getTimezoneOffset() === 0)
            skip("the local day is the UTC day in this zone")
        compare(Utils.isSameDate(first, last), 0)
    }

    function test_formatDate_data() {
        var march5 = new Date(2024, 2, 5, 14, 7, 9)
        return [
            { tag: "default", date: march5, format: undefined, expected: "2024-03-05 14:07:09" },
            { tag: "date only", date: march5, format: "yyyy-MM-dd", expected: "2024-03-05" },
            { tag: "day and short month", date: march5, format: "d MMM", expected: "5 Mar" },
            { tag: "with year", date: march5, format: "d MMM yyyy", expected: "5 Mar 2024" },
            { tag: "hours and minutes", date: march5, format: "yyyy-MMM-dd hh:mm", expected: "2024-Mar-05 14:07" },
            { tag: "long month", date: march5, format: "MMMM d", expected: "March 5" },
            { tag: "single month digit", date: march5, format: "M/d", expected: "3/5" },
            { tag: "joined tokens untouched", date: march5, format: "yyyyMMdd", expected: "yyyyMMdd" },
            { tag: "only the first occurrence", date: march5, format: "dd dd", expected: "05 dd" },
            { tag: "underscore joins", date: march5, format: "yyyy_MM", expected: "yyyy_MM" },
            { tag: "accented letter joins", date: march5, format: "\u00e9dd", expected: "\u00e9dd" },
            { tag: "December", date: new Date(2023, 11, 31, 23, 59, 58), format: "d MMMM yyyy hh:mm:ss", expected: "31 December 2023 23:59:58" },
            { tag: "morning padded", date: new Date(2024, 0, 9, 3, 4, 5), format: undefined, expected: "2024-01-09 03:04:05" }
        ]
    }

    function test_formatDate(data) {
        compare(Utils.formatDate(data.date, data.format), data.expected)
    }

    function test_formatDate_utc() {
        var moment = new Date(Date.UTC(2024, 10, 2, 8, 9, 10))
        compare(Utils.formatDate(moment, "yyyy-MM-dd hh:mm:ss", true), "2024-11-02 08:09:10")
        compare(Utils.formatDate(moment, undefined, true), "2024-11-02 08:09:10")

        // 00:30 local on 1 April: the UTC date is the day before wherever the
        // zone is more than half an hour east of UTC.
        var april1 = new Date(2024, 3, 1, 0, 30)
        compare(Utils.formatDate(april1, "d MMM"), "1 Apr")
        compare(Utils.formatDate(april1, "d MMM", true), april1.getTimezoneOffset() < -30 ? "31 Mar" : "1 Apr")
    }

    // -- Firmware versions -------------------------------------------------

    function test_firmwareVersion_data() {
        return [
            { tag: "0x00000A", version: 0x00000A, def: "v0.0A", orlin: "v0.0A" },
            { tag: "0x0000A0", version: 0x0000A0, def: "v0.A0", orlin: "v0.A0" },
            { tag: "0x000A00", version: 0x000A00, def: "vA.00", orlin: "vA.00" },
            { tag: "0x00A000", version: 0x00A000, def: "vA0.00", orlin: "vA0.00" },
            { tag: "0x0A0000", version: 0x0A0000, def: "vA.00", orlin: "vA.00" },
            { tag: "0x012300", version: 0x012300, def: "v1.23", orlin: "v1.23" },
            { tag: "0x0123FF", version: 0x0123FF, def: "v1.23", orlin: "v1.23" },
            { tag: "0x012305", version: 0x012305, def: "v1.23-beta-05", orlin: "v1.23~05" },
            { tag: "0xA00BC0", version: 0xA00BC0, def: "vA0.0B-beta-C0", orlin: "vA0.0B~C0" },
            { tag: "0x0000FF", version: 0x0000FF, def: "v0.FF", orlin: "v0.FF" },
            { tag: "0x01020304", version: 0x01020304, def: "v1.02.03-beta-04", orlin: "v1.02.03~04" },
            { tag: "zero", version: 0, def: "v0.00", orlin: "v0.00" },
            { tag: "0x100", version: 0x100, def: "v1.00", orlin: "v1.00" },
            { tag: "0x10000", version: 0x10000, def: "v1.00", orlin: "v1.00" },
            { tag: "no version", version: 0xFFFFFF, def: "", orlin: "" },
            { tag: "undefined", version: undefined, def: "", orlin: "" },
            { tag: "null", version: null, def: "", orlin: "" }
        ]
    }

    function test_firmwareVersion(data) {
        compare(Utils.firmwareVersion(data.version), data.def)
        compare(Utils.firmwareVersion(data.version, "kxdirect"), data.def)
        compare(Utils.firmwareVersion(data.version, "something else"), data.def)
        compare(Utils.firmwareVersion(data.version, "orlin"), data.orlin)
    }

    function test_firmwareVersion_kxbus() {
        compare(Utils.firmwareVersion(0x415, "kxbus"), "v415")
        compare(Utils.firmwareVersion(0x0123FF, "kxbus"), "v123FF")
        compare(Utils.firmwareVersion(0xFFFFFF, "kxbus"), "")
    }

    function test_isBetaFirmwareVersion_data() {
        return [
            { tag: "beta", version: 0x012305, format: undefined, expected: true },
            { tag: "letter major", version: 0x000A00, format: undefined, expected: true },
            { tag: "release", version: 0x0123FF, format: undefined, expected: false },
            { tag: "release two bytes", version: 0x0123, format: undefined, expected: false },
            { tag: "no version", version: 0xFFFFFF, format: undefined, expected: false },
            { tag: "absent", version: undefined, format: undefined, expected: false },
            { tag: "gateway tilde", version: 0x012305, format: "orlin", expected: false }
        ]
    }

    function test_isBetaFirmwareVersion(data) {
        compare(Utils.isBetaFirmwareVersion(data.version, data.format), data.expected)
    }

    function test_getIntFwVersionFromFloatString_data() {
        return [
            { tag: "release", text: "v1.23", three: undefined, expected: 0x123FF },
            { tag: "one decimal", text: "1.2", three: true, expected: 0x120FF },
            { tag: "beta", text: "v1.23-beta12", three: undefined, expected: 0x1230C },
            { tag: "beta without number", text: "v1.23-beta", three: undefined, expected: 0x12300 },
            { tag: "two bytes", text: "v2.05", three: false, expected: 0x205 },
            { tag: "two digit major", text: "v10.01", three: true, expected: 0x1001FF },
            { tag: "decimal comma", text: "v1,23", three: true, expected: 0x123FF },
            { tag: "empty", text: "", three: true, expected: 0 },
            { tag: "absent", text: undefined, three: true, expected: 0 }
        ]
    }

    function test_getIntFwVersionFromFloatString(data) {
        compare(Utils.getIntFwVersionFromFloatString(data.text, data.three), data.expected)
    }

    // -- Files ---------------------------------------------------------------

    function test_fixFilePath_data() {
        return [
            { tag: "file URL", path: "file:///home/u/A.DUP", expected: "/home/u/A.DUP" },
            { tag: "drive path", path: "file:///C:/fw/a.xup", expected: "C:/fw/a.xup" },
            { tag: "resource URL", path: "file::/firmware/a.dup", expected: ":/firmware/a.dup" },
            { tag: "plain path", path: "/tmp/a.vff", expected: "/tmp/a.vff" },
            { tag: "escaped URL", path: "file:///tmp/a%20%232%20100%25.dup", expected: "/tmp/a #2 100%.dup" },
            { tag: "plain path keeps its percent", path: "/tmp/100%25.dup", expected: "/tmp/100%25.dup" },
            { tag: "only the first prefix", path: "file:///tmp/file:///x", expected: "/tmp/file:///x" },
            { tag: "URL value", path: Qt.resolvedUrl("file:///opt/b.bup"), expected: "/opt/b.bup" }
        ]
    }

    function test_fixFilePath(data) {
        compare(Utils.fixFilePath(data.path), data.expected)
    }

    function test_getFileExtension_data() {
        return [
            { tag: "dup", path: "/home/u/a.dup", expected: "dup" },
            { tag: "case kept", path: "/home/u/A.DUP", expected: "DUP" },
            { tag: "ends in dot", path: "/home/u/a.", expected: "" },
            { tag: "ends in slash", path: "/home/u/", expected: "" },
            { tag: "last run only", path: "a.tar.gz", expected: "gz" },
            { tag: "all letters", path: "abc", expected: "bc" },
            { tag: "digits", path: "fw.v2", expected: "v2" }
        ]
    }

    function test_getFileExtension(data) {
        compare(Utils.getFileExtension(data.path), data.expected)
    }

    // Stand-ins with the one member the library calls; they record the path.
    QtObject {
        id: xupFinder
        property string lastPath
        function firmwareInfo(path) { lastPath = path; return { "fileName": path, "kind": "xup" } }
    }
    QtObject {
        id: dupFinder
        property string lastPath
        function firmwareInfo(path) { lastPath = path; return { "fileName": path, "kind": "dup" } }
    }
    QtObject {
        id: evcsFinder
        property string lastPath
        function firmwareInfo(path) { lastPath = path; return { "fileName": path, "kind": "evcsup" } }
    }

    function test_getFirmwareInfo_data() {
        return [
            { tag: "upper-case extension", path: "file:///home/u/A.DUP", finder: "dup", expected: "/home/u/A.DUP" },
            { tag: "drive path", path: "file:///C:/fw/a.xup", finder: "xup", expected: "C:/fw/a.xup" },
            { tag: "long extension", path: "/srv/station.evcsup", finder: "evcsup", expected: "/srv/station.evcsup" },
            { tag: "no finder", path: "file:///home/u/a.hex", finder: "", expected: "" },
            { tag: "extension inside the name", path: "/home/u/a.dup.txt", finder: "", expected: "" }
        ]
    }

    function test_getFirmwareInfo(data) {
        var finders = { "xup": xupFinder, "dup": dupFinder, "evcsup": evcsFinder }
        for (var key in finders)
            finders[key].lastPath = ""
        var updaters = [
            { extension: ".xup", updater: xupFinder },
            { extension: ".dup", updater: dupFinder },
            { extension: ".evcsup", updater: evcsFinder }
        ]
        var info = Utils.getFirmwareInfo(data.path, updaters)
        if (data.finder === "") {
            compare(info, "")
            return
        }
        compare(info.kind, data.finder)
        compare(info.fileName, data.expected)
        for (key in finders)
            compare(finders[key].lastPath, key === data.finder ? data.expected : "")
    }

    // -- Byte arrays ---------------------------------------------------------

    function test_getRandomByteArray() {
        var key = Utils.getRandomByteArray(16)
        verify(key instanceof ArrayBuffer)
        compare(key.byteLength, 16)
        compare(Utils.getRandomByteArray(2).byteLength, 2)
        compare(Utils.getRandomByteArray(0).byteLength, 0)
        verify(Utils.fromByteArrayToHexString(key) !== Utils.fromByteArrayToHexString(Utils.getRandomByteArray(16)))

        // 255 never occurs (it would read as "not set"); with this many draws
        // every other value turns up, both ends included.
        var counts = new Array(256).fill(0)
        var many = new Uint8Array(Utils.getRandomByteArray(25500))
        for (var i = 0; i < many.length; ++i)
            counts[many[i]]++
        compare(counts[255], 0)
        verify(counts[0] > 0)
        verify(counts[254] > 0)
        for (var v = 0; v < 255; ++v)
            verify(counts[v] > 0 && counts[v] < 300, "value " + v + " drawn " + counts[v] + " times")
    }

    function test_invalidateByteArray() {
        var unset = Utils.invalidateByteArray(16)
        verify(unset instanceof ArrayBuffer)
        compare(bytes(unset), new Array(16).fill(255))
        verify(!Utils.isValidByteArray(unset))
        compare(Utils.invalidateByteArray(0).byteLength, 0)
    }

    function test_isValidByteArray_data() {
        return [
            { tag: "two 0xFF", a: [0xFF, 0xFF], expected: false },
            { tag: "0xFF and 0xFE", a: [0xFF, 0xFE], expected: true },
            { tag: "zeros", a: [0, 0], expected: true },
            { tag: "empty", a: [], expected: false },
            { tag: "null", a: null, expected: false },
            { tag: "absent", a: undefined, expected: false },
            { tag: "minus one is 0xFF", a: [-1], expected: false },
            { tag: "buffer", a: new Uint8Array([0xFF, 1]).buffer, expected: true },
            { tag: "typed array", a: new Uint8Array([0xFF]), expected: false },
            // How an empty byte array of the back end reaches the pages.
            { tag: "empty from the back end", a: RandomBytes.generate(0), expected: false }
        ]
    }

    function test_isValidByteArray(data) {
        compare(Utils.isValidByteArray(data.a), data.expected)
    }

    // Offered passwords: eight decimal digits, every digit possible in every
    // place (200 draws miss one with a chance below 1e-7).
    function test_randomDigits() {
        compare(RandomBytes.digits(0), "")
        var seen = {}
        for (var i = 0; i < 200; ++i) {
            var text = RandomBytes.digits(8)
            verify(/^[0-9]{8}$/.test(text), text)
            for (var p = 0; p < 8; ++p)
                seen[p + ":" + text[p]] = true
        }
        compare(Object.keys(seen).length, 80)
    }

    function test_byteArrayTexts() {
        var buffer = new Uint8Array([0x0A, 0xFF]).buffer
        compare(Utils.fromByteArrayToHexString(buffer), "0aff")
        compare(Utils.fromByteArrayToHexString([10, 255]), "0aff")
        compare(Utils.fromByteArrayToHexString(undefined), undefined)
        compare(Utils.fromByteArrayToHexString([]), "")
        compare(Utils.fromByteArrayToHexString(RandomBytes.generate(0)), "")
        compare(Utils.byteArrayAsStringIp(RandomBytes.generate(0)), "")

        var mac = new Uint8Array([0xC0, 0x3F, 0xD5, 0x12, 0xAB, 0x9E]).buffer
        compare(Utils.fromByteArrayToAddressString(mac), "c03fd512ab9e")
        compare(Utils.fromByteArrayToAddressString(mac, true), "c0:3f:d5:12:ab:9e")
        compare(Utils.fromByteArrayToAddressString(undefined, true), "")
        compare(Utils.fromByteArrayToAddressString([7], true), "07")

        compare(Utils.byteArrayAsString([1, 171]), "01ab")
        compare(Utils.byteArrayAsString([1, 171], "-"), "01-ab")
        compare(Utils.byteArrayAsString([1, 171], " ", 10, 3), "001 171")
        compare(Utils.byteArrayAsString([5, 255], "", 2, 8), "0000010111111111")
        compare(Utils.byteArrayAsString([300, -1]), "2cff")

        compare(Utils.byteArrayAsStringIp([1, 0, 168, 192], ".", true), "192.168.0.1")
        compare(Utils.byteArrayAsStringIp(new Uint8Array([10, 0, 0, 7]).buffer), "10.0.0.7")
        compare(Utils.byteArrayAsStringIp([10, 0, 0, 7], ":"), "10:0:0:7")
    }

    function test_fromHexStringToByteArray_data() {
        return [
            { tag: "pairs", text: "0aff", expected: [0x0A, 0xFF] },
            { tag: "odd last ignored", text: "0aff1", expected: [0x0A, 0xFF] },
            { tag: "capitals", text: "C03F", expected: [0xC0, 0x3F] },
            { tag: "first not hex", text: "g1ab", expected: [0, 0xAB] },
            { tag: "second not hex", text: "1gab", expected: [1, 0xAB] },
            { tag: "sign is not a digit", text: "-1", expected: [0] },
            { tag: "empty", text: "", expected: [] }
        ]
    }

    function test_fromHexStringToByteArray(data) {
        var buffer = Utils.fromHexStringToByteArray(data.text)
        verify(buffer instanceof ArrayBuffer)
        compare(bytes(buffer), data.expected)
        compare(Utils.fromHexStringToByteArray(undefined), undefined)
    }

    function test_fromAddressStringToByteArray_data() {
        return [
            { tag: "address", text: "192.168.0.1", little: false, expected: [192, 168, 0, 1] },
            { tag: "little endian", text: "192.168.0.1", little: true, expected: [1, 0, 168, 192] },
            { tag: "modulo 256", text: "300.1.2.3", little: false, expected: [44, 1, 2, 3] },
            { tag: "part without digits", text: "a.1.2.3", little: false, expected: [0, 1, 2, 3] },
            { tag: "empty part", text: "1..2.3", little: false, expected: [1, 0, 2, 3] },
            { tag: "trailing text", text: "1.2.3.4x", little: false, expected: [1, 2, 3, 4] },
            { tag: "three parts", text: "10.0.0", little: false, expected: false },
            { tag: "five parts", text: "1.2.3.4.5", little: false, expected: false }
        ]
    }

    function test_fromAddressStringToByteArray(data) {
        var result = Utils.fromAddressStringToByteArray(data.text, data.little)
        if (data.expected === false) {
            compare(result, false)
            return
        }
        verify(result instanceof ArrayBuffer)
        compare(bytes(result), data.expected)
    }

    function test_normalizeToColonMacAddress_data() {
        return [
            { tag: "dashes", input: "c0-3f-d5-12-ab-9e", expected: "C0:3F:D5:12:AB:9E" },
            { tag: "plain", input: "c03fd512ab9e", expected: "C0:3F:D5:12:AB:9E" },
            { tag: "colons kept", input: "C0:3F:D5:12:AB:9E", expected: "C0:3F:D5:12:AB:9E" },
            { tag: "too short", input: "c0:3f:d5", expected: null },
            { tag: "too long", input: "c03fd512ab9e00", expected: null },
            { tag: "empty", input: "", expected: null },
            { tag: "null", input: null, expected: null },
            { tag: "absent", input: undefined, expected: null }
        ]
    }

    function test_normalizeToColonMacAddress(data) {
        compare(Utils.normalizeToColonMacAddress(data.input), data.expected)
    }
}
