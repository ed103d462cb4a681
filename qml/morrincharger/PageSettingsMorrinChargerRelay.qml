import QtQuick
import qml

// The charger's alarm relay: its mode, how long it stays closed, and the
// low and high battery voltage conditions. Up to firmware 0x0110 the IP
// chargers apply a threshold only when written twice, so the thresholds
// stay read-only there.
SettingsPage {
    id: root

    readonly property var _relay: items ? items.relay_settings : null
    readonly property int mode: _relay && _relay.relayMode.valid ? Number(_relay.relayMode.value) : -1
    readonly property bool voltageQuirk: items !== null && Number(items.capabilities.hasRelayVoltageQuirk.value) === 1
    // Bounds are for 12 V; without the battery voltage there are none, and
    // the thresholds cannot be edited.
    readonly property real batteryVoltageFactor: {
        var voltage = items ? items.battery_settings.batteryVoltage : null
        return voltage && voltage.valid && Number(voltage.value) > 0 ? Number(voltage.value) / 12 : NaN
    }
    readonly property bool hasVoltageFactor: isFinite(batteryVoltageFactor)
    readonly property bool lowPairValid: _relay !== null && _relay.relayLowVoltage.valid && _relay.relayLowVoltageClear.valid
    readonly property bool highPairValid: _relay !== null && _relay.relayHighVoltage.valid && _relay.relayHighVoltageClear.valid

    function explanation(value) {
        switch (value) {
        case 0: return qsTr("Relay is closed when the charger is charging and the voltage is between the limits specified by low and high voltage")
        case 1: return qsTr("The relay is not used")
        case 2: return qsTr("Relay is closed when the charger temperature is too high")
        case 3: return qsTr("Relay is closed when the battery voltage falls below set value")
        case 4: return qsTr("Relay is closed when the equalization state is active")
        case 5: return qsTr("Relay is closed when the charger is in error state")
        case 6: return qsTr("Relay is closed when the battery temperature is < %1%2").arg(
                           Math.round(TemperatureUnitConverter.toDisplayUnit(-20))).arg(
                           TemperatureUnitConverter.getDisplayUnitString())
        case 7: return qsTr("Relay is closed when the battery voltage is above set value")
        case 8: return qsTr("Relay is closed when charger is in the float or storage state")
        }
        return ""
    }

    title: qsTr("Relay")

    ItemsGroup {
        SettingItemRadioButtonDialog {
            id: modeRow
            objectName: "relayModeRow"
            name: qsTr("Relay mode")
            item: root._relay ? root._relay.relayMode : null
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Charging"); value: 0 }
                ListElement { text: QT_TR_NOOP("Always open"); value: 1 }
                ListElement { text: QT_TR_NOOP("High charger temperature"); value: 2 }
                ListElement { text: QT_TR_NOOP("Low battery voltage"); value: 3 }
                ListElement { text: QT_TR_NOOP("Equalization active"); value: 4 }
                ListElement { text: QT_TR_NOOP("Error state"); value: 5 }
                ListElement { text: QT_TR_NOOP("Defrost"); value: 6 }
                ListElement { text: QT_TR_NOOP("High battery voltage"); value: 7 }
                ListElement { text: QT_TR_NOOP("Float or storage state"); value: 8 }
            }

            // The family decides once what it lacks.
            function removeRelayModes(unsupported) {
                for (var i = values.count - 1; i >= 0; --i) {
                    if (unsupported.indexOf(values.get(i).value) !== -1)
                        values.remove(i)
                }
            }

            Component.onCompleted: {
                var unsupported = root._relay ? root._relay.relayModeUnsupportedList.value : null
                if (unsupported && unsupported.length !== undefined)
                    removeRelayModes(Array.prototype.slice.call(unsupported))
            }
        }
        SettingItemText {
            objectName: "relayModeExplanation"
            name: root.explanation(root.mode)
            visible: name !== ""
        }
        SettingItemTimer {
            objectName: "minimumClosedTimeRow"
            name: qsTr("Minimum closed time")
            item: root._relay ? root._relay.relayMinimumClosedTime : null
            visible: root.mode !== 1 && item !== null && item.valid
            maximumTime: 500
        }
    }

    ItemsGroup {
        objectName: "conditionsGroup"
        headerText: qsTr("Alarm and relay conditions")
        footerText: root.voltageQuirk ? qsTr("Please update to the latest firmware version to enable these settings") : ""
        show: root.lowPairValid || root.highPairValid

        ThresholdRow {
            objectName: "lowVoltageRow"
            name: qsTr("Low voltage")
            setItem: root._relay ? root._relay.relayLowVoltage : null
            clearItem: root._relay ? root._relay.relayLowVoltageClear : null
            setIsHigher: false
            dialogDescription: qsTr("When the battery voltage falls below set value for more than 10 seconds the alarm/relay will be activated until the battery voltage rises above clear value.")
        }
        ThresholdRow {
            objectName: "highVoltageRow"
            name: qsTr("High voltage")
            setItem: root._relay ? root._relay.relayHighVoltage : null
            clearItem: root._relay ? root._relay.relayHighVoltageClear : null
            setIsHigher: true
            dialogDescription: qsTr("When the battery voltage rises above set value for more than 10 seconds the alarm/relay will be activated until the battery voltage falls below clear value.")
        }
    }

    // The same limits as the charger's own user interface; the conditions
    // cannot be switched off.
    component ThresholdRow: SettingItemAlarmRangeSlider {
        setText: qsTr("Set value")
        clearText: qsTr("Clear value")
        canDisable: false
        enabled: !root.voltageQuirk && root.hasVoltageFactor
        realFrom: root.hasVoltageFactor ? 8 * root.batteryVoltageFactor : 0
        realTo: root.hasVoltageFactor ? 17.4 * root.batteryVoltageFactor : 0
        realStepSize: 0.1
        decimals: 1
        unit: "V"
    }
}
