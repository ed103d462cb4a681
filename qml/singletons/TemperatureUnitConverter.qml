pragma Singleton
import QtQml
import Qt.labs.settings
import qml

// The unit temperatures are shown and typed in. Devices and stored settings
// always carry Celsius; only the display unit changes. Every function reads
// the stored code, so bindings that call one follow a change of unit at once.
QtObject {
    // Top level of the application's store, no group: the key is shared with
    // the settings page and must stay where earlier versions put it.
    readonly property var settings: Settings {
        property int temperatureUnit: 0
    }

    function setTemperatureUnit(val) {
        // Strictly the numbers 0 and 1: a text "1" from a choice model is a
        // caller's mistake and must not slip in as a code.
        if (val === 0 || val === 1)
            settings.temperatureUnit = val
        else
            console.error("Unrecognized setting value (not 1 or 0): " + val)
    }

    function getTemperatureUnit() {
        return settings.temperatureUnit
    }

    function useCelsiusInsteadOfFahrenheit() {
        return settings.temperatureUnit === 0
    }

    function useFahrenheitInsteadOfCelsius() {
        return settings.temperatureUnit === 1
    }

    function getDisplayUnitString() {
        return "°" + getDisplayUnitStringWithoutDegreeSymbol()
    }

    // Any code but 1 is shown as Celsius, unconverted.
    function getDisplayUnitStringWithoutDegreeSymbol() {
        return useFahrenheitInsteadOfCelsius() ? "F" : "C"
    }

    function toDisplayUnit(v) {
        return useFahrenheitInsteadOfCelsius() ? Utils.celsiusToFahrenheit(v) : v
    }

    function toInternalUnit(v) {
        return useFahrenheitInsteadOfCelsius() ? Utils.fahrenheitToCelsius(v) : v
    }

    // Differences and offsets: the same factor, no 32.
    function toDisplayUnitRelative(v) {
        return useFahrenheitInsteadOfCelsius() ? Utils.celsiusToFahrenheitRelative(v) : v
    }

    function toInternalUnitRelative(v) {
        return useFahrenheitInsteadOfCelsius() ? Utils.fahrenheitToCelsiusRelative(v) : v
    }

    // The argument is ignored; it is accepted because callers pass one.
    function getDisplayUnitScaler(v) {
        return useFahrenheitInsteadOfCelsius() ? Utils.celsiusToFahrenheitScaler() : 1.0
    }

    function getInternalUnitScaler() {
        return useFahrenheitInsteadOfCelsius() ? Utils.fahrenheitToCelsiusScaler() : 1.0
    }
}
