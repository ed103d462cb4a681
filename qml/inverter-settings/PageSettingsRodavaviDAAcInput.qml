import QtQuick
import QtQuick.Controls
import com.tamselo.kxlib 1.0
import qml

// When a QF unit in island mode connects to its AC input: on a load above a
// threshold or a battery below one, and when it disconnects again. The
// device keeps the two disconnect delays in seconds; they are edited in
// minutes.
SettingsPage {
    id: root

    readonly property var itemsGroup: items !== null ? items.settings_conditional_ac_in : null
    readonly property bool _qfSmart: {
        if (typeof isDorvaQfSmart !== "undefined")
            return isDorvaQfSmart === true
        var id = items !== null && items.common.productId.valid ? Number(items.common.productId.value) : 0
        return id >= 0xA441 && id <= 0xA445
    }
    readonly property ZUdiItem _socAbove: _member("conditionalAcInDcDisconnectWhenSocRisesAbove")
    readonly property bool showDisconnectWhenSocRisesAbove: _qfSmart && _socAbove !== null
                                                            && (_socAbove.state === KxQuickItem.Synchronized
                                                                || _socAbove.state === KxQuickItem.Storing)
    // The last voltage range the device reported.
    property real _minVoltage: 0
    property real _maxVoltage: 100

    function _member(name) {
        return itemsGroup !== null && itemsGroup[name] !== undefined ? itemsGroup[name] : null
    }
    function _number(item) {
        return item !== null && item.valid ? Number(item.value) : 0
    }
    function _takeRange() {
        if (items === null)
            return
        var b = items.battery_settings
        if (b.dcOutMinVoltageSetpoint.valid)
            _minVoltage = Number(b.dcOutMinVoltageSetpoint.value)
        if (b.dcOutMaxVoltageSetpoint.valid)
            _maxVoltage = Number(b.dcOutMaxVoltageSetpoint.value)
    }

    title: qsTr("AC input control")

    Component.onCompleted: {
        _takeRange()
        _fillTriggers()
    }

    Connections {
        target: root.items !== null ? root.items.battery_settings.dcOutMinVoltageSetpoint : null
        function onValueChanged() {
            root._takeRange()
        }
    }
    Connections {
        target: root.items !== null ? root.items.battery_settings.dcOutMaxVoltageSetpoint : null
        function onValueChanged() {
            root._takeRange()
        }
    }

    CardSettingsNotification {
        objectName: "infoCard"
        width: parent ? parent.width : 0
        iconName: "info"
        title: qsTr("Conditional AC input connection")
        description: qsTr("When enabled, the inverter/charger will default to island mode, not connecting to the AC Input. The conditions on this page define when it <b>should</b> connect.")
    }

    ItemsGroup {
        SettingItemSwitch {
            objectName: "enableRow"
            name: qsTr("Conditional AC input connection")
            item: root._member("conditionalAcInEnable")
        }
    }

    ItemsGroup {
        headerText: qsTr("Load condition")

        SettingItemSwitch {
            id: loadRow
            objectName: "loadRow"
            name: qsTr("AC input connect based on load")
            item: root._member("conditionalAcInAcEnable")
        }
        NumberRow {
            objectName: "loadHighRow"
            name: qsTr("Connect when load is higher than")
            item: root._member("conditionalAcInAcHigh")
            enabled: loadRow.checked
            realFrom: 1
            realTo: 999999
            unit: "W"
        }
        NumberRow {
            objectName: "loadConnectDelayRow"
            name: qsTr("Delay before connection")
            item: root._member("conditionalAcInAcConnectDelay")
            enabled: loadRow.checked
            realTo: 254
            unit: "s"
        }
        NumberRow {
            objectName: "loadLowRow"
            name: qsTr("Disconnect when load is lower than")
            item: root._member("conditionalAcInAcLow")
            enabled: loadRow.checked
            realTo: 999999
            unit: "W"
        }
        MinutesRow {
            objectName: "loadDisconnectDelayRow"
            name: qsTr("Delay before disconnection")
            item: root._member("conditionalAcInAcDisconnectDelay")
            enabled: loadRow.checked
        }
    }

    ItemsGroup {
        headerText: qsTr("Battery conditions")

        SettingItemSpinBoxSwitch {
            objectName: "socLowRow"
            name: qsTr("Connect when SOC drops below")
            item: root._member("conditionalAcInSoc")
            dialogDescription: qsTr("Activate AC input when state of charge drops below:")
            switchText: qsTr("Enable")
            disabledText: qsTr("Disabled")
            disabledValue: 0
            defaultValue: 30
            setDefaultValueOnEnable: true
            realFrom: 0
            realTo: 99
            realStepSize: 1
            decimals: 0
            unit: "%"
        }
        SettingItemSpinBoxSwitch {
            objectName: "voltageLowRow"
            name: qsTr("Connect when voltage drops below")
            item: root._member("conditionalAcInDcVLow")
            dialogDescription: qsTr("Activate AC input when battery voltage drops below:")
            switchText: qsTr("Enable")
            disabledText: qsTr("Disabled")
            disabledValue: 0
            defaultValue: root._minVoltage
            setDefaultValueOnEnable: true
            realFrom: root._minVoltage
            realTo: root._maxVoltage
            realStepSize: 0.01
            decimals: 2
            unit: "V"
        }
        NumberRow {
            objectName: "batteryConnectDelayRow"
            name: qsTr("Delay before connection")
            item: root._member("conditionalAcInDcConnectDelay")
            enabled: root._number(root._member("conditionalAcInSoc")) > 0
                     || root._number(root._member("conditionalAcInDcVLow")) > 0
            show: enabled
            realTo: 254
            unit: "s"
        }
    }

    ItemsGroup {
        SettingItemRadioButtonDialog {
            id: triggerRow

            objectName: "triggerRow"
            name: qsTr("Disconnect AC input on")
            item: root._member("conditionalAcInDcDisconnectTrigger")
            buttonMinWidth: 120
            values: triggerModel
            // A trigger the list does not offer still names itself.
            buttonText: item !== null && item.valid ? root._triggerText(Number(item.value)) : ""
        }
        NumberRow {
            objectName: "socAboveRow"
            name: qsTr("Disconnect when SOC rises above")
            item: root._socAbove
            show: item !== null && item.valid && root.showDisconnectWhenSocRisesAbove
                  && root._number(triggerRow.item) === 3
            realTo: 100
            realStepSize: 0.1
            decimals: 1
            unit: "%"
        }
        NumberRow {
            objectName: "voltageHighRow"
            name: qsTr("Disconnect when voltage is higher than")
            item: root._member("conditionalAcInDcVHigh")
            enabled: triggerRow.enabled && triggerRow.currentIndex > -1
                     && triggerModel.get(triggerRow.currentIndex).value === 2
            show: enabled
            realFrom: root._minVoltage
            realTo: root._maxVoltage
            realStepSize: 0.01
            decimals: 2
            unit: "V"
        }
        MinutesRow {
            objectName: "batteryDisconnectDelayRow"
            name: qsTr("Delay before disconnection")
            item: root._member("conditionalAcInDcDisconnectDelay")
            enabled: triggerRow.enabled && triggerRow.item !== null && triggerRow.item.valid
                     && !(item !== null && item.valid && Number(item.value) === -1)
            invalidText: qsTr("Disabled")
            valueText: enabled ? "%1%2" : invalidText
        }
    }

    ListModel {
        id: triggerModel
    }

    readonly property var _triggers: [qsTr("Bulk finished"), qsTr("Absorption finished"), qsTr("Battery voltage"),
        qsTr("SOC rises above")]

    function _triggerText(value) {
        return value >= 0 && value < _triggers.length ? _triggers[value] : ""
    }

    function _fillTriggers() {
        triggerModel.clear()
        var count = showDisconnectWhenSocRisesAbove ? 4 : 3
        for (var i = 0; i < count; ++i)
            triggerModel.append({
                                    "value": i,
                                    "text": _triggers[i],
                                    "description": ""
                                })
    }

    onShowDisconnectWhenSocRisesAboveChanged: _fillTriggers()
    on_TriggersChanged: _fillTriggers()

    component NumberRow: SettingItemSpinBox {
        realFrom: 0
        realStepSize: 1
        decimals: 0
    }

    // Seconds on the device, whole minutes here. OK on an unchanged value
    // writes nothing: 90 s shown as 2 minutes must not become 120 s.
    component MinutesRow: SettingItemSpinBox {
        property real _opened: NaN

        function getValueConversion(val) {
            return Math.round(Number(val) / 60)
        }
        function setValueConversion(val) {
            return Number(val) * 60
        }
        function writeWanted(val) {
            return Number(val) !== _opened
        }

        realFrom: 0
        realTo: 15240
        realStepSize: 1
        decimals: 0
        unit: "m"
        onDialogOpened: _opened = dialog.realValue
    }
}
