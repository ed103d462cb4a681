import QtQuick
import QtQuick.Controls
import qml

// What a battery monitor measures (a battery, or as a DC energy meter the
// source or load named by its type), the shunt's rating, the use of the
// auxiliary input and the temperature settings of its display. A change of
// mode over a gateway asks first: the gateway reconnects to the product.
SettingsPage {
    id: root

    readonly property var _misc: items ? items.misc_settings : null
    readonly property bool _batteryMonitor: typeof isBatteryMonitor === "undefined" || isBatteryMonitor === true
    readonly property int _aux: _misc && _misc.miscAuxiliaryInputMode.valid ? Number(_misc.miscAuxiliaryInputMode.value) : -1
    readonly property bool _trends: items !== null && Number(items.capabilities.hasTrendsSupport.value) === 1
    property int _pendingAux: -1
    // Stored trend data are cleared by writing this to the trends' clear command.
    readonly property int clearTrendsCommand: 0xFE

    function _valid(item) {
        return item !== null && item !== undefined && item.valid
    }

    function _chooseAux(value) {
        _pendingAux = value
        auxDialog.open()
    }

    title: qsTr("Misc")

    RemoteConnectionsHelper {
        id: modeWriter
        item: root._misc ? root._misc.monitorMode : null
    }
    RemoteConnectionsHelper {
        id: meterTypeWriter
        item: root._misc ? root._misc.monitorMode : null
    }

    ItemsGroup {
        objectName: "modeGroup"
        show: root._valid(root._misc ? root._misc.monitorMode : null)

        SettingItemRadioButtonDialog {
            id: modeRow
            objectName: "monitorModeRow"
            name: qsTr("Monitor mode")
            item: root._misc ? root._misc.monitorMode : null
            buttonMinWidth: 180
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Battery Monitor"); value: 0 }
                ListElement { text: QT_TR_NOOP("DC Energy Meter"); value: 1 }
            }
            function getValueConversion(val) {
                return val === undefined || val === null ? val : (Number(val) === 0 ? 0 : 1)
            }
            function onAcceptedAction() {
                if (currentIndex < 0)
                    return
                var chosen = values.get(currentIndex).value
                if (!item.valid || Number(item.value) !== chosen)
                    modeWriter.setValue(chosen)
                modeDialog.open()
            }
        }
        SettingItemRadioButtonDialog {
            objectName: "meterTypeRow"
            name: qsTr("DC meter type")
            item: root._misc ? root._misc.monitorMode : null
            visible: item !== null && item.valid && Number(item.value) !== 0
            enabled: visible
            buttonMinWidth: 180
            dialogDescription: qsTr("The here selected type will be visible on the NQ device as well as the QPN Portal")
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Solar Charger"); value: -9 }
                ListElement { text: QT_TR_NOOP("Wind Charger"); value: -8 }
                ListElement { text: QT_TR_NOOP("Shaft Generator"); value: -7 }
                ListElement { text: QT_TR_NOOP("Alternator"); value: -6 }
                ListElement { text: QT_TR_NOOP("Fuel Cell"); value: -5 }
                ListElement { text: QT_TR_NOOP("Water Generator"); value: -4 }
                ListElement { text: QT_TR_NOOP("DC/DC Charger"); value: -3 }
                ListElement { text: QT_TR_NOOP("AC Charger"); value: -2 }
                ListElement { text: QT_TR_NOOP("Generic Source"); value: -1 }
                ListElement { text: QT_TR_NOOP("Generic Load"); value: 1 }
                ListElement { text: QT_TR_NOOP("Electric Drive"); value: 2 }
                ListElement { text: QT_TR_NOOP("Fridge"); value: 3 }
                ListElement { text: QT_TR_NOOP("Water Pump"); value: 4 }
                ListElement { text: QT_TR_NOOP("Bilge Pump"); value: 5 }
                ListElement { text: QT_TR_NOOP("DC System"); value: 6 }
                ListElement { text: QT_TR_NOOP("Inverter"); value: 7 }
                ListElement { text: QT_TR_NOOP("Water Heater"); value: 8 }
            }
            function onAcceptedAction() {
                if (currentIndex < 0)
                    return
                var chosen = values.get(currentIndex).value
                if (!item.valid || Number(item.value) !== chosen)
                    meterTypeWriter.setValue(chosen)
            }
        }
    }

    ItemsGroup {
        objectName: "shuntGroup"
        show: root._valid(root._misc ? root._misc.miscShuntMaxVoltage : null)
              || root._valid(root._misc ? root._misc.miscShuntMaxCurrent : null)

        SettingItemSpinBox {
            objectName: "shuntCurrentRow"
            name: qsTr("Shunt current")
            item: root._misc ? root._misc.miscShuntMaxCurrent : null
            visible: root._valid(item)
            realFrom: 1
            realTo: 9999
            realStepSize: 1
            decimals: 0
            unit: "A"
        }
        SettingItemSpinBox {
            objectName: "shuntVoltageRow"
            name: qsTr("Shunt voltage")
            item: root._misc ? root._misc.miscShuntMaxVoltage : null
            visible: root._valid(item)
            realFrom: 1
            realTo: 75
            realStepSize: 1
            decimals: 0
            unit: "mV"
        }
    }

    ItemsGroup {
        objectName: "auxGroup"
        show: root._aux !== -1

        SettingItemRadioButtonDialog {
            objectName: "meterAuxInputRow"
            name: qsTr("Aux input")
            item: root._misc ? root._misc.miscAuxiliaryInputMode : null
            visible: !root._batteryMonitor
            enabled: visible
            buttonMinWidth: 160
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Starter battery"); value: 0 }
                ListElement { text: QT_TR_NOOP("Temperature"); value: 2 }
                ListElement { text: QT_TR_NOOP("None"); value: 3 }
            }
        }
        SettingItemRadioButtonDialog {
            id: auxRow
            objectName: "auxInputRow"
            name: qsTr("Aux input")
            item: root._misc ? root._misc.miscAuxiliaryInputMode : null
            visible: root._batteryMonitor
            enabled: visible
            buttonMinWidth: 160
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Starter battery"); value: 0 }
                ListElement { text: QT_TR_NOOP("Mid point"); value: 1 }
                ListElement { text: QT_TR_NOOP("Temperature"); value: 2 }
                ListElement { text: QT_TR_NOOP("None"); value: 3 }
            }
            // With trends stored on the device a new input mode asks first.
            function onAcceptedAction() {
                if (currentIndex < 0)
                    return
                var chosen = values.get(currentIndex).value
                if (root._trends)
                    root._chooseAux(chosen)
                else
                    item.setValue(chosen)
            }
        }
        SettingItemRadioButtonDialog {
            objectName: "temperatureUnitRow"
            name: qsTr("Temperature unit")
            description: qsTr("Only affects the built-in display of the ZCM.")
            item: root._misc ? root._misc.miscTemperatureUnit : null
            visible: root._aux === 2 && root.items !== null
                     && root._valid(root.items.display_settings.displayShowTemperature)
            enabled: visible
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Celsius"); value: 0 }
                ListElement { text: QT_TR_NOOP("Fahrenheit"); value: 1 }
            }
        }
        // Percent of capacity per degree: per degree Fahrenheit in that unit.
        SettingItemSpinBox {
            objectName: "temperatureCoefficientRow"
            name: qsTr("Temperature coefficient")
            item: root._misc ? root._misc.miscTemperatureCoefficient : null
            visible: root._aux === 2 && root._misc !== null && root._misc.isBatteryMonitor
            realFrom: 0
            realTo: 2 / TemperatureUnitConverter.getDisplayUnitScaler()
            realStepSize: 0.1
            decimals: 1
            unit: "%cap/" + TemperatureUnitConverter.getDisplayUnitString()
            function getValueConversion(val) {
                return val === undefined || val === null ? val : Number(val) / TemperatureUnitConverter.getDisplayUnitScaler()
            }
            function setValueConversion(val) {
                return Number(val) / TemperatureUnitConverter.getInternalUnitScaler()
            }
        }
    }

    VMessageDialog {
        id: modeDialog
        objectName: "modeSelectionDialog"
        modal: true
        title: qsTr("Mode selection")
        textFormat: Text.RichText
        text: qsTr("The common use case for this product is battery monitoring. It then measures and reports the charge and discharge current, voltages, as well as calculates SOC and other battery related parameters.<br><br>The other use case is DC energy metering. Use this to measure the production of a certain device in a system, such as for example an alternator. Or similarly, the consumption of a certain circuit, such as for example all DC loads on a yacht.<br><br>Each of above modes requires the device to be wired differently, see the manual for more information.<br><br>When switching between the modes, we recommend to reset all history data.")
        standardButtons: Dialog.Ok
        onAccepted: {
            if (clearHistoryBox.checked && root.items)
                root.items.history.clearHistory.setValue(1)
            clearHistoryBox.checked = false
        }

        CheckBox {
            id: clearHistoryBox
            objectName: "clearHistoryBox"
            text: qsTr("Clear history data")
        }
    }

    VMessageDialog {
        id: auxDialog
        objectName: "auxInputDialog"
        destructive: true
        modal: true
        title: qsTr("Aux input mode")
        textFormat: Text.RichText
        text: root.items !== null && root.items.isBluetoothConnection
              ? qsTr("Changing aux input mode will clear all stored trends data on this device.<br><br>Do you want to continue?")
              : qsTr("Changing aux input mode will make all previously stored trends data on this device invalid.<br><br>If you are insterested in the trends feature, connect to the battery monitor via Bluetooth and clear the trends to make sure it only contains valid data.")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: {
            root._misc.miscAuxiliaryInputMode.setValue(root._pendingAux)
            if (root.items.isBluetoothConnection)
                clearTrendsTimer.restart()
        }
        // The choice shown goes back to the device's mode.
        onRejected: auxRow.currentIndex = Qt.binding(() => auxRow._actualValueIndex)
    }

    Timer {
        id: clearTrendsTimer
        interval: 250
        onTriggered: root.items.trends.clear.setValue(root.clearTrendsCommand)
    }
}
