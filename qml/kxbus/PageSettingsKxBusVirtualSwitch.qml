import QtQuick
import QtQuick.Controls
import qml

// When a bus unit connects its AC input: its virtual switch's second set of
// conditions (load, state of charge, battery voltage) and what disconnects
// it again. A delay of -1 switches its condition off; the rows keep the
// delays in step with the conditions, writing them first.
SettingsPageKxBusUnit {
    id: root

    readonly property bool loadOn: _above(onLoadDelayItem, -1) && _above(offLoadDelayItem, -1)
    readonly property bool socOn: socItem.valid && Number(socItem.value) !== 0
    readonly property bool voltageOn: voltageItem.valid && _above(onVoltageDelayItem, -1)
    readonly property int disconnectChoice: decodeDisconnect(offVoltageItem.valid ? offVoltageItem.value : undefined)
    readonly property bool disconnectEnabled: offVoltageItem.valid
                                              && ((voltageItem.valid && Number(voltageItem.value) !== 0) || socOn)

    function _above(item, limit) {
        return item.valid && Number(item.value) > limit
    }
    function _is(item, v) {
        return item.valid && Number(item.value) === v
    }

    // 0: bulk finished, 1: absorption finished (0.01, within rounding),
    // 2: a battery voltage; -1: none of these.
    function decodeDisconnect(v) {
        if (v === undefined || v === null || isNaN(Number(v)))
            return -1
        var n = Number(v)
        if (n === 0)
            return 0
        if (n >= 0.0095 && n < 0.0105)
            return 1
        if (n >= 2.56)
            return 2
        return -1
    }

    function setLoadCondition(on) {
        onLoadDelayItem.setValue(on ? 0 : -1)
        offLoadDelayItem.setValue(on ? 0 : -1)
    }

    function beforeSocWrite(v) {
        if (v === 0 && _is(onVoltageDelayItem, -1))
            offVoltageDelayItem.setValue(-1)
        else if (v !== 0 && _is(offVoltageDelayItem, -1))
            offVoltageDelayItem.setValue(0)
    }

    function beforeVoltageWrite(v) {
        if (v === 0) {
            onVoltageDelayItem.setValue(-1)
            if (!socOn)
                offVoltageDelayItem.setValue(-1)
        } else {
            onVoltageDelayItem.setValue(0)
            if (_is(offVoltageDelayItem, -1))
                offVoltageDelayItem.setValue(0)
        }
    }

    function chooseDisconnect(choice) {
        offVoltageItem.setValue(choice === 0 ? 0 : choice === 1 ? 0.01 : offVoltageItem.defaultValue)
        if (_is(offVoltageDelayItem, -1))
            offVoltageDelayItem.setValue(0)
    }

    title: qsTr("AC input control")

    ZUdiItem { id: usageItem; bind: root.path("VirtualSwitchUsage") }
    ZUdiItem { id: onLoadItem; bind: root.path("Vs2OnLoadhigherThen") }
    ZUdiItem { id: onLoadDelayItem; bind: root.path("Vs2TimeOnloadHigh") }
    ZUdiItem { id: offLoadItem; bind: root.path("Vs2OffLoadLowerThen") }
    ZUdiItem { id: offLoadDelayItem; bind: root.path("Vs2OffLoadLowerFor") }
    ZUdiItem { id: socItem; bind: root.path("Vs2OnSocLevel") }
    ZUdiItem { id: voltageItem; bind: root.path("Vs2OnLowerDcVoltageThen") }
    ZUdiItem { id: onVoltageDelayItem; bind: root.path("Vs2OnLowDcVoltageFor") }
    ZUdiItem { id: offVoltageItem; bind: root.path("Vs2OffDcVoltageHigh") }
    ZUdiItem { id: offVoltageDelayItem; bind: root.path("Vs2OffDcVoltageFor") }

    component DelayRow: SettingItemSpinBox {
        decimals: 0
        from: 0
        to: item ? item.max : 0
        invalidText: qsTr("Disabled")
        valueText: item && item.valid && Number(item.value) !== -1 ? "%1%2" : invalidText
    }

    CardSettingsNotification {
        objectName: "conditionalCard"
        width: parent.width
        iconName: "info"
        title: qsTr("Conditional AC input connection")
        description: qsTr("When enabled, the inverter/charger will default to island mode, not connecting to the AC Input. The conditions on this page define when it <b>should</b> connect.")
    }

    ItemsGroup {
        SettingItemSwitch {
            objectName: "usageRow"
            name: qsTr("Conditional AC input connection")
            item: usageItem
            checkedValue: 3
            uncheckedValue: 0
            function getValueConversion(v) {
                return v === undefined || v === null ? v : Number(v)
            }
        }
    }

    ItemsGroup {
        headerText: qsTr("Load condition")
        SettingItemSwitch {
            objectName: "loadConditionRow"
            name: qsTr("AC input connect based on load")
            item: onLoadDelayItem
            valueKnown: onLoadDelayItem.valid && offLoadDelayItem.valid
            function writeWanted(val) {
                root.setLoadCondition(val === 1)
                return false
            }
            function getValueConversion(v) {
                return root.loadOn ? 1 : 0
            }
        }
        SettingItemSpinBox {
            objectName: "connectLoadRow"
            name: qsTr("Connect when load is higher than")
            enabled: root.loadOn
            item: onLoadItem
            unit: "W"
            decimals: 0
            stepSize: 10
            from: onLoadItem.min
            to: onLoadItem.max
            invalidText: qsTr("Disabled")
            function writeWanted(c) {
                if (offLoadItem.valid && c <= Number(offLoadItem.value))
                    offLoadItem.setValue(c - 10)
                return true
            }
        }
        DelayRow {
            objectName: "connectLoadDelayRow"
            name: qsTr("Delay before connection")
            enabled: onLoadDelayItem.valid && Number(onLoadDelayItem.value) > onLoadDelayItem.min
            item: onLoadDelayItem
            unit: "s"
        }
        SettingItemSpinBox {
            objectName: "disconnectLoadRow"
            name: qsTr("Disconnect when load is lower than")
            enabled: root.loadOn
            item: offLoadItem
            unit: "W"
            decimals: 0
            stepSize: 10
            from: offLoadItem.min
            to: offLoadItem.max
            invalidText: qsTr("Disabled")
            function writeWanted(d) {
                if (onLoadItem.valid && d >= Number(onLoadItem.value))
                    onLoadItem.setValue(d + 10)
                return true
            }
        }
        DelayRow {
            objectName: "disconnectLoadDelayRow"
            name: qsTr("Delay before disconnection")
            enabled: offLoadDelayItem.valid && Number(offLoadDelayItem.value) > offLoadDelayItem.min
            item: offLoadDelayItem
            unit: "m"
        }
    }

    ItemsGroup {
        headerText: qsTr("Battery conditions")
        SettingItemSpinBoxSwitch {
            objectName: "socConditionRow"
            name: qsTr("Connect when SOC drops below")
            item: socItem
            unit: "%"
            decimals: 0
            from: socItem.min
            to: socItem.max
            disabledValue: 0
            defaultValue: 50
            switchText: qsTr("Enable state of charge condition")
            dialogDescription: qsTr("Activate AC input when state of charge drops below:")
            function beforeWrite(v) {
                root.beforeSocWrite(v)
            }
        }
    }

    ItemsGroup {
        SettingItemSpinBoxSwitch {
            objectName: "voltageConditionRow"
            name: qsTr("Connect when battery voltage drops below")
            item: voltageItem
            unit: "V"
            decimals: 2
            from: voltageItem.min
            to: voltageItem.max
            disabledValue: 0
            defaultValue: voltageItem.defaultValue !== undefined ? Number(voltageItem.defaultValue) : 0
            switchText: qsTr("Enable voltage condition")
            function isEnabled() {
                return root.voltageOn
            }
            function beforeWrite(v) {
                root.beforeVoltageWrite(v)
            }
        }
        DelayRow {
            objectName: "connectVoltageDelayRow"
            name: qsTr("Delay before connection")
            enabled: root._above(onVoltageDelayItem, -1) && root._above(voltageItem, 0)
            item: onVoltageDelayItem
            unit: "s"
        }
    }

    ItemsGroup {
        SettingItemRadioButtonDialog {
            objectName: "disconnectOnRow"
            name: qsTr("Disconnect AC input on")
            enabled: root.disconnectEnabled
            buttonMinWidth: 175
            item: offVoltageItem
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Bulk finished"); value: 0 }
                ListElement { text: QT_TR_NOOP("Absorption finished"); value: 1 }
                ListElement { text: QT_TR_NOOP("Battery voltage"); value: 2 }
            }
            function getValueConversion(v) {
                return root.decodeDisconnect(v)
            }
            function onAcceptedAction() {
                if (currentIndex > -1)
                    root.chooseDisconnect(values.get(currentIndex).value)
            }
        }
        SettingItemSpinBox {
            objectName: "disconnectVoltageRow"
            name: qsTr("Disconnect when voltage is higher than")
            visible: root.disconnectEnabled && root.disconnectChoice === 2
            item: offVoltageItem
            unit: "V"
            decimals: 2
            realStepSize: 0.01
            from: offVoltageItem.min
            to: offVoltageItem.max
        }
        DelayRow {
            objectName: "disconnectVoltageDelayRow"
            name: qsTr("Delay before disconnection")
            enabled: root.disconnectEnabled && offVoltageDelayItem.valid && Number(offVoltageDelayItem.value) !== -1
            item: offVoltageDelayItem
            unit: "m"
        }
    }
}
