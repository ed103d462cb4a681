import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// The battery monitor on the battery page, shown in expert mode only.
Loader {
    // The battery page: its items and the state the rows share.
    property Item page: null

    width: parent ? parent.width : 0
    active: page !== null && page.items !== null
    sourceComponent: Component {
        ItemsGroupSection {
            ItemsGroup {
                objectName: "monitorGroup"
                headerText: qsTr("Battery monitor")
                show: page.expertModeEnabled

                MonitorRow {
                    objectName: "peukertRow"
                    name: qsTr("Peukert exponent")
                    item: page._battery.batteryPeukertExponent
                    realFrom: 1
                    realTo: 1.5
                    realStepSize: 0.01
                    decimals: 2
                    unit: ""
                }
                MonitorRow {
                    objectName: "chargeEfficiencyRow"
                    name: qsTr("Charge efficiency factor")
                    item: page._battery.batteryChargeEfficiency
                    realFrom: 50
                    realTo: 100
                }
                MonitorRow {
                    objectName: "dischargeFloorRow"
                    name: qsTr("Discharge floor")
                    item: page._battery.dischargeFloor
                    realTo: 99
                }
                MonitorRow {
                    objectName: "socBulkFinishedRow"
                    name: qsTr("State of charge when bulk finished")
                    item: page._battery.socWhenBulkFinished
                    visible: item.valid
                    realTo: 100
                }
                RodavaviDABatteryActionRow {
                    objectName: "synchronizeRow"
                    name: qsTr("Synchronize SOC to 100%")
                    item: page._battery.synchronizeBattery
                    buttonText: qsTr("Synchronize")
                    onButtonClicked: syncDialog.open()
                }
            }

            VMessageDialog {
                id: syncDialog
                objectName: "syncDialog"
                destructive: true
                closePolicy: Popup.NoAutoClose
                title: qsTr("Synchronize")
                text: qsTr("Set battery SOC to 100%?")
                onAccepted: page._battery.synchronizeBattery.setValue(1)
            }
        }
    }

    component MonitorRow: SettingItemSpinBox {
        enabled: !page.usingDefaultSettings
        realFrom: 0
        realStepSize: 1
        decimals: 0
        unit: "%"
    }
}
