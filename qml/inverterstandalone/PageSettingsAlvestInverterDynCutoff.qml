import QtQuick
import QtQuick.Controls
import qml
import "../js/Products.js" as Products
import "StandaloneInverter.js" as Rules

// The load-dependent low-battery shut-down of the standalone inverters: on
// or off, a battery type that sets the four cut-off voltages at once, the
// capacity and the voltages at 0.005, 0.25, 0.7 and 2 C. Its changes show
// on the card of the page that pushed it.
SettingsPage {
    id: root

    property bool connected: true

    readonly property var _cutoff: items !== null && items.dyncutoff_settings !== undefined
                                   ? items.dyncutoff_settings : null
    readonly property bool enabledOn: _cutoff !== null && _cutoff.dynCutoffVoltageEnabled.value === 1
    readonly property int voltageFactor: items !== null && items.common.productId.valid
                                         ? Products.getAlvestInverterBatteryVoltage(Number(items.common.productId.value)) / 12
                                         : 1
    readonly property var _voltageItems: _cutoff === null ? []
                                         : [_cutoff.dynCutoffF5, _cutoff.dynCutoffF250, _cutoff.dynCutoffF700,
                                            _cutoff.dynCutoffF2000]
    readonly property bool _allSynchronized: _voltageItems.length === 4
                                             && _voltageItems.every(function (i) { return i.isSynchronized })
    // While a voltage is being written the type keeps what it showed.
    readonly property int _candidate: _allSynchronized
                                      ? Rules.batteryTypeOf(_voltageItems.map(function (i) { return i.value }),
                                                            voltageFactor)
                                      : -1
    property int batteryType: Rules.customBatteryType
    on_CandidateChanged: {
        if (_candidate !== -1)
            batteryType = _candidate
    }
    Component.onCompleted: {
        if (_candidate !== -1)
            batteryType = _candidate
    }

    function _mark() {
        if (items)
            items.markChanged(false)
    }

    function chooseBatteryType(type) {
        if (type === Rules.customBatteryType || _voltageItems.length !== 4)
            return
        if (type !== batteryType)
            _mark()
        var writes = Rules.batteryTypeWrites(type, _voltageItems.map(function (i) { return i.value }), voltageFactor)
        for (var w = 0; w < writes.length; ++w)
            _voltageItems[writes[w][0]].setValue(writes[w][1])
    }

    function _label(rate) {
        var capacity = _cutoff !== null ? _cutoff.batteryCapacity : null
        var current = capacity !== null && capacity.valid ? (Number(capacity.value) * rate).toFixed(0) : "--"
        return qsTr("Voltage for discharge current %1A").arg(current)
    }

    title: qsTr("Dynamic cut off")

    CardSettingsNotification {
        objectName: "infoCard"
        width: parent ? parent.width : 0
        iconName: "info"
        description: qsTr("Dynamic cut-off makes the low battery shut down voltage a function of the load of the battery.<br>Don’t use dynamic Cut-off in an installation that also has other loads connected to the same battery.")
    }

    ItemsGroup {
        SettingItemSwitch {
            id: enableRow
            objectName: "dynCutoffEnabled"
            name: qsTr("Enable dynamic cutoff")
            item: root._cutoff !== null ? root._cutoff.dynCutoffVoltageEnabled : null
            function setValueConversion(val) {
                root._mark()
                return val
            }
        }
    }

    ItemsGroup {
        show: root.enabledOn

        SettingItemRadioButtonDialog {
            objectName: "customBatteryType"
            name: qsTr("Battery type")
            buttonMinWidth: 260
            locked: enableRow.locked
            item: ZUdiItem { value: root.connected ? root.batteryType : undefined }
            values: ListModel {
                ListElement { text: "OPzS/OPzV"; value: 0 }
                ListElement { text: "Gel/AGM"; value: 1 }
                ListElement { text: "Pramel (LiFePo4)"; value: 2 }
                ListElement { text: QT_TR_NOOP("Custom battery type"); value: 3 }
            }
            function onAcceptedAction() {
                if (currentIndex > -1)
                    root.chooseBatteryType(values.get(currentIndex).value)
            }
        }
    }

    ItemsGroup {
        show: root.enabledOn

        SettingItemSpinBox {
            objectName: "batteryCapacityRow"
            name: qsTr("Battery capacity")
            item: root._cutoff !== null ? root._cutoff.batteryCapacity : null
            realFrom: 1
            realTo: 9999
            realStepSize: 1
            decimals: 0
            unit: "Ah"
            function setValueConversion(val) {
                root._mark()
                return val
            }
        }
    }

    ItemsGroup {
        show: root.enabledOn

        VoltageRow {
            objectName: "f5Row"
            name: root._label(0.005)
            item: root._cutoff !== null ? root._cutoff.dynCutoffF5 : null
        }
        VoltageRow {
            objectName: "f250Row"
            name: root._label(0.25)
            item: root._cutoff !== null ? root._cutoff.dynCutoffF250 : null
        }
        VoltageRow {
            objectName: "f700Row"
            name: root._label(0.7)
            item: root._cutoff !== null ? root._cutoff.dynCutoffF700 : null
        }
        VoltageRow {
            objectName: "f2000Row"
            name: root._label(2)
            item: root._cutoff !== null ? root._cutoff.dynCutoffF2000 : null
        }
    }

    component VoltageRow: SettingItemSpinBox {
        realFrom: 0
        realTo: 100
        realStepSize: 0.01
        decimals: 2
        unit: "V"
        function setValueConversion(val) {
            root._mark()
            return val
        }
    }
}
