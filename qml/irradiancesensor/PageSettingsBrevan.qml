import QtQuick
import QtQuick.Controls
import qml

// The irradiance sensor's two installation figures, from which it estimates
// the installation's power and energy: the peak power (kept in kWp, edited
// in Wp) and the PV modules' temperature coefficient, always negative.
DeviceSettingsPage {
    id: root

    // 0xFFFE steps of 10 Wp: 0xFFFF is the device's "not set".
    readonly property int maxPeakPowerWp: 655340

    title: qsTr("Settings")

    header: ToolBarSettingsRoot {
        title: root.title
        bindPrefix: root.bindPrefix
        stackView: root.stackView
    }

    SettingItemSpinBox {
        id: peakPowerRow
        objectName: "peakPowerRow"
        name: qsTr("Installation peak power")
        item: root.items ? root.items.settings.pvArrayPower : null
        realFrom: 0
        realTo: root.maxPeakPowerWp
        realStepSize: 10
        decimals: 0
        unit: "Wp"
        givesFirstValue: true
        valueText: item && item.valid ? Utils.scaleValueToText(item.value * 1000, "Wp", 10)
                                      : invalidText
        dialogDescriptionTextFormat: Text.RichText
        dialogDescription: qsTr("The total rated power of the installed PV array at Standard Test Conditions (<b>STC</b>).<br><br>This is the sum of the nominal power (<b>P<sub>MPP</sub></b> or <b>P<sub>max</sub></b>) of all installed modules.")

        function getValueConversion(val) {
            return val === undefined ? 0 : val * 1000
        }
        function setValueConversion(val) {
            return val / 1000
        }

        // A sensor that was never configured reports no peak power: this is
        // the row that sets it, so it writes without a value to start from.
        Connections {
            target: peakPowerRow.dialog
            function onAboutToShow() {
                if (!peakPowerRow.item.valid)
                    peakPowerRow.dialog.realValue = 0
            }
            function onAccepted() {
                if (peakPowerRow.item && !peakPowerRow.item.valid)
                    peakPowerRow.item.setValue(peakPowerRow.setValueConversion(
                                                   peakPowerRow.dialog.realValue))
            }
        }
    }

    SettingItemSpinBox {
        objectName: "temperatureCoefficientRow"
        name: qsTr("Temperature compensation")
        item: root.items ? root.items.settings.pvArrayTempCoef : null
        visible: root.items !== null && root.items.settings.pvArrayPower.valid
        realFrom: -3.27
        realTo: 3.27
        realStepSize: 0.01
        decimals: 2
        unit: "%/C"
        dialogDescriptionTextFormat: Text.RichText
        dialogDescription: qsTr("The temperature coefficient of <b>P<sub>MPP</sub></b> (maximum power) from your PV module datasheet. If not available, use -0.4 %/°C as a typical value for silicon modules.<br><br>This value describes how PV power changes with temperature.<br><br>Note that it is always a negative value.")

        // The coefficient of a PV module's power is negative whatever sign
        // the user types.
        function setValueConversion(val) {
            return -1 * Math.abs(val)
        }
    }
}
