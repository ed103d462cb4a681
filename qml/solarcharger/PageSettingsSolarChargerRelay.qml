import QtQuick
import QtQuick.Controls
import QtQml.Models
import com.tamselo.kxlib 1.0
import qml

// What drives the charger's programmable relay, how long it stays closed,
// the thresholds of the modes that have them and, in manual mode, its state.
// A threshold and its clear level stay at least 0.10 V apart on their sides:
// the companion is written first when a new value would cross it.
SettingsPage {
    id: root

    readonly property var _relay: items ? items.relay_settings : null
    readonly property ZUdiItem _mode: _relay ? _relay.relayMode : null
    // A mode the device reports as "not set" is manual control.
    readonly property bool isManualMode: _mode !== null
                                         && ((_mode.isSynchronized && _mode.value === undefined)
                                             || _mode.value === 255)
    readonly property var _rawMode: _mode !== null && _mode.valid ? Number(_mode.value) : undefined
    readonly property bool _hasVirtualLoad: items !== null
                                            && items.capabilities.hasVirtualLoadOutput.value === 1
    readonly property real _maxPvVoltage: items !== null && items.live_data.maxPvVoltage.valid
                                          ? Number(items.live_data.maxPvVoltage.value) : 1.0
    readonly property real thresholdGap: 0.10

    // Raises the companion row's item when `val` reaches it.
    function adjustRangeHigher(val, higher, d) {
        if (higher.item && higher.item.valid && val >= Number(higher.item.value))
            higher.item.setValue(Math.min(val + d, higher.realTo))
    }

    // Lowers the companion row's item when `val` reaches it.
    function adjustRangeLower(val, lower, d) {
        if (lower.item && lower.item.valid && val <= Number(lower.item.value))
            lower.item.setValue(Math.max(val - d, lower.realFrom))
    }

    function _fillModes() {
        modes.clear()
        var entries = [[qsTr("Relay always off"), 0], [qsTr("Panel voltage high"), 1],
                       [qsTr("High temperature (dimming)"), 2], [qsTr("Battery voltage low"), 3],
                       [qsTr("Equalization active"), 4], [qsTr("Error state"), 5],
                       [qsTr("Defrost option (temp < -20°C)"), 6], [qsTr("Battery voltage high"), 7],
                       [qsTr("Float or storage state"), 8],
                       [qsTr("Day detection (panels irradiated)"), 9]]
        if (_hasVirtualLoad)
            entries.push([qsTr("Load output"), 10])
        entries.push([qsTr("Manual control"), -1])
        for (var i = 0; i < entries.length; ++i)
            modes.append({
                             "text": entries[i][0],
                             "value": entries[i][1]
                         })
    }

    title: qsTr("Relay")

    on_HasVirtualLoadChanged: _fillModes()
    Component.onCompleted: _fillModes()

    ListModel {
        id: modes
    }

    ItemsGroup {
        SettingItemRadioButtonDialog {
            objectName: "relayModeRow"
            name: qsTr("Relay mode")
            item: root._mode
            values: modes
            buttonMinWidth: 200
            // "Not set" shows as manual control, so no value is needed.
            checkValidValue: false

            function getValueConversion(val) {
                if (root.isManualMode)
                    return -1
                return val
            }
            function setValueConversion(val) {
                return val === -1 ? 255 : val
            }
        }
        SettingItemTimer {
            objectName: "minimumClosedTimeRow"
            name: qsTr("Minimum closed time")
            item: root._relay ? root._relay.relayMinimumClosedTime : null
            maximumTime: 500
            visible: !root.isManualMode
            enabled: !root.isManualMode
        }
    }

    ItemsGroup {
        SettingItemSpinBox {
            id: lowRow
            objectName: "lowVoltageRow"
            name: qsTr("Battery low voltage relay")
            item: root._relay ? root._relay.relayLowVoltage : null
            show: root._rawMode === 3
            realFrom: 0
            realTo: 95
            realStepSize: 0.1
            decimals: 1
            unit: "V"

            function setValueConversion(val) {
                root.adjustRangeHigher(val, lowClearRow, root.thresholdGap)
                return val
            }
        }
        SettingItemSpinBox {
            id: lowClearRow
            objectName: "lowVoltageClearRow"
            name: qsTr("Clear battery low voltage relay")
            item: root._relay ? root._relay.relayLowVoltageClear : null
            show: root._rawMode === 3
            realFrom: 0
            realTo: 95
            realStepSize: 0.1
            decimals: 1
            unit: "V"

            function setValueConversion(val) {
                root.adjustRangeLower(val, lowRow, root.thresholdGap)
                return val
            }
        }
        SettingItemSpinBox {
            id: highRow
            objectName: "highVoltageRow"
            name: qsTr("Battery high voltage relay")
            item: root._relay ? root._relay.relayHighVoltage : null
            show: root._rawMode === 7
            realFrom: 0
            realTo: 95
            realStepSize: 0.1
            decimals: 1
            unit: "V"

            function setValueConversion(val) {
                root.adjustRangeLower(val, highClearRow, root.thresholdGap)
                return val
            }
        }
        SettingItemSpinBox {
            id: highClearRow
            objectName: "highVoltageClearRow"
            name: qsTr("Clear battery high voltage relay")
            item: root._relay ? root._relay.relayHighVoltageClear : null
            show: root._rawMode === 7
            realFrom: 0
            realTo: 95
            realStepSize: 0.1
            decimals: 1
            unit: "V"

            function setValueConversion(val) {
                root.adjustRangeHigher(val, highRow, root.thresholdGap)
                return val
            }
        }
        SettingItemSpinBox {
            id: panelRow
            objectName: "panelHighVoltageRow"
            name: qsTr("Panel high voltage")
            item: root._relay ? root._relay.panelHighVoltage : null
            show: root._rawMode === 1 && root.items.live_data.maxPvVoltage.valid
            realFrom: 0
            realTo: root._maxPvVoltage
            realStepSize: 0.1
            decimals: 1
            unit: "V"

            function setValueConversion(val) {
                root.adjustRangeLower(val, panelClearRow, root.thresholdGap)
                return val
            }
        }
        SettingItemSpinBox {
            id: panelClearRow
            objectName: "panelHighVoltageClearRow"
            name: qsTr("Clear panel high voltage")
            item: root._relay ? root._relay.panelHighVoltageClear : null
            show: root._rawMode === 1 && root.items.live_data.maxPvVoltage.valid
            realFrom: 0
            realTo: root._maxPvVoltage
            realStepSize: 0.1
            decimals: 1
            unit: "V"

            function setValueConversion(val) {
                root.adjustRangeHigher(val, panelRow, root.thresholdGap)
                return val
            }
        }
        SettingItemRadioButtonDialog {
            objectName: "relayStateRow"
            name: qsTr("Relay state")
            item: root._relay ? root._relay.relayControl : null
            visible: root.isManualMode
            enabled: root.isManualMode
            buttonMinWidth: 120
            dialogDescription: qsTr("Select the state for the relay.")
            values: ListModel {
                ListElement {
                    text: QT_TR_NOOP("Open")
                    value: 0
                }
                ListElement {
                    text: QT_TR_NOOP("Closed")
                    value: 1
                }
            }

            // The present state comes from the live relay state; the chosen
            // one goes to the relay control.
            function getValueConversion(val) {
                var live = root.items ? root.items.live_data.relayState : null
                return live && live.isSynchronized && live.valid ? live.value : val
            }
        }
    }
}
