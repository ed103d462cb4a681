import QtQuick
import QtQuick.Controls
import qml

// The Alvest charger's relay: its mode, the timers of the alarm and
// charging modes, the state in manual mode and the alarm thresholds.
SettingsPage {
    id: root

    readonly property var _relay: items && items.relay_settings ? items.relay_settings : null
    readonly property var _live: items ? items.live_data : null
    // Defaults are for 12 V: the battery voltage in use scales them, else
    // the model's voltage; without either, no default is offered.
    readonly property real batteryVoltageFactor: {
        var inUse = items ? items.battery_settings.batteryVoltageSetting : null
        if (inUse && inUse.valid && Number(inUse.value) > 0)
            return Number(inUse.value) / 12
        var model = items ? items.chargerVoltage : null
        return model && model.value !== undefined && model.value !== null && Number(model.value) > 0
                ? Number(model.value) / 12 : NaN
    }
    readonly property bool hasVoltageFactor: isFinite(batteryVoltageFactor)
    readonly property bool celsius: TemperatureUnitConverter.useCelsiusInsteadOfFahrenheit()
    readonly property string temperatureUnit: celsius ? "°C" : "°F"
    readonly property real zeroKelvin: -273.15
    // How the rows show the device's off value: outside the range a user can
    // type, so a typed 0 °C or 0 °F stays a temperature.
    readonly property int temperatureOff: -273
    readonly property int mode: _relay && _relay.relayMode.valid ? Number(_relay.relayMode.value) : -1
    readonly property bool isManualMode: _relay !== null && _relay.relayMode.isSynchronized && mode === 2

    title: qsTr("Relay")

    ItemsGroup {
        SettingItemRadioButtonDialog {
            objectName: "relayModeRow"
            name: qsTr("Relay mode")
            item: root._relay ? root._relay.relayMode : null
            description: root.mode === 0 ? qsTr("Alarm: The relay is closed when one of the specified alarms is active (low/high voltage)")
                       : root.mode === 3 ? qsTr("Always open: The relay is not used")
                       : root.mode === 8 ? qsTr("Charging: relay is closed when the charger is charging and the voltage is between the limits specified by low and high voltage")
                       : ""
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Alarm"); value: 0 }
                ListElement { text: QT_TR_NOOP("Manual control"); value: 2 }
                ListElement { text: QT_TR_NOOP("Always open"); value: 3 }
                ListElement { text: QT_TR_NOOP("Charging"); value: 8 }
            }
        }
        SettingItemTimer {
            objectName: "minimumClosedTimeRow"
            name: qsTr("Minimum closed time")
            description: qsTr("Minimum time that the relay will keep closed once a condition is reached.")
            item: root._relay ? root._relay.relayMinimumClosedTime : null
            visible: root.mode !== 2 && root.mode !== 3
            maximumTime: 500
        }
        SettingItemTimer {
            objectName: "relayOffDelayRow"
            name: qsTr("Relay-off delay")
            description: qsTr("Starts counting after all the condition are gone.")
            item: root._relay ? root._relay.relayOffDelay : null
            visible: root.mode !== 2 && root.mode !== 3
            maximumTime: 500
        }
    }

    ItemsGroup {
        show: root.mode === 2

        SettingItemRadioButtonDialog {
            objectName: "relayStateRow"
            name: qsTr("Relay state")
            item: root._live ? root._live.relayState : null
            visible: root.isManualMode
            enabled: root.isManualMode
            dialogDescription: qsTr("Select the state for the relay.")
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Open"); value: 0 }
                ListElement { text: QT_TR_NOOP("Closed"); value: 1 }
            }
        }
    }

    ItemsGroup {
        show: root.mode === 0 || root.mode === 8
        footerText: qsTr("Relay will be deactivated after a delay depending on \"%1\" and \"%2\" settings")
                    .arg(qsTr("Minimum closed time")).arg(qsTr("Relay-off delay"))

        ThresholdRow {
            objectName: "lowVoltageRow"
            name: qsTr("Low voltage relay")
            setItem: root._relay ? root._relay.relayLowVoltage : null
            clearItem: root._relay ? root._relay.relayLowVoltageClear : null
            setIsHigher: false
            enabled: root.hasVoltageFactor
            realFrom: 0
            realTo: 95
            realStepSize: 0.1
            decimals: 1
            unit: "V"
            disabledValue: 0
            setDefaultValue: root.hasVoltageFactor ? 11.55 * root.batteryVoltageFactor : 0
            clearDefaultValue: root.hasVoltageFactor ? 12 * root.batteryVoltageFactor : 0
            dialogDescription: qsTr("When the battery voltage falls below set value the relay will be activated until the battery voltage rises above clear value.")
        }
        ThresholdRow {
            objectName: "highVoltageRow"
            name: qsTr("High voltage relay")
            setItem: root._relay ? root._relay.relayHighVoltage : null
            clearItem: root._relay ? root._relay.relayHighVoltageClear : null
            setIsHigher: true
            enabled: root.hasVoltageFactor
            realFrom: 0
            realTo: 95
            realStepSize: 0.1
            decimals: 1
            unit: "V"
            disabledValue: 0
            setDefaultValue: root.hasVoltageFactor ? 17.1 * root.batteryVoltageFactor : 0
            clearDefaultValue: root.hasVoltageFactor ? 16.75 * root.batteryVoltageFactor : 0
            dialogDescription: qsTr("When the battery voltage rises above set value the relay will be activated until the batteryvoltage falls below clear value.")
        }
        ThresholdRow {
            objectName: "highTemperatureRow"
            name: qsTr("High battery temperature relay")
            setItem: root._relay ? root._relay.relayHighBatteryTemperature : null
            clearItem: root._relay ? root._relay.relayHighBatteryTemperatureClear : null
            setIsHigher: true
            visible: root.mode === 0
            realFrom: root.celsius ? -99 : -146
            realTo: root.celsius ? 99 : 210
            realStepSize: 1
            decimals: 0
            unit: root.temperatureUnit
            disabledValue: root.temperatureOff
            setDefaultValue: root.celsius ? 60 : 140
            clearDefaultValue: root.celsius ? 58 : 136
            dialogDescription: qsTr("When the battery temperature rises above set the value the relay will be activated until the battery temperature falls below the clear value.<br><b>Warning: This setting only takes effect when the battery temperature is shared by another device, for example by a Zcm in a DA.Raruz network.</b>")

            function getValueConversion(value) {
                if (Number(value) === root.zeroKelvin)
                    return root.temperatureOff
                return root.celsius ? Number(value) : Utils.celsiusToFahrenheit(Number(value))
            }
            function setValueConversion(value) {
                if (Number(value) === root.temperatureOff)
                    return root.zeroKelvin
                return root.celsius ? Number(value) : Utils.fahrenheitToCelsius(Number(value))
            }
        }
    }

    // A set/clear pair whose dialog switch, named like the row, turns the
    // condition on with its defaults or off.
    component ThresholdRow: SettingItemAlarmRangeSlider {
        setText: qsTr("Set value")
        clearText: qsTr("Clear value")
        switchText: name
    }
}
