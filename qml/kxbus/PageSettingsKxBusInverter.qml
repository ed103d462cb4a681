import QtQuick
import QtQuick.Controls
import com.tamselo.kxlib 1.0
import qml
import "KxbusSettings.js" as KxbusSettings

// A bus unit's inverter settings: output voltage, ground relay, the DC
// shutdown and restart levels, the state-of-charge shutdown, AES and
// Skerrin. The unit stores the AES stop level as an offset above its start
// level; the row shows and takes the stop load itself.
SettingsPageKxBusUnit {
    id: root

    readonly property real minimumRestart: KxbusSettings.minimumRestartLevel(voltageScale)
    readonly property bool aesOn: disableAesItem.valid && Number(disableAesItem.value) === 0
    readonly property int fwVersion: items !== null && items.live_data.fwVersion.valid
                                     ? Number(items.live_data.fwVersion.value) : 0
    readonly property string restartText: qsTr("This setting requires a restart of the device when modified.Restart option will appear on the settings menu and can be performed once you finish configuring the device.")

    title: qsTr("Inverter")

    ZUdiItem { id: outputVoltageItem; bind: root.path("InverterOutputVoltage") }
    ZUdiItem { id: shutdownItem; bind: root.path("InverterDcShutdownVoltage") }
    ZUdiItem { id: restartItem; bind: root.path("InverterDcRestartVoltage") }
    ZUdiItem { id: preAlarmItem; bind: root.path("LowDcAlarmLevel") }
    ZUdiItem { id: socShutdownItem; bind: root.path("SocLowShutdown") }
    ZUdiItem { id: socRestartItem; bind: root.path("SocLowRestart") }
    ZUdiItem { id: capacityItem; bind: root.path("BatteryCapacity") }
    ZUdiItem { id: disableAesItem; bind: root.path("DisableAes") }
    ZUdiItem { id: aesStartItem; bind: root.path("LoadForStartingAesMode") }
    ZUdiItem { id: aesOffsetItem; bind: root.path("OffsetForEndingAesMode") }
    ZUdiItem { id: skerrinItem; bind: root.path("SkerrinEnabled") }
    ZUdiItem { id: boostItem; bind: root.path("AssistCurrentBoostFactor") }

    function stopAes(load) {
        var writes = KxbusSettings.stopAesWrites(load, Number(aesStartItem.value), aesOffsetItem.min)
        for (var i = 0; i < writes.length; ++i)
            (writes[i][0] === "start" ? aesStartItem : aesOffsetItem).setValue(writes[i][1])
    }

    ItemsGroup {
        SettingItemSpinBox {
            objectName: "outputVoltageRow"
            name: qsTr("Inverter output voltage")
            item: outputVoltageItem
            unit: "V"
            decimals: 0
            from: outputVoltageItem.min
            to: outputVoltageItem.max
            dialogDescription: qsTr("<b>Warning:</b> AC voltage settings should be adjusted with care, incorrect AC voltage could damage connected devices.<br><br>")
                               + KxbusSettings.defaultValueText(outputVoltageItem, 0, "V")
        }
        SettingItemSwitch {
            objectName: "groundRelayRow"
            name: qsTr("Ground relay")
            description: qsTr("<a href='more'>More info...</a>")
            item: ZUdiItem { bind: root.path("DisableGroundRelay") }
            checkedValue: 0
            uncheckedValue: 1
            onDescriptionLinkActivated: link => root.openHelp(link, name, "groundRelay")
        }
    }

    ItemsGroup {
        SettingItemSpinBox {
            objectName: "shutdownRow"
            name: qsTr("DC input low-shutdown")
            description: qsTr("Inverter will switch off when the DC voltage drops below this level")
            item: shutdownItem
            unit: "V"
            decimals: 2
            realStepSize: 0.01
            from: shutdownItem.min
            to: shutdownItem.max
            dialogDescription: KxbusSettings.defaultValueText(shutdownItem, 2, "V")
            // A demo has no unit to keep the restart level above the shutdown.
            function writeWanted(s) {
                var least = s + 0.25 * root.voltageScale
                if (root.demo && restartItem.valid && Number(restartItem.value) < least)
                    restartItem.setValue(least)
                return true
            }
        }
        SettingItemSpinBox {
            objectName: "restartRow"
            name: qsTr("DC input low restart")
            description: qsTr("Voltage at which the inverter will restart after a shutdown by low DC voltage")
            item: restartItem
            unit: "V"
            decimals: 2
            realStepSize: 0.01
            from: Math.max(root.minimumRestart, restartItem.min)
            to: restartItem.max
            dialogDescription: KxbusSettings.defaultValueText(restartItem, 2, "V")
            function setValueConversion(v) {
                return Math.max(v, root.minimumRestart)
            }
        }
        SettingItemSpinBox {
            objectName: "preAlarmRow"
            name: qsTr("DC input low pre-alarm")
            description: qsTr("Level at which the low battery pre-alarm indication starts")
            item: preAlarmItem
            unit: "V"
            decimals: 2
            realStepSize: 0.01
            from: preAlarmItem.min
            to: preAlarmItem.max
            dialogDescription: qsTr("Default value: ")
                               + (restartItem.valid ? Number(restartItem.value).toFixed(2) : "--") + "V"
        }
    }

    SettingItemAlarmRangeSlider {
        objectName: "lowSocRow"
        name: qsTr("Low SOC shut-down")
        visible: root.fwVersion >= 0x431
        setItem: socShutdownItem
        clearItem: socRestartItem
        setIsHigher: false
        sameValueAllowed: true
        switchText: qsTr("Low SOC shut-down")
        setText: qsTr("Shut-down")
        clearText: qsTr("Restart")
        setIconName: "power_off"
        clearIconName: "power_on"
        disabledIconName: ""
        unit: "%"
        decimals: 1
        stepSize: 0.5
        from: socShutdownItem.valid && socRestartItem.valid ? 0.5 : 0
        to: 100
        disabledValue: 0
        defaultValue: 50
        dialogDescription: qsTr("When the state-of-charge is below the shut-down value, the inverter will switch off until the restart value is reached.<br><br>Disable this option if you don't want to shut-down the inverterd based on SOC.")
        onClicked: {
            if (!capacityItem.valid || Number(capacityItem.value) <= 0)
                monitorOffDialog.open()
        }
    }

    ItemsGroup {
        SettingItemSwitch {
            objectName: "aesRow"
            name: qsTr("AES")
            description: qsTr("Saves battery energy when there is no (or very low) load connected to the inverter. <a href='more'>More...</a>")
            item: disableAesItem
            checkedValue: 0
            uncheckedValue: 1
            onDescriptionLinkActivated: link => root.openHelp(link, name, "aes")
        }
        SettingItemSpinBox {
            objectName: "aesStartRow"
            name: qsTr("Start AES when load lower than")
            enabled: root.aesOn
            item: aesStartItem
            unit: "W"
            decimals: 0
            from: Math.round(aesStartItem.min)
            to: Math.round(aesStartItem.max)
            dialogDescription: root.restartText + "<br><br>" + KxbusSettings.defaultValueText(aesStartItem, 0, "W")
        }
        SettingItemSpinBox {
            id: aesStopRow
            objectName: "aesStopRow"
            name: qsTr("Stop AES when load higher than")
            enabled: root.aesOn
            item: aesOffsetItem
            unit: "W"
            decimals: 0
            from: Math.round(aesOffsetItem.min + aesStartItem.min)
            to: Math.round(Number(aesStartItem.value) + aesOffsetItem.max)
            dialogDescription: root.restartText + "<br><br>" + qsTr("Default value: ")
                               + (Number(aesStartItem.defaultValue) + Number(aesOffsetItem.defaultValue)).toFixed(0) + "W"
            function getValueConversion(v) {
                return Number(v) + Number(aesStartItem.value)
            }
            // Written as start level and offset by the page, in that order.
            function writeWanted(v) {
                root.stopAes(v)
                return false
            }
        }
        SettingItemRadioButtonDialog {
            objectName: "aesTypeRow"
            name: qsTr("AES type")
            description: qsTr("<a href='more'>AES types description.</a>")
            enabled: root.aesOn
            buttonMinWidth: 200
            item: ZUdiItem { bind: root.path("LowPowerShutdownInAes") }
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Modified sine wave"); value: 0 }
                ListElement { text: QT_TR_NOOP("Search mode"); value: 1 }
            }
            function getValueConversion(v) {
                return v === undefined || v === null ? v : Number(v)
            }
            onDescriptionLinkActivated: link => root.openHelp(link, name, "aesTypes")
        }
    }

    ItemsGroup {
        objectName: "skerrinGroup"
        visible: skerrinItem.state === KxQuickItem.Synchronized
        SettingItemSwitch {
            objectName: "skerrinRow"
            name: qsTr("Skerrin")
            description: qsTr("If the load exceeds the AC-input current limit, use the inverter to assist. <a href='more'>More...</a>")
            item: skerrinItem
            function writeWanted(val) {
                if (!boostItem.valid)
                    boostItem.setValue(2)
                return true
            }
            onDescriptionLinkActivated: link => root.openHelp(link, name, "skerrin")
        }
        SettingItemSpinBox {
            objectName: "boostRow"
            name: qsTr("Assist current boost factor")
            description: qsTr("Factor applied to AC input current limit when needed assist current is unknown. <a href='more'>More...</a>")
            enabled: skerrinItem.valid && Number(skerrinItem.value) === 1
            item: boostItem
            decimals: 1
            realStepSize: 0.1
            from: 0.3
            to: 3.5
            dialogDescription: KxbusSettings.defaultValueText(boostItem, 1, "")
            onDescriptionLinkActivated: link => root.openHelp(link, name, "skerrinBoostFactor")
        }
    }

    VMessageDialog {
        id: monitorOffDialog
        objectName: "monitorOffDialog"
        parent: Overlay.overlay
        standardButtons: Dialog.Ok
        title: qsTr("Battery monitor not enabled")
        text: qsTr("Please enable battery monitor on the general page first.")
    }
}
