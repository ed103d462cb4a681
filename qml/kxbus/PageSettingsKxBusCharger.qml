import QtQuick
import QtQuick.Controls
import qml
import "KxbusSettings.js" as KxbusSettings

// A bus unit's charger settings. The unit stores times in minutes and the
// temperature compensation as a positive slope in V/°C; the rows show days,
// hours and mV per display degree with the sign of the voltage change.
// Rows that keep two settings consistent write the dependent one first.
SettingsPageKxBusUnit {
    id: root

    readonly property bool chargerOn: disableChargerItem.valid && Number(disableChargerItem.value) === 0
    readonly property int curve: curveItem.valid ? Number(curveItem.value) : -1
    readonly property bool lithiumOn: lithiumItem.valid && Number(lithiumItem.value) === 1
    readonly property real tempScale: TemperatureUnitConverter.getDisplayUnitScaler()
    readonly property string tempUnit: TemperatureUnitConverter.getDisplayUnitString()

    // mV per display degree, signed as the voltage changes, from V/°C.
    function slopeToDisplay(v) {
        return -(Number(v) * 1000) / tempScale
    }
    function slopeFromDisplay(d) {
        return -(Number(d) / 1000) * tempScale
    }

    function writeAbsorption(a) {
        if (floatItem.valid && a <= Number(floatItem.value))
            floatItem.setValue(Math.max(a - 0.10, floatRow.from))
        return true
    }
    function writeFloat(f) {
        if (absorptionItem.valid && f >= Number(absorptionItem.value))
            absorptionItem.setValue(Math.min(f + 0.10, absorptionRow.to))
        return true
    }
    function checkRepeated(intervalMinutes, timeMinutes) {
        if (!isNaN(intervalMinutes) && !isNaN(timeMinutes) && intervalMinutes <= timeMinutes)
            continuousAbsorptionDialog.open()
    }

    function compensationDialogText(displaySlope) {
        var t = TemperatureUnitConverter.useFahrenheitInsteadOfCelsius()
                ? qsTr("Coefficient is in mV per degree Fahrenheit for the whole battery bank, not per cell.")
                : qsTr("Coefficient is in mV per degree Celsius for the whole battery bank, not per cell.")
        t += "<br><br>"
        if (!demo) {
            var lowest = 0
            var maxAbsorption = absorptionItem.valid ? Number(absorptionItem.value) : 0
            if (deltaItem.valid && absorptionItem.valid) {
                lowest = TemperatureUnitConverter.toDisplayUnit(25 - Number(deltaItem.value))
                maxAbsorption += Number(deltaItem.value) * slopeFromDisplay(displaySlope)
            }
            t += qsTr("Maximum absorption voltage:") + "<br>" + maxAbsorption.toFixed(2) + "V @ "
                    + Number(lowest).toFixed(0) + tempUnit + "<br><br>"
        }
        return t + qsTr("Default value: ")
                + (slopeItem.defaultValue !== undefined ? slopeToDisplay(slopeItem.defaultValue).toFixed(2) : "--")
                + compensationRow.unit
    }

    title: qsTr("Charger")

    ZUdiItem { id: disableChargerItem; bind: root.path("DisableCharger") }
    ZUdiItem { id: chargeCurrentItem; bind: root.path("ChargeCurrent") }
    ZUdiItem { id: absorptionItem; bind: root.path("AbsorptionVoltage") }
    ZUdiItem { id: floatItem; bind: root.path("FloatVoltage") }
    ZUdiItem { id: intervalItem; bind: root.path("RepeatedAbsorptionInterval") }
    ZUdiItem { id: repeatedTimeItem; bind: root.path("RepeatedAbsorptionTime") }
    ZUdiItem { id: absorptionTimeItem; bind: root.path("MaximumAbsorptionTime") }
    ZUdiItem { id: slopeItem; bind: root.path("TemperatureCompensationSlope") }
    ZUdiItem {
        id: deltaItem
        bind: Utils.path(root.bindPrefix, "/Devices/" + root.deviceId + "/Info/DeltaTBatNominalTBatMinimum")
    }
    ZUdiItem { id: cutOffItem; bind: root.path("StopChargingBelowTemperature") }
    ZUdiItem { id: curveItem; bind: root.path("ChargeCharacteristic") }
    ZUdiItem { id: bmsItem; bind: root.path("ConfiguredForKxbusBMS") }
    ZUdiItem { id: lithiumItem; bind: root.path("LithiumBattery") }
    ZUdiItem { id: reducedFloatItem; bind: root.path("EnableReducedFloat") }
    ZUdiItem { id: equalizationItem; bind: root.path("TubularPlateTractionCurve") }
    ZUdiItem { id: vsenseItem; bind: root.path("DisableUBatVSense") }

    ItemsGroup {
        SettingItemSwitch {
            objectName: "chargerRow"
            name: qsTr("Enable charger")
            item: disableChargerItem
            checkedValue: 0
            uncheckedValue: 1
        }
    }

    ItemsGroup {
        enabled: root.chargerOn
        SettingItemSpinBox {
            objectName: "chargeCurrentRow"
            name: qsTr("Charge current")
            item: chargeCurrentItem
            unit: "A"
            decimals: 0
            from: chargeCurrentItem.min
            to: chargeCurrentItem.max
            dialogDescription: KxbusSettings.defaultValueText(chargeCurrentItem, 0, "A")
        }
        SettingItemSpinBox {
            id: absorptionRow
            objectName: "absorptionRow"
            name: qsTr("Absorption voltage")
            item: absorptionItem
            unit: "V"
            decimals: 2
            realStepSize: 0.01
            from: absorptionItem.min
            to: absorptionItem.max
            dialogDescription: KxbusSettings.defaultValueText(absorptionItem, 2, "V")
            function writeWanted(a) {
                return root.writeAbsorption(a)
            }
        }
        SettingItemSpinBox {
            id: floatRow
            objectName: "floatRow"
            name: qsTr("Float voltage")
            item: floatItem
            unit: "V"
            decimals: 2
            realStepSize: 0.01
            from: floatItem.min
            to: floatItem.max
            dialogDescription: KxbusSettings.defaultValueText(floatItem, 2, "V")
            function writeWanted(f) {
                return root.writeFloat(f)
            }
        }
        SettingItemSpinBox {
            objectName: "intervalRow"
            name: qsTr("Repeated absorption interval")
            description: qsTr("The charger will enter in repeated absorption mode at the specified interval to \"refresh\" the battery.")
            item: intervalItem
            unit: "d"
            decimals: 2
            realStepSize: 0.25
            from: intervalItem.min / 1440
            to: intervalItem.max / 1440
            dialogDescription: qsTr("Default value: ")
                               + (intervalItem.defaultValue !== undefined
                                  ? (Number(intervalItem.defaultValue) / 1440).toFixed(2) : "--") + "d"
            function getValueConversion(v) {
                return Number(v) / 1440
            }
            function setValueConversion(v) {
                return v * 1440
            }
            function writeWanted(days) {
                root.checkRepeated(days * 1440, repeatedTimeItem.valid ? Number(repeatedTimeItem.value) : NaN)
                return true
            }
        }
        SettingItemSpinBox {
            objectName: "repeatedTimeRow"
            name: qsTr("Repeated absorption time")
            item: repeatedTimeItem
            unit: "h"
            decimals: 2
            realStepSize: 0.25
            from: repeatedTimeItem.min / 60
            to: repeatedTimeItem.max / 60
            dialogDescription: qsTr("Default value: ")
                               + (repeatedTimeItem.defaultValue !== undefined
                                  ? (Number(repeatedTimeItem.defaultValue) / 60).toFixed(2) : "--") + "h"
            function getValueConversion(v) {
                return Number(v) / 60
            }
            function setValueConversion(v) {
                return v * 60
            }
            function writeWanted(hours) {
                root.checkRepeated(intervalItem.valid ? Number(intervalItem.value) : NaN, hours * 60)
                return true
            }
        }
        SettingItemSpinBox {
            objectName: "absorptionTimeRow"
            name: root.curve > 1 ? qsTr("Maximum absorption time") : qsTr("Absorption time")
            item: absorptionTimeItem
            unit: "h"
            decimals: 0
            stepSize: 1
            from: absorptionTimeItem.min / 60
            to: absorptionTimeItem.max / 60
            dialogDescription: qsTr("Default value: ")
                               + (absorptionTimeItem.defaultValue !== undefined
                                  ? (Number(absorptionTimeItem.defaultValue) / 60).toFixed(0) : "--") + "h"
            function getValueConversion(v) {
                return Number(v) / 60
            }
            function setValueConversion(v) {
                return v * 60
            }
        }
        SettingItemSpinBoxSwitch {
            id: compensationRow
            objectName: "compensationRow"
            name: qsTr("Temperature compensation")
            visible: slopeItem.valid && !root.lithiumOn
            item: slopeItem
            unit: TemperatureUnitConverter.useFahrenheitInsteadOfCelsius() ? "mV/°F" : "mV/°C"
            decimals: 2
            realStepSize: 0.01
            from: root.slopeToDisplay(slopeItem.max)
            to: root.slopeToDisplay(slopeItem.min)
            disabledValue: 0
            defaultValue: slopeItem.defaultValue !== undefined ? root.slopeToDisplay(slopeItem.defaultValue) : 0
            disabledText: qsTr("Disabled")
            switchText: qsTr("Compensate temperature")
            dialogDescription: root.compensationDialogText(dialog.realValue)
            function getValueConversion(v) {
                return root.slopeToDisplay(v)
            }
            function setValueConversion(v) {
                return root.slopeFromDisplay(v)
            }
        }
        SettingItemSpinBoxSwitch {
            objectName: "cutOffRow"
            name: qsTr("Low temperature cut-off")
            visible: cutOffItem.valid && root.lithiumOn
            item: cutOffItem
            unit: root.tempUnit
            decimals: 2
            realStepSize: 0.01
            from: TemperatureUnitConverter.toDisplayUnit(cutOffItem.min)
            to: TemperatureUnitConverter.toDisplayUnit(cutOffItem.max)
            disabledValue: TemperatureUnitConverter.toDisplayUnit(-20.5)
            defaultValue: TemperatureUnitConverter.toDisplayUnit(5)
            disabledText: qsTr("Disabled")
            switchText: qsTr("Low temperature cut-off")
            dialogDescription: qsTr("This feature is intended to be used with lithium battery systems which do <b>not</b> feature an internal temperature disconnect.<br><br>This option uses the temperature as measured by the temperature sensor wired directly to the inverter/charger.<br><br>Tamselo Pramel and Nuvrel(HQ2040 and later) batteries do not need to use this feature. <br><br>For any other Tamselo or non-Tamselo Lithium batteries, check the documentation.")
            function getValueConversion(v) {
                return TemperatureUnitConverter.toDisplayUnit(Number(v))
            }
            function setValueConversion(v) {
                return TemperatureUnitConverter.toInternalUnit(v)
            }
        }
    }

    ItemsGroup {
        enabled: root.chargerOn
        SettingItemRadioButtonDialog {
            objectName: "curveRow"
            name: qsTr("Charge curve")
            description: qsTr("<a href='more'>Charge curves description.</a>")
            visible: root.curve !== 3
            buttonMinWidth: 150
            item: curveItem
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Fixed"); value: 1 }
                ListElement { text: QT_TR_NOOP("Adaptive"); value: 2 }
            }
            function getValueConversion(v) {
                return v === undefined || v === null ? v : Number(v)
            }
            onDescriptionLinkActivated: link => root.openHelp(link, name, "chargeCurves")
        }
        SettingItemRadioButtonDialog {
            objectName: "curveCaldrinRow"
            name: qsTr("Charge curve")
            description: qsTr("<a href='more'>Charge curves description.</a>")
            visible: root.curve === 3
            buttonMinWidth: 150
            item: curveItem
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Fixed"); value: 1 }
                ListElement { text: QT_TR_NOOP("Adaptive"); value: 3 }
            }
            function getValueConversion(v) {
                return v === undefined || v === null ? v : Number(v)
            }
            onDescriptionLinkActivated: link => root.openHelp(link, name, "chargeCurves")
        }
        SettingItemSwitch {
            objectName: "caldrinRow"
            name: qsTr("Caldrin")
            visible: root.curve !== 1
            item: curveItem
            checkedValue: 3
            uncheckedValue: 2
            function getValueConversion(v) {
                return v === undefined || v === null ? v : Number(v)
            }
        }
    }

    ItemsGroup {
        enabled: root.chargerOn
        SettingItem {
            objectName: "bmsRow"
            name: qsTr("Configured for ZI.Var BMS")
            description: qsTr("A ZI.Var BMS has been detected and auto-configured.")
            visible: bmsItem.valid && Number(bmsItem.value) === 1
            acceptMouseEvents: false
            VButton {
                objectName: "bmsDisableButton"
                text: qsTr("Disable")
                implicitHeight: 40
                onClicked: disableBmsDialog.open()
            }
        }
        SettingItemSwitch {
            objectName: "lithiumRow"
            name: qsTr("Lithium batteries")
            description: qsTr("<a href='more'>Click here to know the effect of enabling or disabling Lithum battery mode</a>")
            enabled: !(bmsItem.valid && Number(bmsItem.value) === 1)
            item: lithiumItem
            function getValueConversion(v) {
                return v === undefined || v === null ? v : Number(v)
            }
            // Lithium needs no storage mode and a fixed curve: those go first.
            function writeWanted(val) {
                if (val === 1) {
                    reducedFloatItem.setValue(0)
                    curveItem.setValue(1)
                    lithiumItem.setValue(1)
                    lithiumDialog.open()
                    return false
                }
                return true
            }
            onDescriptionLinkActivated: link => root.openHelp(link, name, "lithiumBatterySwitch")
        }
        SettingItemSwitch {
            objectName: "storageRow"
            name: qsTr("Storage mode")
            description: qsTr("When is fully charged keeps the battery at reduced constant voltage to limit gassing and corrosion.")
            enabled: !root.lithiumOn
            item: reducedFloatItem
            function getValueConversion(v) {
                return v === undefined || v === null ? v : Number(v)
            }
        }
        SettingItemSwitch {
            id: equalizationRow
            objectName: "equalizationRow"
            name: qsTr("Use equalization")
            description: qsTr("Traction batteries require regular additional charging. <a href='more'>Read more...</a>.")
            item: equalizationItem
            function getValueConversion(v) {
                return v === undefined || v === null ? v : Number(v)
            }
            // On is written only once the warning is confirmed.
            function writeWanted(val) {
                if (val !== 1)
                    return true
                equalizationDialog.open()
                return false
            }
            onDescriptionLinkActivated: link => root.openHelp(link, name, "useEqualization")
        }
    }

    ItemsGroup {
        enabled: root.chargerOn
        SettingItemSwitch {
            objectName: "weakAcRow"
            name: qsTr("Weak AC input")
            description: qsTr("Should be checked in cases where problems during charge arise. <a href='more'>Read more...</a>")
            item: ZUdiItem { bind: root.path("WeakAcInput") }
            onDescriptionLinkActivated: link => root.openHelp(link, name, "weakAcInput")
        }
        SettingItemSwitch {
            objectName: "excessiveBulkRow"
            name: qsTr("Stop after excessive bulk")
            description: qsTr("Safety setting. <a href='more'>Read more...</a>")
            item: ZUdiItem { bind: root.path("DontStopAfter10hBulk") }
            checkedValue: 0
            uncheckedValue: 1
            onDescriptionLinkActivated: link => root.openHelp(link, name, "excessiveBulk")
        }
    }

    ItemsGroup {
        visible: vsenseItem.valid
        SettingItemSwitch {
            objectName: "vsenseRow"
            name: qsTr("Disable VSense")
            description: qsTr("For diagnostic purposes only")
            item: vsenseItem
        }
    }

    VMessageDialog {
        id: continuousAbsorptionDialog
        objectName: "continuousAbsorptionDialog"
        parent: Overlay.overlay
        standardButtons: Dialog.Ok
        title: qsTr("Warning")
        text: qsTr("The repeated absorption time is equal/greater than repeated absorption interval, this results in continuous absorption.")
    }

    VMessageDialog {
        id: disableBmsDialog
        objectName: "disableBmsDialog"
        destructive: true
        parent: Overlay.overlay
        title: qsTr("Disable ZI.Var BMS")
        text: qsTr("Make sure to disconnect any connected ZI.Var BMS before disabling this setting because it will be automatically re-enabled when a ZI.Var BMS is detected.")
        onAccepted: bmsItem.setValue(0)
    }

    VMessageDialog {
        id: lithiumDialog
        objectName: "lithiumDialog"
        parent: Overlay.overlay
        standardButtons: Dialog.Ok
        title: qsTr("Lithium battery")
        textFormat: Text.RichText
        text: qsTr("This is not the only relevant setting for Li-Ion. <a href='more'>Click here to know the effect of enabling or disabling Lithum battery mode</a>")
        function linkActivatedAction(link) {
            close()
            root.openHelp(link, qsTr("Lithium battery"), "lithiumBatterySwitch")
        }
    }

    // Equalization raises the DC voltage beyond what most loads take: the
    // unit gets it only after the user confirmed the warning; any other way
    // of closing puts the switch back.
    VMessageDialog {
        id: equalizationDialog
        objectName: "equalizationDialog"
        property bool confirmed: false
        parent: Overlay.overlay
        title: qsTr("Warning")
        textFormat: Text.RichText
        text: qsTr("Tubular plate traction battery curve selected!<br><br><b>Note that system DC voltage can get as high as %1V</b>.")
              .arg(17 * root.voltageScale)
        onAboutToShow: confirmed = false
        onAccepted: {
            confirmed = true
            equalizationItem.setValue(1)
        }
        onClosed: {
            if (!confirmed)
                equalizationRow.showDeviceValue()
        }
    }
}
