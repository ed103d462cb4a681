import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// When the battery page stops discharging: shutdown on low SOC, the low
// battery voltages beside dynamic cut off, and the sustain voltage.
Loader {
    // The battery page: its items and the state the rows share.
    property Item page: null

    width: parent ? parent.width : 0
    active: page !== null && page.items !== null
    sourceComponent: Component {
        ItemsGroupSection {
            ItemsGroup {
                objectName: "lowSocGroup"
                headerText: qsTr("Low SOC shutdown")

                SettingItemSwitch {
                    id: socShutdownRow
                    objectName: "socShutdownRow"
                    name: qsTr("Shutdown on low SOC")
                    item: page._battery.socLowShutdownEnabled
                }
                SettingItemSpinBox {
                    id: socShutdownLevelRow
                    objectName: "socShutdownLevelRow"
                    name: qsTr("Shutdown SOC level")
                    item: page._battery.socLowShutdown
                    enabled: socShutdownRow.checked
                    realFrom: 1
                    realTo: 99
                    realStepSize: 1
                    decimals: 0
                    unit: "%"
                    function setValueConversion(val) {
                        page.adjustRangeHigher(val, socRestartLevelRow, 1)
                        return val
                    }
                }
                SettingItemSpinBox {
                    id: socRestartLevelRow
                    objectName: "socRestartLevelRow"
                    name: qsTr("Restart SOC level")
                    item: page._battery.socLowRestart
                    enabled: socShutdownRow.checked
                    realFrom: 1
                    realTo: 99
                    realStepSize: 1
                    decimals: 0
                    unit: "%"
                    function setValueConversion(val) {
                        page.adjustRangeLower(val, socShutdownLevelRow, 0.1)
                        return val
                    }
                }
            }

            ItemsGroup {
                objectName: "dynCutoffGroup"
                headerText: qsTr("Dynamic cut off")

                SubpageItem {
                    objectName: "dynCutoffRow"
                    name: qsTr("Dynamic cut off")
                    value: page._dynamicCutoff ? qsTr("Enabled") : qsTr("Disabled")
                    notifications: page.items.getPreviewSettings("dyncutoff_settings")
                    safePush: false
                    subPage: ProductsHelper.pageUrl("PageSettingsRodavaviDADynCutoff.qml") !== ""
                             ? [ProductsHelper.pageUrl("PageSettingsRodavaviDADynCutoff.qml"), {
                                    "bindPrefix": page.bindPrefix,
                                    "items": page.items
                                }] : undefined
                }
                LowVoltageRow {
                    id: shutdownVoltageRow
                    objectName: "shutdownVoltageRow"
                    name: qsTr("Low battery shut down")
                    item: page._battery.lowBatteryShutdownVoltage
                    enabled: page._dynamicCutoffOff && page.userDefined
                    valueText: page._dynamicCutoff ? qsTr("Dynamic") : "%1%2"
                    function setValueConversion(val) {
                        page.adjustRangeHigher(val, restartVoltageRow, 0.1)
                        return val
                    }
                }
                LowVoltageRow {
                    id: restartVoltageRow
                    objectName: "restartVoltageRow"
                    name: qsTr("Low battery restart & alarm")
                    item: page._battery.lowBatteryVoltageAlarm
                    enabled: page.userDefined
                    function setValueConversion(val) {
                        page.adjustRangeLower(val, shutdownVoltageRow, 0.1)
                        return val
                    }
                }
                LowVoltageRow {
                    objectName: "chargeDetectRow"
                    name: qsTr("Charge detect")
                    item: page._battery.lowBatteryVoltageAlarmClear
                    enabled: page.userDefined
                }
            }

            ItemsGroup {
                objectName: "sustainGroup"
                headerText: qsTr("Sustain voltage")
                show: page._qfSmart && page._battery.sustainVoltageFirst24h.valid
                      && page._battery.sustainVoltageAfter24h.valid

                SettingItemSpinBox {
                    objectName: "sustainFirstRow"
                    name: qsTr("During the first 24 hours")
                    item: page._battery.sustainVoltageFirst24h
                    show: !page._lithium
                    realFrom: 0
                    realTo: 100
                    realStepSize: 0.01
                    decimals: 2
                    unit: "V"
                }
                SettingItemSpinBox {
                    objectName: "sustainAfterRow"
                    name: page._lithium ? qsTr("Sustain voltage") : qsTr("After the first 24 hours")
                    item: page._battery.sustainVoltageAfter24h
                    realFrom: 0.01
                    realTo: 100
                    realStepSize: 0.01
                    decimals: 2
                    unit: "V"
                }
                SettingItem {
                    objectName: "sustainInfoRow"
                    description: qsTr("Click for more info. about sustain voltage.")
                    onClicked: sustainDialog.open()
                }
            }

            VMessageDialog {
                id: sustainDialog

                objectName: "sustainDialog"
                title: qsTr("Sustain voltage")
                standardButtons: Dialog.Ok
                text: qsTr("When batteries are left in a deep discharged state during a prolonged period, there is a severe chance that they will be damaged.<br>To prevent this, the sustain mechanism will kick in and keep the batteries at a minimum voltage by charging them with a small current whenever necessary.<br>For more info, refer to the ")
                      + "<a href=\"" + Utils.webLink("manual/energy-storage/controlling-depth-of-discharge.html") + "\">"
                      + qsTr("controlling depth of discharge chapter") + "</a>" + qsTr(" of the ") + "<a href=\""
                      + Utils.webLink("manual/energy-storage/index.html") + "\">" + qsTr("Energy Storage manual") + "</a>."
            }
        }
    }

    component LowVoltageRow: SettingItemSpinBox {
        realFrom: page._value(page._battery.dcOutMinVoltageSetpoint, 0)
        realTo: page._value(page._battery.dcOutMaxVoltageSetpoint, 100)
        realStepSize: 0.01
        decimals: 2
        unit: "V"
    }
}
