import QtQuick
import qml
import "KxbusSettings.js" as KxbusSettings

// A bus unit's general settings: system frequency, the AC input current
// limits, the dynamic limiter and the built-in battery monitor. The monitor
// has no switch of its own on the unit: a capacity of 0 is off.
SettingsPageKxBusUnit {
    id: root

    readonly property bool twoInputs: items !== null && items.live_data.numOfAcInputs.valid
                                      && Number(items.live_data.numOfAcInputs.value) > 1
    readonly property bool monitorOn: capacityItem.valid && Number(capacityItem.value) !== 0
    readonly property string acLimitText: qsTr("Use this setting to specify the maximum input AC current. If <b>Overruled by remote</b> is checked, the actual limit will be determined by the \"Active input current limit\" value available on overview page or if connected, by the value set on a remote panel or a Orlin device.<br><br>Active input current limit value on the overview page will reset when this settings is modified.<br><br>")

    title: qsTr("General")

    ZUdiItem { id: frequencyItem; bind: root.path("Is60Hz") }
    ZUdiItem { id: ac1LimitItem; bind: root.path("AcCurrentLimit") }
    ZUdiItem { id: ac2LimitItem; bind: root.twoInputs ? root.path("SecondInputCurrentLimit") : "" }
    ZUdiItem { id: capacityItem; bind: root.path("BatteryCapacity") }
    ZUdiItem { id: socBulkItem; bind: root.path("SocWhenBulkfinished") }
    ZUdiItem { id: efficiencyItem; bind: root.path("ChargeEfficiency") }
    ZUdiItem { id: sensorItem; bind: root.path("MainsCurrentSensorIsExternal") }

    ItemsGroup {
        objectName: "frequencyGroup"
        visible: frequencyItem.valid
        SettingItemRadioButtonDialog {
            objectName: "frequencyRow"
            name: qsTr("System frequency")
            item: frequencyItem
            values: ListModel {
                ListElement { text: QT_TR_NOOP("50Hz"); value: 0 }
                ListElement { text: QT_TR_NOOP("60Hz"); value: 1 }
            }
            function getValueConversion(v) {
                return v === undefined || v === null ? v : Number(v)
            }
        }
    }

    ItemsGroup {
        objectName: "acLimitGroup"
        visible: root.isInverterCharger
        SettingItemSpinBox {
            objectName: "ac1LimitRow"
            name: qsTr("AC1 input current limit")
            item: ac1LimitItem
            unit: "A"
            decimals: 1
            realStepSize: 0.1
            from: ac1LimitItem.min
            to: ac1LimitItem.max
            dialogDescription: root.acLimitText + KxbusSettings.defaultValueText(ac1LimitItem, 1, "A")
        }
        SettingItemSwitch {
            objectName: "ac1RemoteRow"
            name: qsTr("Current limit overruled by remote")
            item: ZUdiItem { bind: root.path("RemoteOverrulesAc1") }
        }
        SettingItemSpinBox {
            objectName: "ac2LimitRow"
            name: qsTr("AC2 input current limit")
            visible: root.twoInputs
            item: ac2LimitItem
            unit: "A"
            decimals: 1
            realStepSize: 0.1
            from: ac2LimitItem.min
            to: ac2LimitItem.max
            dialogDescription: root.acLimitText + KxbusSettings.defaultValueText(ac2LimitItem, 1, "A")
        }
        SettingItemSwitch {
            objectName: "ac2RemoteRow"
            name: qsTr("Overruled by remote")
            visible: root.twoInputs
            item: ZUdiItem { bind: root.twoInputs ? root.path("RemoteOverrulesAc2") : "" }
        }
    }

    ItemsGroup {
        objectName: "limiterGroup"
        SettingItemSwitch {
            objectName: "dynamicLimitRow"
            name: qsTr("Dynamic current limit")
            visible: root.isInverterCharger
            description: qsTr("Prevents AC voltage drop in the event of a sudden load increase. <a href='more'>More...</a>")
            item: ZUdiItem { bind: root.path("DynamicCurrentLimit") }
            onDescriptionLinkActivated: link => root.openHelp(link, name, "dynamicCurrentLimiter")
        }
        SettingItemSwitch {
            objectName: "externalSensorRow"
            name: qsTr("External current sensor connected")
            visible: sensorItem.valid
            item: sensorItem
        }
    }

    ItemsGroup {
        objectName: "batteryGroup"
        SettingItemSwitch {
            objectName: "monitorRow"
            name: qsTr("Enable battery monitor")
            enabled: socBulkItem.valid
            item: capacityItem
            setCheckedValue: 200
            setUncheckedValue: 0
            function getValueConversion(v) {
                return v !== undefined && v !== null && Number(v) !== 0 ? 1 : 0
            }
        }
        SettingItemSpinBox {
            objectName: "capacityRow"
            name: qsTr("Battery capacity")
            enabled: root.monitorOn
            item: capacityItem
            unit: "Ah"
            decimals: 0
            stepSize: 1
            from: capacityItem.min
            to: capacityItem.max
        }
        SettingItemSpinBox {
            objectName: "socBulkRow"
            name: qsTr("State of charge when bulk finished")
            enabled: root.monitorOn
            item: socBulkItem
            unit: "%"
            decimals: 1
            realStepSize: 0.5
            from: socBulkItem.min
            to: socBulkItem.max
            dialogDescription: KxbusSettings.defaultValueText(socBulkItem, 1, "%")
        }
        SettingItemSpinBox {
            objectName: "efficiencyRow"
            name: qsTr("Charge efficiency")
            enabled: root.monitorOn
            item: efficiencyItem
            decimals: 2
            realStepSize: 0.01
            from: 0.01
            to: 1
            dialogDescription: qsTr("The Charge Efficiency Factor compensates for the Ah losses during charging, \"1\" means no loss.<br><br>")
                               + KxbusSettings.defaultValueText(efficiencyItem, 2, "")
        }
    }
}
