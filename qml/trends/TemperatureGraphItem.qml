import QtQuick
import qml

// A temperature series: recorded as the device gives it, drawn in the
// display unit, with the unit's letter and no degree sign.
GraphItem {
    value: rawValue === undefined ? undefined : TemperatureUnitConverter.toDisplayUnit(rawValue)
    unit: TemperatureUnitConverter.getDisplayUnitStringWithoutDegreeSymbol()
    numDecimals: 0
}
