import QtQuick
import QtTest
import qml

TestCase {
    name: "TemperatureUnitConverter"

    // A page binding: it must follow a change of unit without a reload.
    QtObject {
        id: row
        property string unit: TemperatureUnitConverter.getDisplayUnitString()
        property real limit: TemperatureUnitConverter.toDisplayUnit(45)
    }

    function cleanup() {
        TemperatureUnitConverter.settings.temperatureUnit = 0
    }

    function test_celsius_passes_values_through_data() {
        return [
            { tag: "number", value: 25 },
            { tag: "negative", value: -40 },
            { tag: "absent", value: undefined },
            { tag: "text", value: "12" }
        ]
    }

    function test_celsius_passes_values_through(data) {
        compare(TemperatureUnitConverter.getTemperatureUnit(), 0)
        verify(TemperatureUnitConverter.useCelsiusInsteadOfFahrenheit())
        verify(!TemperatureUnitConverter.useFahrenheitInsteadOfCelsius())
        compare(TemperatureUnitConverter.getDisplayUnitString(), "°C")
        compare(TemperatureUnitConverter.getDisplayUnitStringWithoutDegreeSymbol(), "C")
        verify(TemperatureUnitConverter.toDisplayUnit(data.value) === data.value)
        verify(TemperatureUnitConverter.toInternalUnit(data.value) === data.value)
        verify(TemperatureUnitConverter.toDisplayUnitRelative(data.value) === data.value)
        verify(TemperatureUnitConverter.toInternalUnitRelative(data.value) === data.value)
        compare(TemperatureUnitConverter.getDisplayUnitScaler(), 1.0)
        compare(TemperatureUnitConverter.getInternalUnitScaler(), 1.0)
    }

    function test_fahrenheit_conversions_data() {
        return [
            { tag: "25", fn: "toDisplayUnit", value: 25, expected: 77 },
            { tag: "-40", fn: "toDisplayUnit", value: -40, expected: -40 },
            { tag: "45", fn: "toDisplayUnit", value: 45, expected: 113 },
            { tag: "99", fn: "toDisplayUnit", value: 99, expected: 210.2 },
            { tag: "null reads as 0", fn: "toDisplayUnit", value: null, expected: 32 },
            { tag: "empty text reads as 0", fn: "toDisplayUnit", value: "", expected: 32 },
            { tag: "numeric text", fn: "toDisplayUnit", value: "25", expected: 77 },
            { tag: "back 77", fn: "toInternalUnit", value: 77, expected: 25 },
            { tag: "offset 10", fn: "toDisplayUnitRelative", value: 10, expected: 18 },
            { tag: "offset back 18", fn: "toInternalUnitRelative", value: 18, expected: 10 }
        ]
    }

    function test_fahrenheit_conversions(data) {
        TemperatureUnitConverter.setTemperatureUnit(1)
        fuzzyCompare(TemperatureUnitConverter[data.fn](data.value), data.expected, 1e-9)
    }

    function test_fahrenheit_texts_scalers_and_round_trip() {
        TemperatureUnitConverter.setTemperatureUnit(1)
        compare(TemperatureUnitConverter.getTemperatureUnit(), 1)
        compare(TemperatureUnitConverter.getDisplayUnitString(), "°F")
        compare(TemperatureUnitConverter.getDisplayUnitStringWithoutDegreeSymbol(), "F")
        fuzzyCompare(TemperatureUnitConverter.getDisplayUnitScaler(), 1.8, 1e-12)
        fuzzyCompare(TemperatureUnitConverter.getInternalUnitScaler(), 1 / 1.8, 1e-12)
        verify(isNaN(TemperatureUnitConverter.toDisplayUnit(undefined)))
        for (const t of [-273.15, -12.3, 0, 21.7, 1000.05])
            fuzzyCompare(TemperatureUnitConverter.toInternalUnit(
                             TemperatureUnitConverter.toDisplayUnit(t)), t, 1e-9)
    }

    function test_bindings_follow_the_unit() {
        compare(row.unit, "°C")
        compare(row.limit, 45)
        TemperatureUnitConverter.setTemperatureUnit(1)
        compare(row.unit, "°F")
        compare(row.limit, 113)
        TemperatureUnitConverter.setTemperatureUnit(0)
        compare(row.unit, "°C")
    }

    function test_rejected_codes_leave_the_unit_data() {
        return [
            { tag: "2", value: 2 },
            { tag: "text 1", value: "1" },
            { tag: "absent", value: undefined },
            { tag: "1.0 as text", value: "1.0" }
        ]
    }

    function test_rejected_codes_leave_the_unit(data) {
        TemperatureUnitConverter.setTemperatureUnit(1)
        TemperatureUnitConverter.setTemperatureUnit(data.value)
        compare(TemperatureUnitConverter.getTemperatureUnit(), 1)
    }

    function test_foreign_stored_code_shows_celsius_unconverted() {
        TemperatureUnitConverter.settings.temperatureUnit = 2
        verify(!TemperatureUnitConverter.useCelsiusInsteadOfFahrenheit())
        verify(!TemperatureUnitConverter.useFahrenheitInsteadOfCelsius())
        compare(TemperatureUnitConverter.getDisplayUnitString(), "°C")
        compare(TemperatureUnitConverter.getDisplayUnitStringWithoutDegreeSymbol(), "C")
        compare(TemperatureUnitConverter.toDisplayUnit(25), 25)
        compare(TemperatureUnitConverter.getDisplayUnitScaler(), 1.0)
    }
}
