import QtQuick
import qml

// The low-battery rows of the standalone inverters: the dynamic cut-off
// sub-page, the shut-down and restart levels (kept 0.1 V apart) and the
// charge-detect level. `page` offers the coupling functions.
Column {
    id: root

    property var page: null
    readonly property var _items: typeof items !== "undefined" ? items : null
    readonly property bool _ready: _items !== null && _items.battery_settings !== undefined
    readonly property var _battery: _ready ? _items.battery_settings : null
    readonly property var _live: _ready ? _items.live_data : null
    readonly property bool dynCutoffOn: _ready && _items.dyncutoff_settings.dynCutoffVoltageEnabled.value === 1
    readonly property real _low: page ? page._limit(_live ? _live.dcOutMinVoltageSetpoint : null, 0) : 0
    readonly property real _high: page ? page._limit(_live ? _live.dcOutMaxVoltageSetpoint : null, 100) : 100

    SubpageItem {
        objectName: "dynCutoffRow"
        name: qsTr("Dynamic cut off")
        value: root.dynCutoffOn ? qsTr("Enabled") : qsTr("Disabled")
        notifications: root._items ? root._items.getPreviewSettings("dyncutoff_settings") : 0
        safePush: false
        subPage: Component {
            PageSettingsAlvestInverterDynCutoff {
                bindPrefix: root.page ? root.page.bindPrefix : ""
                items: root._items
                connected: root.page ? root.page.connected : false
            }
        }
    }
    SettingItemSpinBox {
        id: shutDownRow
        objectName: "shutDownRow"
        name: qsTr("Low battery shut down")
        item: root._battery ? root._battery.lowBatteryShutdownVoltage : null
        enabled: root._ready && root._items.dyncutoff_settings.dynCutoffVoltageEnabled.value === 0
        valueText: root.dynCutoffOn ? qsTr("Dynamic") : (item && item.valid ? "%1%2" : invalidText)
        realFrom: root._low
        realTo: root._high
        realStepSize: 0.01
        decimals: 2
        unit: "V"
        function setValueConversion(val) {
            root._items.markChanged(false)
            root.page.adjustRangeHigher(val, restartRow, 0.1)
            return val
        }
    }
    SettingItemSpinBox {
        id: restartRow
        objectName: "restartRow"
        name: qsTr("Low battery restart & alarm")
        item: root._battery ? root._battery.lowBatteryVoltageAlarm : null
        realFrom: root._low
        realTo: root._high
        realStepSize: 0.01
        decimals: 2
        unit: "V"
        function setValueConversion(val) {
            root._items.markChanged(false)
            root.page.adjustRangeLower(val, shutDownRow, 0.1)
            return val
        }
    }
    SettingItemSpinBox {
        objectName: "chargeDetectRow"
        name: qsTr("Charge detect")
        item: root._battery ? root._battery.lowBatteryVoltageAlarmClear : null
        realFrom: root._low
        realTo: root._high
        realStepSize: 0.01
        decimals: 2
        unit: "V"
        function setValueConversion(val) {
            root._items.markChanged(false)
            return val
        }
    }
}
