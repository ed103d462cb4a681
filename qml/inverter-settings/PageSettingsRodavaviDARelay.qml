import QtQuick
import QtQuick.Controls
import com.tamselo.kxlib 1.0
import qml

// The programmable relay of either series: its mode and, by mode, its
// timers, voltage levels, manual state or the generator's start and stop
// conditions. The generator's option switches share one byte: each writes
// only its own bit, and only once the device's byte is known.
SettingsPage {
    id: root

    readonly property var _relay: items !== null ? items.settings_relay : null
    readonly property bool isHighVoltageSystem: _relay !== null && _relay.relayLowVoltageSetHV !== undefined
    property real _lastBatteryVoltage: 0
    readonly property real batteryVoltage: isHighVoltageSystem ? 800 : _lastBatteryVoltage
    readonly property real batteryVoltageFactor: batteryVoltage / 12
    readonly property bool _qfSmart: typeof isDorvaQfSmart !== "undefined" && isDorvaQfSmart === true
    readonly property bool hasGeneratorStartStop: _qfSmart && _relay !== null && _relay.generatorOptions !== undefined
                                                  && _relay.generatorOptions.state === KxQuickItem.Synchronized
    readonly property int mode: _relay !== null && _relay.relayMode.valid ? Number(_relay.relayMode.value) : -1
    readonly property int stopCondition: _relay !== null && _relay.stopGenBatteryCondition.valid
                                         ? Number(_relay.stopGenBatteryCondition.value) : -1
    readonly property var _settingsManager: SettingsManager
    readonly property var _voltage: items !== null ? items.battery_settings.batteryVoltageSetting : null

    function _takeBatteryVoltage() {
        if (_voltage !== null && _voltage.valid)
            _lastBatteryVoltage = Number(_voltage.value)
    }

    title: qsTr("Relay")

    Component.onCompleted: _takeBatteryVoltage()

    Connections {
        target: root._voltage
        function onValueChanged() {
            root._takeBatteryVoltage()
        }
    }

    CardSettingsNotification {
        objectName: "settingsFileCard"
        width: parent ? parent.width : 0
        title: qsTr("Settings file imported")
        description: qsTr("All differences are marked up in orange, check the changes and apply or discard them.")
        standardButtons: Dialog.Apply | Dialog.Discard
        show: root._settingsManager !== null && root._settingsManager.settingsLoaded === true
        onAccepted: root._settingsManager.commitSettings()
        onCanceled: root._settingsManager.discardSettings()
    }

    // Every row reads the device's items: made only once the page has them.
    Loader {
        objectName: "relayContent"
        width: parent ? parent.width : 0
        active: root.items !== null
        sourceComponent: Component {
            Column {
                width: parent ? parent.width : 0

                ItemsGroup {
                    SettingItemRadioButtonDialog {
                        objectName: "relayModeRow"
                        name: qsTr("Relay mode")
                        item: root._relay.relayMode
                        buttonMinWidth: 160
                        // The button names any listed mode, offered or not.
                        buttonText: {
                            for (var i = 0; i < values.count; ++i) {
                                if (values.get(i).value === root.mode)
                                    return values.get(i).text
                            }
                            return ""
                        }
                        values: ListModel {
                            ListElement {
                                text: QT_TR_NOOP("Alarm")
                                value: 0
                                description: QT_TR_NOOP("The relay is closed when one of the specified alarms is active (low/high voltage)")
                            }
                            ListElement {
                                text: QT_TR_NOOP("Charger")
                                value: 1
                                description: QT_TR_NOOP("The relay is closed on low voltage until the battery is charged")
                                hideElement: function () {
                                    return true
                                }
                            }
                            ListElement {
                                text: QT_TR_NOOP("Manual control")
                                value: 2
                                description: QT_TR_NOOP("Control the relay manually from the device overview page")
                            }
                            ListElement {
                                text: QT_TR_NOOP("Inverting")
                                value: 4
                                description: QT_TR_NOOP("Relay is closed when the inverter is active")
                            }
                            ListElement {
                                text: QT_TR_NOOP("Low battery voltage")
                                value: 5
                                description: QT_TR_NOOP("The relay is closed when the battery voltage falls below set value")
                            }
                            ListElement {
                                text: QT_TR_NOOP("Fan")
                                value: 6
                                description: QT_TR_NOOP("The relay is closed when the internal fan is active")
                            }
                            ListElement {
                                text: QT_TR_NOOP("Charging")
                                value: 8
                                description: QT_TR_NOOP("The relay is closed when the charger is charging and the voltage is between the limits specified by low and high voltage")
                            }
                            ListElement {
                                text: QT_TR_NOOP("Generator control")
                                value: 9
                                description: QT_TR_NOOP("The relay will control the generator start/stop.")
                                hideElement: function () {
                                    return !root.hasGeneratorStartStop
                                }
                            }
                            ListElement {
                                text: QT_TR_NOOP("Disabled")
                                value: 3
                                description: QT_TR_NOOP("The relay remains open.")
                            }
                        }
                    }
                }

                ItemsGroup {
                    SettingItemTimer {
                        objectName: "minimumClosedTimeRow"
                        name: qsTr("Minimum closed time")
                        description: qsTr("Minimum time that the relay will keep closed once a condition is reached.")
                        item: root._relay.relayMinimumClosedTime
                        maximumTime: 500
                        show: root.mode !== 2 && root.mode !== 3 && root.mode !== 9
                    }
                    SettingItemTimer {
                        objectName: "offDelayRow"
                        name: qsTr("Relay-off delay")
                        description: qsTr("Starts counting after all the condition are gone.")
                        item: root._relay.relayOffDelay
                        maximumTime: 500
                        show: root.mode !== 2 && root.mode !== 3 && root.mode !== 9
                    }
                    SettingItemRadioButtonDialog {
                        objectName: "polarityRow"
                        name: qsTr("Relay polarity")
                        item: root._relay.generatorRelayPolarity
                        buttonMinWidth: 140
                        dialogDescription: qsTr("Defines how to start the generator using the inside-product relay.")
                        show: root.mode === 9
                        values: ListModel {
                            ListElement {
                                text: QT_TR_NOOP("Start by closing")
                                value: 0
                                description: QT_TR_NOOP("Close the relay to start the generator")
                            }
                            ListElement {
                                text: QT_TR_NOOP("Start by opening")
                                value: 1
                                description: QT_TR_NOOP("Open the relay to start the generator")
                            }
                        }
                    }
                    SettingItemRadioButtonDialog {
                        objectName: "relayStateRow"
                        name: qsTr("Relay state")
                        item: root.items.live_data.relayState
                        buttonMinWidth: 120
                        dialogDescription: qsTr("Select the state for the relay.")
                        show: root.mode === 2
                        values: ListModel {
                            ListElement {
                                text: QT_TR_NOOP("Open")
                                value: 0
                            }
                            ListElement {
                                text: QT_TR_NOOP("Closed")
                                value: 1
                            }
                        }
                    }
                }

                ItemsGroup {
                    objectName: "voltageLevelsGroup"
                    show: root.mode === 0 || root.mode === 1 || root.mode === 5 || root.mode === 8
                    footerText: qsTr("Relay will be deactivated after a delay depending on \"Minimum closed time\" and \"Relay-off delay\" settings")

                    LevelRow {
                        objectName: "lowVoltageRelayRow"
                        name: qsTr("Low voltage relay")
                        setIsHigher: false
                        setItem: root.isHighVoltageSystem ? root._relay.relayLowVoltageSetHV : root._relay.relayLowVoltage
                        clearItem: root.isHighVoltageSystem ? root._relay.relayLowVoltageClearHV
                                                            : root._relay.relayLowVoltageClear
                        setDefaultValue: 11.72 * root.batteryVoltageFactor
                        clearDefaultValue: 11.85 * root.batteryVoltageFactor
                        dialogDescription: qsTr("When the battery voltage falls below set value the relay will be activated until the battery voltage rises above clear value.")
                    }
                    LevelRow {
                        objectName: "highVoltageRelayRow"
                        name: qsTr("High voltage relay")
                        setIsHigher: true
                        setItem: root.isHighVoltageSystem ? root._relay.relayHighVoltageSetHV : root._relay.relayHighVoltage
                        clearItem: root.isHighVoltageSystem ? root._relay.relayHighVoltageClearHV
                                                            : root._relay.relayHighVoltageClear
                        setDefaultValue: 15.5 * root.batteryVoltageFactor
                        clearDefaultValue: 14.5 * root.batteryVoltageFactor
                        show: root.mode === 0 || root.mode === 8
                        dialogDescription: qsTr("When the battery voltage rises above set value the relay will be activated until the batteryvoltage falls below clear value.")
                    }
                }

                ItemsGroup {
                    objectName: "loadGroup"
                    headerText: qsTr("Start/Stop based on load")
                    show: root.mode === 9

                    OptionSwitch {
                        id: loadSwitch
                        objectName: "loadEnableRow"
                        mask: 0x01
                    }
                    SettingItemSpinBox {
                        objectName: "loadStartRow"
                        name: qsTr("Start when load power is higher than")
                        item: root._relay.startGenAboveLoadPower
                        realFrom: 1
                        realTo: 999999
                        realStepSize: 1
                        decimals: 0
                        unit: "W"
                        show: loadSwitch.checked
                        enabled: show
                    }
                    SettingItemSpinBox {
                        objectName: "loadStartDelayRow"
                        name: qsTr("Delay before start")
                        item: root._relay.startGenAboveLoadPowerTime
                        realFrom: 0
                        realTo: 3600
                        realStepSize: 1
                        decimals: 0
                        unit: "s"
                        dialogDescription: qsTr("The load power must be high at least during this time before the generator start.")
                        show: loadSwitch.checked
                        enabled: show
                    }
                    SettingItemSpinBox {
                        objectName: "loadStopRow"
                        name: qsTr("Stop when load is lower than")
                        item: root._relay.stopGenBelowLoadPower
                        realFrom: 0
                        realTo: 999999
                        realStepSize: 1
                        decimals: 0
                        unit: "W"
                        show: loadSwitch.checked
                        enabled: show
                    }
                    SettingItemSpinBox {
                        objectName: "loadStopDelayRow"
                        name: qsTr("Delay before stop")
                        item: root._relay.stopGenBelowLoadPowerTime
                        realFrom: 0
                        realTo: 3600
                        realStepSize: 1
                        decimals: 0
                        unit: "s"
                        dialogDescription: qsTr("The load power must be low at least during this time before the generator stops.")
                        show: loadSwitch.checked
                        enabled: show
                    }
                }

                ItemsGroup {
                    objectName: "voltageStartGroup"
                    headerText: qsTr("Start based on battery voltage")
                    show: root.mode === 9

                    OptionSwitch {
                        id: voltageSwitch
                        objectName: "voltageEnableRow"
                        mask: 0x02
                    }
                    SettingItemRadioButtonDialog {
                        objectName: "voltageStartSourceRow"
                        name: qsTr("Battery voltage")
                        item: root._relay.startGenBatteryVoltageSource
                        buttonMinWidth: 140
                        dialogDescription: qsTr("Select the battery voltage that triggers the generator start.")
                        show: voltageSwitch.checked
                        enabled: show
                        values: ListModel {
                            ListElement {
                                text: QT_TR_NOOP("Compensated")
                                value: 0
                                description: QT_TR_NOOP("Temperature compensated battery voltage")
                            }
                            ListElement {
                                text: QT_TR_NOOP("Uncompensated")
                                value: 1
                                description: QT_TR_NOOP("Uncompensated battery battery voltage")
                            }
                            ListElement {
                                text: QT_TR_NOOP("DC Input")
                                value: 2
                                description: QT_TR_NOOP("Output battery voltage")
                            }
                        }
                    }
                    SettingItemSpinBox {
                        objectName: "voltageStartRow"
                        name: qsTr("When voltage is lower than")
                        item: root._relay.startGenBelowBatteryVoltage
                        realFrom: 0
                        realTo: 999999
                        realStepSize: 0.1
                        decimals: 2
                        unit: "V"
                        show: voltageSwitch.checked
                        enabled: show
                    }
                    SettingItemSpinBox {
                        objectName: "voltageStartDelayRow"
                        name: qsTr("Delay before start")
                        item: root._relay.startGenBelowBatteryVoltageTime
                        realFrom: 0
                        realTo: 3600
                        realStepSize: 1
                        decimals: 0
                        unit: "s"
                        dialogDescription: qsTr("The voltage must be low at least during this time before the generator starts.")
                        show: voltageSwitch.checked
                        enabled: show
                    }
                }

                ItemsGroup {
                    objectName: "socStartGroup"
                    headerText: qsTr("Start based on the state of charge")
                    show: root.mode === 9

                    OptionSwitch {
                        id: socSwitch
                        objectName: "socEnableRow"
                        mask: 0x04
                    }
                    SettingItemSpinBox {
                        objectName: "socStartRow"
                        name: qsTr("When SOC is lower than")
                        item: root._relay.startGenBelowBatterySoc
                        realFrom: 0
                        realTo: 100
                        realStepSize: 0.1
                        decimals: 1
                        unit: "%"
                        dialogDescription: qsTr("Start the generator when the state of charge of the battery is under this limit.")
                        show: socSwitch.checked
                        enabled: show
                    }
                }

                ItemsGroup {
                    objectName: "stopGroup"
                    headerText: qsTr("Stop based on battery conditions")
                    show: root.mode === 9

                    SettingItemRadioButtonDialog {
                        objectName: "stopConditionRow"
                        name: qsTr("Based on")
                        item: root._relay.stopGenBatteryCondition
                        buttonMinWidth: 140
                        dialogDescription: qsTr("After the generator has started due to a certain battery condition, it will stop due to: ")
                        id: stopConditionRow
                        values: ListModel {
                            ListElement {
                                text: QT_TR_NOOP("Battery voltage")
                                value: 0
                                description: ""
                            }
                            ListElement {
                                text: QT_TR_NOOP("State of charge")
                                value: 1
                                description: ""
                            }
                            ListElement {
                                text: QT_TR_NOOP("Bulk charge finished")
                                value: 2
                                description: ""
                            }
                            ListElement {
                                text: QT_TR_NOOP("Absorption charge finished")
                                value: 3
                                description: ""
                            }
                        }
                    }
                    SettingItemRadioButtonDialog {
                        objectName: "stopSourceRow"
                        name: qsTr("Battery voltage")
                        item: root._relay.stopGenBatteryVoltageSource
                        buttonMinWidth: 140
                        dialogDescription: qsTr("Select the battery voltage that triggers the generator stop.")
                        show: root.stopCondition === 0
                        enabled: show
                        values: ListModel {
                            ListElement {
                                text: QT_TR_NOOP("Compensated")
                                value: 0
                                description: QT_TR_NOOP("Temperature compensated battery voltage")
                            }
                            ListElement {
                                text: QT_TR_NOOP("Uncompensated")
                                value: 1
                                description: QT_TR_NOOP("Uncompensated battery voltage")
                            }
                            ListElement {
                                text: QT_TR_NOOP("DC Input")
                                value: 2
                                description: QT_TR_NOOP("Battery DC input voltage")
                            }
                        }
                    }
                    SettingItemSpinBox {
                        objectName: "stopVoltageRow"
                        name: qsTr("When voltage is higher than")
                        item: root._relay.stopGenAboveBatteryVoltage
                        realFrom: 0
                        realTo: 999999
                        realStepSize: 0.1
                        decimals: 2
                        unit: "V"
                        show: root.stopCondition === 0
                        enabled: show
                    }
                    SettingItemSpinBox {
                        objectName: "stopVoltageDelayRow"
                        name: qsTr("Delay before stop")
                        item: root._relay.stopGenAboveBatteryVoltageTime
                        realFrom: 0
                        realTo: 3600
                        realStepSize: 1
                        decimals: 0
                        unit: "s"
                        dialogDescription: qsTr("The voltage must be high at least during this time before the generator stops.")
                        show: root.stopCondition === 0
                        enabled: show
                    }
                    SettingItemSpinBox {
                        objectName: "stopSocRow"
                        name: qsTr("When SOC is higher than")
                        item: root._relay.stopGenAboveBatterySoc
                        realFrom: 0
                        realTo: 100
                        realStepSize: 0.1
                        decimals: 1
                        unit: "%"
                        dialogDescription: qsTr("Stop the generator when the state of charge of the battery is over this limit.")
                        show: root.stopCondition === 1
                        enabled: show
                    }
                    SettingItemSpinBox {
                        objectName: "stopBulkRow"
                        name: qsTr("After bulk ends for")
                        item: root._relay.stopGenAfterBulkFinishedTime
                        realFrom: 0
                        realTo: 3600
                        realStepSize: 1
                        decimals: 0
                        unit: "s"
                        dialogDescription: qsTr("The generator will stop after the battery bulk charge phase finished and this time passes.")
                        show: root.stopCondition === 2
                        enabled: show
                    }
                    SettingItemSpinBox {
                        objectName: "stopAbsorptionRow"
                        name: qsTr("After absorption ends for")
                        item: root._relay.stopGenAfterAbsorptionFinishedTime
                        realFrom: 0
                        realTo: 3600
                        realStepSize: 1
                        decimals: 0
                        unit: "s"
                        dialogDescription: qsTr("The generator will stop after the battery absorption charge phase finished and this time passes.")
                        show: root.stopCondition === 3
                        enabled: show
                    }
                    SettingItemText {
                        objectName: "stopWarningRow"
                        name: qsTr("Warning: This option is not fully supported yet")
                        description: qsTr("It can not be combined yet with the PV inverter support or the self-consumption hub-2 assistant.")
                        item: null
                        show: root.stopCondition === 2 || root.stopCondition === 3
                    }
                }

                ItemsGroup {
                    objectName: "acInputStopGroup"
                    headerText: qsTr("Stop due AC input")
                    show: root.mode === 9 && root.items.live_data.nrOfAcInputs.valid
                          && Number(root.items.live_data.nrOfAcInputs.value) > 1

                    SettingItemRadioButtonDialog {
                        objectName: "acInputStopRow"
                        name: qsTr("Stop due AC input")
                        item: root._relay.stopWhenAcInputAvailable
                        buttonMinWidth: 140
                        dialogDescription: qsTr("The generator can be stopped if one of the AC inputs is available.")
                        values: ListModel {
                            ListElement {
                                text: QT_TR_NOOP("Never")
                                value: 0
                                description: QT_TR_NOOP("The generator is not stopped if an AC input is available.")
                            }
                            ListElement {
                                text: QT_TR_NOOP("AC1 available")
                                value: 1
                                description: QT_TR_NOOP("The generator will stop when AC input 1 is available.")
                            }
                            ListElement {
                                text: QT_TR_NOOP("AC2 available")
                                value: 2
                                description: QT_TR_NOOP("The generator will stop when AC input 2 is available.")
                            }
                        }
                    }
                }

                ItemsGroup {
                    objectName: "minRunGroup"
                    headerText: qsTr("Minimum run-time")
                    show: root.mode === 9

                    OptionSwitch {
                        id: minRunSwitch
                        objectName: "minRunEnableRow"
                        mask: 0x08
                    }
                    SettingItemSpinBox {
                        objectName: "minRunRow"
                        name: qsTr("Minimum run-time")
                        item: root._relay.generatorMinumunOnTime
                        realFrom: 0
                        realTo: 3600
                        realStepSize: 1
                        decimals: 0
                        unit: "s"
                        dialogDescription: qsTr("After the generator starts, it will stay on, at least during this time.")
                        show: minRunSwitch.checked
                        enabled: show
                    }
                }
            }
        }
    }

    component LevelRow: SettingItemAlarmRangeSlider {
        switchText: name
        setText: qsTr("Set value")
        clearText: qsTr("Clear value")
        decimals: 1
        stepSize: 0.1
        unit: "V"
        from: root.isHighVoltageSystem ? 650 : 0
        to: root.isHighVoltageSystem ? 1000 : 95
        enabled: show
    }

    // One bit of the generator options. Without the device's byte there are
    // no other bits to keep: the switch waits for it.
    component OptionSwitch: SettingItemSwitch {
        property int mask: 0

        function getValueConversion(val) {
            return (Number(val) & mask) !== 0 ? 1 : 0
        }
        function setValueConversion(val) {
            var options = Number(item.value)
            return val === 1 ? (options | mask) : (options & ~mask)
        }

        name: qsTr("Enable")
        item: root._relay.generatorOptions
        enabled: item !== null && item.valid
    }
}
