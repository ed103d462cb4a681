import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// The charging rows that every battery page with a solar charger has:
// absorption, equalization (with its manual start), temperature
// compensation and the low-temperature cut-off. Rows scale by
// `batteryVoltageFactor`; `written()` follows every accepted change, for
// pages that track unstored settings.
Column {
    id: root

    property var items: null
    readonly property var battery: items ? items.battery_settings : null
    property bool usingDefaultSettings: true
    property bool expertModeEnabled: false
    property int batteryVoltageFactor: 1
    property bool voltageKnown: false
    property string manualTailCurrent: ""
    property real dialogWidth: 350
    property real dialogHeight: 500

    readonly property real _tempScaler: TemperatureUnitConverter.getDisplayUnitScaler()
    readonly property string _tempUnit: TemperatureUnitConverter.getDisplayUnitString()
    readonly property int eqState: 0x07
    readonly property int startEqCommand: 0x01
    readonly property int stopEqCommand: 0x02
    readonly property int noLowTemperatureCutOff: 0xFFFF

    signal written

    function _number(item) {
        return item && item.valid ? Number(item.value) : 0
    }

    // Hours on the device, minutes on the row.
    function _hoursToMinutes(val) {
        return val === undefined ? undefined : Math.round(Number(val) * 100) / 100 * 60
    }

    ItemsGroup {
        headerText: qsTr("Absorption")
        show: root.expertModeEnabled

        SettingItemRadioButtonDialog {
            objectName: "adaptiveRow"
            name: qsTr("Absorption duration")
            item: root.battery ? root.battery.adaptiveMode : null
            enabled: !root.usingDefaultSettings
            buttonText: item && item.valid ? (Number(item.value) === 1 ? qsTr("Adaptive") : qsTr("Fixed"))
                                           : ""
            dialog.width: root.dialogWidth
            function setValueConversion(val) {
                root.written()
                return val
            }
            dialog.height: root.dialogHeight
            values: ListModel {
                ListElement {
                    text: QT_TR_NOOP("Adaptive absorption")
                    value: 1
                    description: QT_TR_NOOP("When only shallow discharges occur, the absorption time is kept short in order to prevent overcharging of the battery. After a deep discharge the absorption time is automatically increased to make sure that the battery is completely recharged.")
                }
                ListElement {
                    text: QT_TR_NOOP("Fixed absorption")
                    value: 0
                    description: QT_TR_NOOP("The same length of absorption is applied every day (when there is enough solar power) by using the maximum absorption time setting. Be aware that this option can result in overcharging your batteries, especially for lead batteries and system with shallow daily discharges. See your battery manufacturer for recommended settings.<br>Note: make sure to disable the tail current setting to make the same absorption time every day. The tail current could end absorption time sooner if the battery current is below the threshold.<br><br><a href=\"https://www.example.com/manual/solar-charger#adaptive-absorption\">See manual for details.</a>")
                }
            }
        }
        HoursRow {
            objectName: "absorptionTimeRow"
            name: root._number(root.battery ? root.battery.adaptiveMode : null) === 1
                  ? qsTr("Maximum absorption time") : qsTr("Absorption time")
            item: root.battery ? root.battery.absorptionMaxTime : null
            visible: root.expertModeEnabled
            dialogDescription: root._number(root.battery ? root.battery.adaptiveMode : null) === 1
                               ? qsTr("The actual duration is determined by the battery voltage when the solar charger starts up in the morning.")
                               : ""
        }
        SettingItemSpinBoxSwitch {
            objectName: "tailCurrentRow"
            name: qsTr("Tail current")
            item: root.battery ? root.battery.tailCurrent : null
            visible: root.expertModeEnabled
            enabled: !root.usingDefaultSettings && root.expertModeEnabled
            switchText: qsTr("Enable tail current")
            disabledValue: 0
            defaultValue: 1
            realFrom: 0
            realTo: 6500
            realStepSize: 0.1
            decimals: 1
            unit: "A"
            function setValueConversion(val) {
                root.written()
                return val
            }
            dialogDescription: qsTr("The solar charger will end absorption and switch to float when the charge current drops below the tail current threshold.<br><br>Note that the monitored current depends on the model and system configuration. ")
                               + "<a href=\"" + root.manualTailCurrent + "\">"
                               + qsTr("See manual for details.") + "</a>"
        }
    }

    ItemsGroup {
        headerText: qsTr("Equalization")

        SettingItemSpinBox {
            objectName: "eqCurrentRow"
            name: qsTr("Equalization current percentage")
            item: root.battery ? root.battery.equalisationCurrentPercentage : null
            visible: root.expertModeEnabled
            enabled: !root.usingDefaultSettings && root.expertModeEnabled
            realFrom: 0
            realTo: root.battery && root.battery.maxEqCurrentPercentage !== undefined
                    && root.battery.maxEqCurrentPercentage.valid
                    ? Number(root.battery.maxEqCurrentPercentage.value) : 100
            realStepSize: 1
            decimals: 0
            unit: "%"
            function setValueConversion(val) {
                root.written()
                return val
            }
            dialogDescription: qsTr("Maximum current during equalization will be this percentage of the max charge current.")
        }
        SettingItemSpinBoxSwitch {
            objectName: "autoEqualizeRow"
            name: qsTr("Automatic equalization")
            item: root.battery ? root.battery.autoEqualize : null
            enabled: root._number(root.battery ? root.battery.equalizationVoltage : null) !== 0
            switchText: qsTr("Equalize periodically")
            disabledValue: 0
            defaultValue: 30
            realFrom: 0
            realTo: 250
            realStepSize: 1
            decimals: 0
            unit: qsTr(" days")
            valueText: item && item.valid && Number(item.value) === 1 ? qsTr("Every day")
                                                                       : qsTr("Every %1%2")

            function setValueConversion(val) {
                root.written()
                return val
            }

            function isEnabled() {
                return enabled && item !== null && item.valid && Number(item.value) !== 0
            }
        }
        SettingItemRadioButtonDialog {
            objectName: "eqStopRow"
            name: qsTr("Equalization stop mode")
            item: root.battery ? root.battery.equalisationAutoStop : null
            visible: root.expertModeEnabled
            enabled: !root.usingDefaultSettings && root.expertModeEnabled
            buttonMinWidth: 190
            function setValueConversion(val) {
                root.written()
                return val
            }
            values: ListModel {
                ListElement {
                    text: QT_TR_NOOP("Automatic, on voltage")
                    value: 1
                }
                ListElement {
                    text: QT_TR_NOOP("Fixed time")
                    value: 0
                }
            }
        }
        HoursRow {
            objectName: "eqDurationRow"
            name: root._number(root.battery ? root.battery.equalisationAutoStop : null) === 1
                  ? qsTr("Maximum equalization duration") : qsTr("Equalization duration")
            item: root.battery ? root.battery.equalisationDuration : null
            visible: root.expertModeEnabled
            enabled: !root.usingDefaultSettings && root.expertModeEnabled
        }
        SettingItem {
            id: manualEqRow
            objectName: "manualEqRow"

            readonly property bool equalising: root.items !== null && root.items.live_data.state.valid
                                               && Number(root.items.live_data.state.value) === root.eqState

            name: qsTr("Manual equalization")
            item: root.items ? root.items.commands.linkCommand : null
            visible: root.items !== null && root.items.capabilities.hasManualEqualization.value === 1
            enabled: root._number(root.battery ? root.battery.equalizationVoltage : null) !== 0
            acceptMouseEvents: false
            locked: root.items !== null && root.items.lockSettingsController
                    ? root.items.lockSettingsController.settingLocked(
                          root.items.commands.linkCommand.bind) === true : false

            VButton {
                objectName: "manualEqButton"
                Layout.preferredHeight: 40
                text: manualEqRow.equalising ? qsTr("Stop") : qsTr("Start now")
                onClicked: eqDialog.open()
            }
        }
    }

    ItemsGroup {
        headerText: qsTr("Voltage compensation")

        SettingItemSpinBoxSwitch {
            objectName: "tempCompensationRow"
            name: qsTr("Temperature compensation")
            item: root.battery ? root.battery.temperatureCompensation : null
            enabled: !root.usingDefaultSettings
            switchText: qsTr("Compensate temperature")
            disabledValue: 0
            defaultValue: -16.2 * root.batteryVoltageFactor / root._tempScaler
            realFrom: (root.voltageKnown ? -30 * root.batteryVoltageFactor : -90)
                      / root._tempScaler
            realTo: 30 * root.batteryVoltageFactor / root._tempScaler
            realStepSize: 0.01
            decimals: 2
            unit: "mV/" + root._tempUnit
            dialogDescription: qsTr("Coefficient is in mV per degree ")
                               + (TemperatureUnitConverter.getTemperatureUnit() === 1
                                  ? qsTr("Fahrenheit") : qsTr("Celsius"))
                               + qsTr(" for the whole battery bank, not per cell.")

            function getValueConversion(val) {
                return val === undefined ? undefined : Number(val) / root._tempScaler
            }
            function setValueConversion(val) {
                root.written()
                return val / TemperatureUnitConverter.getInternalUnitScaler()
            }
        }
    }

    ItemsGroup {
        headerText: qsTr("Battery limits")

        SettingItemSpinBoxSwitch {
            objectName: "lowTemperatureRow"
            name: qsTr("Low temperature cut-off")
            item: root.battery ? root.battery.lowBatteryTempLevel : null
            enableItem: root.battery ? root.battery.lowBatteryTempCurrent : null
            enabled: !root.usingDefaultSettings
            disabledByValue: false
            enabledValue: 0
            disabledValue: root.noLowTemperatureCutOff
            enableOffByInvalid: true
            switchText: qsTr("Cut-off at low temperature")
            realFrom: TemperatureUnitConverter.toDisplayUnit(-10)
            realTo: TemperatureUnitConverter.toDisplayUnit(10)
            realStepSize: 1
            decimals: 0
            unit: root._tempUnit
            dialogDescription: qsTr("Prevent damage in Lithium batteries by disabling the charger during low temperature conditions.")
                               + "<br><b>" + (root.items !== null && root.items.settings.bmsPresent !== undefined && root.items.settings.bmsPresent.value === 1
                                  ? qsTr("Warning: This setting will not take effect because there is a BMS controlling the charger.")
                                  : qsTr("Warning: This setting only takes effect when the battery temperature is shared by other device, for example by a Zcm in a DA.Raruz network.")) + "</b><br>"

            function isEnabled() {
                var current = root.battery ? root.battery.lowBatteryTempCurrent : null
                return current !== null && current.valid
                        && Number(current.value) !== root.noLowTemperatureCutOff
            }
            function getValueConversion(val) {
                return val === undefined ? undefined : TemperatureUnitConverter.toDisplayUnit(val)
            }
            function setValueConversion(val) {
                root.written()
                return TemperatureUnitConverter.toInternalUnit(val)
            }
        }
    }

    // A duration the device keeps in hours, edited in minutes.
    component HoursRow: SettingItemTimer {
        enabled: !root.usingDefaultSettings
        maximumTime: 1440

        function getValueConversion(val) {
            return root._hoursToMinutes(val)
        }
        function setValueConversion(val) {
            root.written()
            return val / 60
        }
    }

    VMessageDialog {
        id: eqDialog
        objectName: "eqDialog"

        modal: true
        closePolicy: Popup.NoAutoClose
        title: qsTr("Manual equalization")
        text: manualEqRow.equalising ? qsTr("Stop equalization?")
                                     : qsTr("<b>Start equalization?</b><br>The duration of the equalisation cycle is limited to a maximum of 1 hour.")

        onAccepted: root.items.commands.linkCommand.setValue(manualEqRow.equalising
                                                             ? root.stopEqCommand
                                                             : root.startEqCommand)
    }
}
