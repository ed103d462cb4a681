import QtQuick
import QtQuick.Controls
import qml

// The settings of the load-disconnect switch: system voltage, the
// under-voltage thresholds with their presets, and the operating mode with
// the alarm output. A demo product has no device to keep the relay voltages
// in step, so the page does it.
DeviceSettingsPage {
    id: root

    property string bindPrefix: ""

    readonly property bool _demo: typeof isDemoProduct !== "undefined" && isDemoProduct === true
    readonly property var _s: items ? items.settings : null
    readonly property var _r: items ? items.relay_settings : null
    readonly property int userDefined: 0xFF
    // Shut-down and restart voltages of the presets at 12 V.
    readonly property var presets: [[10.5, 12.0], [10.0, 11.5], [9.5, 11.5], [11.25, 13.25], [11.5, 13.8],
        [10.5, 12.8], [11.5, 12.8], [11.8, 12.8], [12.0, 13.0], [10.0, 13.2]]
    readonly property int voltageFactor: _s && _s.batteryVoltageSetting.valid
                                         ? Math.max(1, Math.floor(Number(_s.batteryVoltageSetting.value) / 12)) : 1
    readonly property bool normalOperation: _s !== null && _s.modeSetting.valid && Number(_s.modeSetting.value) === 0
    readonly property bool profileUserDefined: !_s || !_s.batteryProfile.valid
                                               || Number(_s.batteryProfile.value) === userDefined
    // A, B or C from the operation and the alarm output; undefined until both are known.
    readonly property var derivedMode: {
        if (!_s || !_r || !_s.modeSetting.valid || !_r.relayMode.valid)
            return undefined
        if (Number(_s.modeSetting.value) === 1)
            return 2
        return Number(_r.relayMode.value) === 1 ? 1 : 0
    }

    function _set(item, value) {
        if (item)
            item.setValue(value)
    }

    function _writePresetVoltages(preset) {
        var p = presets[preset === userDefined ? 0 : preset]
        if (!p)
            return
        _set(_r.relayLowVoltage, p[0] * voltageFactor)
        _set(_r.relayLowVoltageClear, p[1] * voltageFactor)
    }

    function _fillPresets() {
        while (presetModel.count > 1)
            presetModel.remove(presetModel.count - 1)
        for (var i = 0; i < presets.length; ++i) {
            presetModel.append({
                                   "text": String(i),
                                   "description": qsTr("Shut down: %1V / Restart: %2V").arg(
                                                      (presets[i][0] * voltageFactor).toFixed(2)).arg(
                                                      (presets[i][1] * voltageFactor).toFixed(2)),
                                   "value": i
                               })
        }
    }

    onVoltageFactorChanged: _fillPresets()
    Component.onCompleted: _fillPresets()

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
        }
    }

    ListModel {
        id: presetModel
        ListElement { text: QT_TR_NOOP("User defined"); description: QT_TR_NOOP("Shut down and restart voltages are defined by the user."); value: 255 }
    }

    ItemsGroup {
        objectName: "voltageGroup"

        SettingItemRadioButtonDialog {
            objectName: "batteryVoltageRow"
            name: qsTr("Battery voltage")
            item: root._s ? root._s.batteryVoltageSetting : null
            show: !(item && item.valid && Number(item.value) === 48)
            values: ListModel {
                ListElement { text: "12V"; value: 12 }
                ListElement { text: "24V"; value: 24 }
            }
            function onAcceptedAction() {
                if (currentIndex < 0)
                    return
                var chosen = values.get(currentIndex).value
                if (root._demo && root._r) {
                    var scale = chosen === 12 ? 0.5 : 2
                    root._set(root._r.relayLowVoltage, Number(root._r.relayLowVoltage.value) * scale)
                    root._set(root._r.relayLowVoltageClear, Number(root._r.relayLowVoltageClear.value) * scale)
                }
                item.setValue(chosen)
            }
        }
    }

    ItemsGroup {
        objectName: "underVoltageGroup"
        headerText: qsTr("Under Voltage settings")

        SettingItemRadioButtonDialog {
            objectName: "presetRow"
            name: qsTr("Preset")
            item: root._s ? root._s.batteryProfile : null
            enabled: root.normalOperation
            // Until the device reports a preset the thresholds are its own.
            checkValidValue: false
            values: presetModel
            function getValueConversion(val) {
                return val === undefined || val === null ? root.userDefined : Number(val)
            }
            onCurrentIndexChanged: {
                if (root._demo && currentIndex > -1)
                    root._writePresetVoltages(values.get(currentIndex).value)
            }
        }
        SettingItemSpinBox {
            objectName: "shutDownRow"
            name: qsTr("Shut down")
            item: root._r ? root._r.relayLowVoltage : null
            enabled: root.profileUserDefined && root.normalOperation
            realFrom: 0
            realTo: 100
            realStepSize: 0.01
            decimals: 2
            unit: "V"
            function setValueConversion(val) {
                var restart = root._r.relayLowVoltageClear
                if (root._demo && restart.valid && val >= Number(restart.value))
                    restart.setValue(Math.min(100, val + 0.5))
                return val
            }
        }
        SettingItemSpinBox {
            objectName: "restartRow"
            name: qsTr("Restart")
            item: root._r ? root._r.relayLowVoltageClear : null
            enabled: root.profileUserDefined && root.normalOperation
            realFrom: 0
            realTo: 100
            realStepSize: 0.01
            decimals: 2
            unit: "V"
            function setValueConversion(val) {
                var shutDown = root._r.relayLowVoltage
                if (root._demo && shutDown.valid && val <= Number(shutDown.value))
                    shutDown.setValue(Math.max(0, val - 0.5))
                return val
            }
        }
    }

    ItemsGroup {
        objectName: "modeGroup"
        headerText: qsTr("Load disconnect & alarm settings")

        SettingItemRadioButtonDialog {
            id: modeRow
            objectName: "modeRow"
            name: qsTr("Mode")
            checkValidValue: false
            item: ZUdiItem {
                value: root.derivedMode
            }
            itemChangedValue: operationRow.itemChangedValue || alarmOutputRow.itemChangedValue
            values: ListModel {
                ListElement { text: "A"; description: QT_TR_NOOP("Buzzer/LED mode"); value: 0 }
                ListElement { text: "B"; description: QT_TR_NOOP("Relay mode"); value: 1 }
                ListElement { text: "C"; description: QT_TR_NOOP("Li-Ion mode"); value: 2 }
            }
            function onAcceptedAction() {
                if (currentIndex < 0 || !root._s || !root._r)
                    return
                var chosen = values.get(currentIndex).value
                if (chosen === 2) {
                    root._s.modeSetting.setValue(1)
                    return
                }
                root._s.modeSetting.setValue(0)
                root._r.relayMode.setValue(chosen === 1 ? 1 : 7)
            }
        }
        SettingItemRadioButtonDialog {
            id: operationRow
            objectName: "operationRow"
            name: qsTr("Operation")
            item: root._s ? root._s.modeSetting : null
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Normal"); value: 0 }
                ListElement { text: QT_TR_NOOP("Li-ion"); value: 1 }
            }
        }
        SettingItemRadioButtonDialog {
            id: alarmOutputRow
            objectName: "alarmOutputRow"
            name: qsTr("Alarm output")
            item: root._r ? root._r.relayMode : null
            enabled: root.normalOperation
            values: root.normalOperation ? twoOutputs : threeOutputs
        }
    }

    ListModel {
        id: twoOutputs
        ListElement { text: QT_TR_NOOP("Relay"); value: 1 }
        ListElement { text: QT_TR_NOOP("Buzzer/LED"); value: 7 }
    }
    ListModel {
        id: threeOutputs
        ListElement { text: QT_TR_NOOP("Relay"); value: 1 }
        ListElement { text: QT_TR_NOOP("Buzzer/LED"); value: 7 }
        ListElement { text: QT_TR_NOOP("Disabled"); value: 3 }
    }
}
