import QtQuick
import QtQuick.Controls
import qml

// How a Quendo XS converter lowers its input current for the alternator:
// below a speed and above a temperature that an alternator sensor reports.
// A switched-off limit holds no value at all.
SettingsPage {
    id: root

    readonly property var _a: items ? items.alternator_settings : null
    readonly property var _inputLimit: items ? items.settings.inputCurrentLimit : null
    readonly property real _inputCurrentLimit: _inputLimit && _inputLimit.valid ? Number(_inputLimit.value) : 0

    function _valid(item) {
        return item !== null && item !== undefined && item.valid
    }

    function _display(celsius) {
        return TemperatureUnitConverter.toDisplayUnit(celsius)
    }

    // A limit of a temperature setting's own definition, shown in the
    // display unit; undefined where the definition gives none.
    function _definedTemp(celsius) {
        return celsius === undefined || celsius === null ? undefined : _display(Number(celsius))
    }

    title: qsTr("Alternator settings")

    CardSettingsNotification {
        objectName: "sensorCard"
        width: parent ? parent.width : 0
        iconName: "info"
        title: qsTr("Ravindel")
        description: qsTr("The settings below require a Ravindel to be available on the DA.Raruz Network.")
        show: root.items !== null && !root.items.live_data.alternatorTemp.valid
    }

    ItemsGroup {
        headerText: qsTr("Alternator settings")
        show: root.settingsEnabled

        SettingItemSpinBoxSwitch {
            objectName: "senseMinCurrentRow"
            name: qsTr("Maximum input current @ minimal speed")
            item: root._a ? root._a.alternatorSenseMinCurrent : null
            disabledByInvalid: true
            defaultValue: Math.round(root._inputCurrentLimit * 0.2 * 10) / 10
            dialogDescription: qsTr("The maximum input current when below the minimal speed or communication is lost")
            switchText: qsTr("Enable alternator based derating")
            realFrom: 0
            // Up to the input current limit; without it, the setting's own.
            realTo: toldLimit(root._inputLimit, item ? item.defaultMax : undefined)
            realStepSize: 0.1
            decimals: 1
            unit: "A"
        }
        SettingItemSpinBoxSwitch {
            objectName: "speedMinRow"
            name: qsTr("Low speed")
            item: root._a ? root._a.alternatorSpeedMin : null
            visible: root._valid(root._a ? root._a.alternatorSenseMinCurrent : null)
            disabledByInvalid: true
            defaultValue: 500
            dialogDescription: qsTr("Below this speed, the QuendoXS will charge with the maximum input current given above.")
            switchText: qsTr("Enable speed based derating")
            realFrom: 0
            realTo: root._valid(root._a ? root._a.alternatorSpeedMax : null) ? Number(root._a.alternatorSpeedMax.value) - 20
                                                                               : toldLimit(null, item ? item.defaultMax : undefined)
            realStepSize: 20
            decimals: 0
            unit: "RPM"
        }
        SettingItemSpinBox {
            objectName: "speedMaxRow"
            name: qsTr("Max speed")
            item: root._a ? root._a.alternatorSpeedMax : null
            visible: root._valid(root._a ? root._a.alternatorSenseMinCurrent : null) && root._valid(root._a.alternatorSpeedMin)
            dialogDescription: qsTr("The speed at which the maximum input current will not be limited by the alternator speed")
            realFrom: root._valid(root._a ? root._a.alternatorSpeedMin : null) ? Number(root._a.alternatorSpeedMin.value) + 20 : 20
            realTo: 30000
            realStepSize: 20
            decimals: 0
            unit: "RPM"
        }
        SettingItemSpinBoxSwitch {
            objectName: "tempMaxRow"
            name: qsTr("Max temp")
            item: root._a ? root._a.alternatorTempMax : null
            visible: root._valid(root._a ? root._a.alternatorSenseMinCurrent : null)
            disabledByInvalid: true
            defaultValue: 1
            dialogDescription: qsTr("The temperature at which the QuendoXS starts to decrease the input current")
            switchText: qsTr("Enable temperature based derating")
            realFrom: 0
            realTo: root._valid(root._a ? root._a.alternatorTempOff : null) ? root._display(Number(root._a.alternatorTempOff.value))
                                                                             : toldLimit(null, root._definedTemp(item ? item.defaultMax : undefined))
            realStepSize: 1
            decimals: 0
            unit: TemperatureUnitConverter.getDisplayUnitString()
            function getValueConversion(v) {
                return v === undefined || v === null ? v : TemperatureUnitConverter.toDisplayUnit(Number(v))
            }
            function setValueConversion(v) {
                return TemperatureUnitConverter.toInternalUnit(Number(v))
            }
        }
        SettingItemSpinBox {
            objectName: "tempOffRow"
            name: qsTr("Off temp")
            item: root._a ? root._a.alternatorTempOff : null
            visible: root._valid(root._a ? root._a.alternatorSenseMinCurrent : null) && root._valid(root._a.alternatorTempMax)
            dialogDescription: qsTr("The temperature at which the QuendoXS will not charge anymore")
            realFrom: root._display(root._valid(root._a ? root._a.alternatorTempMax : null) ? Number(root._a.alternatorTempMax.value) : 0)
            realTo: root._display(250)
            realStepSize: 1
            decimals: 0
            unit: TemperatureUnitConverter.getDisplayUnitString()
            function getValueConversion(v) {
                return v === undefined || v === null ? v : TemperatureUnitConverter.toDisplayUnit(Number(v))
            }
            function setValueConversion(v) {
                return TemperatureUnitConverter.toInternalUnit(Number(v))
            }
        }
    }
}
