import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// The battery of a battery monitor or shunt: the bank's capacity and the
// parameters that detect a full charge, the state of charge and what it
// does after a reset, and the two commands (synchronise to 100 %, calibrate
// the zero current). A device set up as a DC energy meter keeps only the
// rows that measure current. The shunt's battery page adds its calibration
// below.
SettingsPage {
    id: root

    readonly property var _battery: items ? items.battery_settings : null
    readonly property bool _batteryMonitor: typeof isBatteryMonitor === "undefined" || isBatteryMonitor === true
    readonly property bool _socSync: items !== null && items.capabilities.hasTrendsSocSync.valid
                                     && Number(items.capabilities.hasTrendsSocSync.value) === 1

    // The two command rows have no value of their own: their lock is asked
    // for the command's path.
    function _commandLocked(item) {
        var lock = items ? items.lockSettingsController : null
        return lock && item ? lock.settingLocked(item.bind) === true : false
    }

    title: qsTr("Battery settings")

    ItemsGroup {
        objectName: "valueRows"

        SettingItemSpinBox {
            objectName: "capacityRow"
            name: qsTr("Battery capacity")
            item: root._battery ? root._battery.batteryCapacity : null
            visible: root._batteryMonitor
            realFrom: 1
            realTo: 32500
            realStepSize: 1
            decimals: 0
            unit: "Ah"
        }
        SettingItemSpinBox {
            objectName: "chargedVoltageRow"
            name: qsTr("Charged voltage")
            item: root._battery ? root._battery.batteryChargedVoltage : null
            visible: root._batteryMonitor
            realFrom: 0
            realTo: root.items ? root.items.limits.maxVoltage.value : 95
            realStepSize: 0.1
            decimals: 1
            unit: "V"
        }
        SettingItemRadioButtonDialog {
            objectName: "currentDirectionRow"
            name: qsTr("Current measurement direction")
            item: root._battery ? root._battery.reverseCurrentDirection : null
            visible: item !== null && item.valid
            enabled: visible
            dialogDescription: qsTr("Select which side of the shunt the batteries are connected to.<br>This configuration will be used to perform the proper calculations based on the direction of the current flow.")
            values: ListModel {
                ListElement {
                    text: QT_TR_NOOP("Normal")
                    value: 0
                    description: QT_TR_NOOP("The batteries are connected to the battery terminal of the shunt.")
                }
                ListElement {
                    text: QT_TR_NOOP("Reversed")
                    value: 1
                    description: QT_TR_NOOP("The batteries are connected to the load terminal of the shunt.")
                }
            }
        }
        SettingItemSpinBox {
            objectName: "dischargeFloorRow"
            name: qsTr("Discharge floor")
            item: root._battery ? root._battery.dischargeFloor : null
            visible: root._batteryMonitor
            realFrom: 0
            realTo: 99
            realStepSize: 1
            decimals: 0
            unit: "%"
        }
        SettingItemSpinBox {
            objectName: "tailCurrentRow"
            name: qsTr("Tail current")
            item: root._battery ? root._battery.batteryTailCurrent : null
            visible: root._batteryMonitor
            realFrom: 0.5
            realTo: 10
            realStepSize: 0.1
            decimals: 2
            unit: "%"
        }
        SettingItemSpinBox {
            objectName: "chargedDetectionTimeRow"
            name: qsTr("Charged detection time")
            item: root._battery ? root._battery.batteryChargedDectectionTime : null
            visible: root._batteryMonitor
            realFrom: 1
            realTo: 50
            realStepSize: 1
            decimals: 0
            unit: "m"
        }
        SettingItemSpinBox {
            objectName: "peukertRow"
            name: qsTr("Peukert exponent")
            item: root._battery ? root._battery.batteryPeukertExponent : null
            visible: root._batteryMonitor
            realFrom: 1
            realTo: 1.5
            realStepSize: 0.01
            decimals: 2
        }
        SettingItemSpinBox {
            objectName: "chargeEfficiencyRow"
            name: qsTr("Charge efficiency factor")
            item: root._battery ? root._battery.batteryChargeEfficiency : null
            visible: root._batteryMonitor
            realFrom: 50
            realTo: root.items ? root.items.limits.maxChargeEfficiency.value : 100
            realStepSize: 1
            decimals: 0
            unit: "%"
        }
        SettingItemSpinBox {
            objectName: "currentThresholdRow"
            name: qsTr("Current threshold")
            item: root._battery ? root._battery.batteryCurrentThreshold : null
            realFrom: 0
            realTo: 2
            realStepSize: 0.01
            decimals: 2
            unit: "A"
        }
        SettingItemSpinBox {
            objectName: "ttgAveragingRow"
            name: qsTr("Time-to-go averaging period")
            item: root._battery ? root._battery.batteryTtgAveragingPeriod : null
            visible: root._batteryMonitor
            realFrom: 0
            realTo: 12
            realStepSize: 1
            decimals: 0
            unit: "m"
        }
    }

    ItemsGroup {
        objectName: "socRows"

        SettingItemSwitch {
            objectName: "startSynchronizedRow"
            name: qsTr("Battery starts synchronized")
            description: qsTr("Battery SOC after a reset will be 100%")
            item: root._battery ? root._battery.startSynchonized : null
            visible: root._batteryMonitor && item !== null && item.valid && !socOnResetRow.visible
        }
        SettingItemRadioButtonDialog {
            id: socOnResetRow
            objectName: "socOnResetRow"
            name: qsTr("Battery SOC on reset")
            item: root._battery ? root._battery.startSynchonized : null
            visible: root._batteryMonitor && item !== null && item.valid && root._socSync
            enabled: visible
            values: ListModel {
                ListElement {
                    text: QT_TR_NOOP("Keep SOC")
                    value: 2
                    description: QT_TR_NOOP("State of charge keeps last known value. This is the default option.")
                }
                ListElement {
                    text: QT_TR_NOOP("Clear")
                    value: 0
                    description: QT_TR_NOOP("State of charge will be unknown until the the synchronization levels are reached.")
                }
                ListElement {
                    text: QT_TR_NOOP("Set to 100%")
                    value: 1
                    description: QT_TR_NOOP("State of charge is set to 100%")
                }
            }
        }
        SettingItemSpinBox {
            objectName: "socRow"
            name: qsTr("State-of-Charge")
            description: qsTr("Manually set the current state-of-charge")
            item: root.items ? root.items.live_data.soc : null
            visible: root._batteryMonitor
            realFrom: 0
            realTo: 100
            realStepSize: 0.1
            decimals: 1
            unit: "%"
        }
        SettingItem {
            objectName: "synchronizeRow"
            name: qsTr("Synchronize SOC to 100%")
            item: root._battery ? root._battery.synchronizeBattery : null
            visible: root._batteryMonitor
            acceptMouseEvents: false
            locked: root._commandLocked(item)

            VButton {
                objectName: "synchronizeButton"
                Layout.preferredHeight: 40
                text: qsTr("Synchronize")
                onClicked: synchronizeDialog.open()
            }
        }
        SettingItem {
            objectName: "zeroCurrentRow"
            name: qsTr("Zero current calibration")
            item: root._battery ? root._battery.setZeroCurrent : null
            acceptMouseEvents: false
            locked: root._commandLocked(item)

            VButton {
                objectName: "zeroCurrentButton"
                Layout.preferredHeight: 40
                text: qsTr("Calibrate")
                onClicked: zeroCurrentDialog.open()
            }
        }
    }

    VMessageDialog {
        id: synchronizeDialog
        objectName: "synchronizeDialog"
        destructive: true
        modal: true
        title: qsTr("Synchronize")
        text: qsTr("Set battery SOC to 100%?")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: root._battery.synchronizeBattery.setValue(1)
    }

    VMessageDialog {
        id: zeroCurrentDialog
        objectName: "zeroCurrentDialog"
        destructive: true
        modal: true
        title: qsTr("Calibrate zero current?")
        textFormat: Text.RichText
        text: qsTr("<b>WARNING: Are you sure?</b><br>Careful, calibrating the zero current reading is a procedure which is not normally required. Only perform this procedure in case the battery monitor shows a current while you are absolutely sure that there is no current flowing.<br><br>The only way to be absolutely sure of that, is to disconnect the heavy duty cable on the System side of the Shunt.<br><br>Be aware that first disconnecting the heavy duty cable on the System side of the shunt is also the only valid method to calibrate the zero current. The alternative, switching off loads and/or chargers is not accurate enough as that will, for example, not eliminate small standby currents.")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: root._battery.setZeroCurrent.setValue(1)
    }
}
