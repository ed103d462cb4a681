import QtQuick
import qml

// A pair of temperature levels of a battery monitor or shunt. The device
// holds degrees Celsius and reports a level that is off as absolute zero;
// the row works in the program's display unit. The dialog's switch, not the
// level 0, says that the pair is off: a typed 0 °C is a temperature. A pair
// switched off is written as the device's own off value: absolute zero, or
// on the devices that take only temperatures a display can show, the
// Celsius value of 0 °F.
SettingItemAlarmRangeSlider {
    id: root

    property var items: null
    readonly property real zeroKelvin: -273.15
    readonly property bool _quirk: items !== null && items.capabilities.hasTemperatureAlarmQuirk.value === true

    function _display(celsius) {
        return Number(TemperatureUnitConverter.toDisplayUnit(celsius))
    }

    function getValueConversion(value) {
        var v = Number(value)
        return v <= zeroKelvin + 0.005 ? disabledValue : _display(v)
    }

    function setValueConversion(value) {
        if (!dialog.switchedOn)
            return _quirk ? -160 / 9 : zeroKelvin
        return Number(TemperatureUnitConverter.toInternalUnit(value))
    }

    decimals: 0
    stepSize: 1
    unit: TemperatureUnitConverter.getDisplayUnitString()
    disabledValue: 0
    realFrom: _display(-40)
    realTo: _display(99)
}
