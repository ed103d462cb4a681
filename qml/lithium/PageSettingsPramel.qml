import QtQuick
import QtQuick.Controls
import qml

// The settings of a lithium battery: its cell voltage and temperature limits
// and the offset of its temperature sensor. Temperatures are shown and typed
// in the display unit; the battery keeps Celsius and kelvin.
DeviceSettingsPage {
    id: root

    property string bindPrefix: ""

    readonly property var _s: items ? items.battery_settings : null
    // The offset's "not set" value.
    readonly property int _noOffset: 32767

    function storedOffset() {
        var offset = _s ? _s.batteryTemperatureOffset : null
        if (!offset || !offset.valid || offset.value === undefined || Number(offset.value) === _noOffset)
            return 0
        return Number(offset.value)
    }

    // The battery's temperature as it would read with the dialog's offset
    // in place of the stored one; empty while the temperature is unknown.
    function resultingTemperatureText(dialogValue) {
        var temp = items ? items.live_data.batteryTemp : null
        if (!temp || !temp.valid)
            return "--"
        var shown = TemperatureUnitConverter.toDisplayUnit(Number(temp.value) - storedOffset()) + Number(dialogValue)
        return Number(shown).toFixed(0) + TemperatureUnitConverter.getDisplayUnitString()
    }

    title: qsTr("Settings")

    header: VToolBar {
        ToolButton {
            objectName: "settingsCloseButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            contentItem: IconFont {
                anchors.centerIn: parent
                name: root.stackView && root.stackView.depth > 1 ? "arrow_back" : "close"
                color: VStyle.titleTextColor
            }
            onClicked: {
                if (root.stackView)
                    root.stackView.safePop()
            }
        }
        ToolBarActionsSettingsMain {
            objectName: "settingsActions"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            bindPrefix: root.bindPrefix
            hasResetFuntion: true
            hasSettingsFiles: false
        }
    }

    ItemsGroup {
        objectName: "limitsGroup"
        headerText: qsTr("Limits")

        SettingItemSpinBox {
            objectName: "dischargeVoltageRow"
            name: qsTr("Allowed-To-Discharge cell voltage")
            item: root._s ? root._s.notAllowedToDischargeCellVoltage : null
            realFrom: 2.6
            realTo: 2.8
            realStepSize: 0.01
            decimals: 2
            unit: "V"
        }
        SettingItemSpinBox {
            objectName: "preAlarmRow"
            name: qsTr("Cell under voltage pre-alarm threshold")
            item: root._s ? root._s.cellUnderVoltagePreAlarmThreshold : null
            show: item !== null && item.valid
            realFrom: 2.85
            realTo: 3.15
            realStepSize: 0.01
            decimals: 2
            unit: "V"
        }
        SettingItemSpinBox {
            objectName: "minChargeTemperatureRow"
            name: qsTr("Allowed-To-Charge minimum temperature")
            item: root._s ? root._s.allowedToChargeMinTemp : null
            realFrom: TemperatureUnitConverter.toDisplayUnit(0)
            realTo: TemperatureUnitConverter.toDisplayUnit(20)
            realStepSize: 1
            decimals: 0
            unit: TemperatureUnitConverter.getDisplayUnitString()
            dialogDescriptionTextFormat: Text.RichText
            dialogDescription: qsTr("<b>Warning: setting this temperature below %1 voids the warranty.</b><br><br>Charging a lithium iron phosphate battery below that temperature permanently damages the chemistry; reducing capacity.").arg(
                                   TemperatureUnitConverter.toDisplayUnit(5) + TemperatureUnitConverter.getDisplayUnitString())

            function getValueConversion(val) {
                return TemperatureUnitConverter.toDisplayUnit(val)
            }
            function setValueConversion(val) {
                return TemperatureUnitConverter.toInternalUnit(val)
            }
        }
    }

    ItemsGroup {
        objectName: "offsetGroup"

        SettingItemSpinBox {
            id: offsetRow
            objectName: "temperatureOffsetRow"
            name: qsTr("Battery temperature offset")
            item: root._s ? root._s.batteryTemperatureOffset : null
            realFrom: TemperatureUnitConverter.toDisplayUnitRelative(-10)
            realTo: TemperatureUnitConverter.toDisplayUnitRelative(10)
            realStepSize: 1
            decimals: 0
            unit: TemperatureUnitConverter.getDisplayUnitString()
            invalidText: "0" + TemperatureUnitConverter.getDisplayUnitString()
            dialogDescriptionTextFormat: Text.RichText
            dialogDescription: qsTr("Set an offset to improve the accuracy of the battery temperature.<br><br> Resulting temperature: %1").arg(
                                   root.resultingTemperatureText(offsetRow.tempRealValue))

            function getValueConversion(val) {
                if (val === undefined || Number(val) === root._noOffset)
                    return 0
                return TemperatureUnitConverter.toDisplayUnitRelative(Number(val))
            }
            function setValueConversion(val) {
                return TemperatureUnitConverter.toInternalUnitRelative(val)
            }
        }
    }
}
