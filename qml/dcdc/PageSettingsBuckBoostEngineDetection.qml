import QtQuick
import QtQuick.Controls
import qml

// When a Quendo XS converter counts the engine as running: from its input
// voltage (an alternator preset or four values of the user's) or from the
// alternator speed a sensor reports. The state lives in the device's items
// only; off is all three voltages at the input range's minimum and no delay.
SettingsPage {
    id: root

    enum DetectionMode {
        Disabled,
        Voltage,
        Speed
    }

    readonly property real safeMarginBetweenVoltages: 0.1
    readonly property int defaultEngineRunningSpeed: 400
    readonly property int userDefined: 0xFF
    readonly property var _e: items ? items.engine_settings : null
    readonly property var _s: items ? items.settings : null
    readonly property ZUdiItem _speedRunning: items ? items.alternator_settings.alternatorSpeedEngineRunning : null
    readonly property bool _speedReported: items !== null && items.live_data.alternatorSpeed.valid
    readonly property real rangeMin: _valid(_s ? _s.inputVoltageRangeMin : null) ? Number(_s.inputVoltageRangeMin.value) : 0
    readonly property real rangeMax: _valid(_s ? _s.inputVoltageRangeMax : null) ? Number(_s.inputVoltageRangeMax.value) : 99
    // The 24 V presets need a range that reaches 24 V; unknown counts as 12.
    readonly property real presetRangeMax: _valid(_s ? _s.inputVoltageRangeMax : null) ? Number(_s.inputVoltageRangeMax.value) : 12
    readonly property int mode: isShutdownDetectEnabled()
    readonly property int alternatorType: getAlternatorType()
    readonly property var presets: [
        { "value": 0, "start": 14, "delayed": 13.3, "delay": 120, "shutdown": 13.1 },
        { "value": 1, "start": 14, "delayed": 13.8, "delay": 120, "shutdown": 13.5 },
        { "value": 2, "start": 28, "delayed": 26.6, "delay": 120, "shutdown": 26.2 },
        { "value": 3, "start": 28, "delayed": 27.6, "delay": 120, "shutdown": 27 }
    ]

    function _valid(item) {
        return item !== null && item !== undefined && item.valid
    }

    function _hasValue(item) {
        return item !== null && item !== undefined && item.value !== undefined && item.value !== null
    }

    // Device values come in 0.01 V; compared at that resolution.
    function _same(a, b) {
        return Math.round(Number(a) * 100) === Math.round(Number(b) * 100)
    }

    // An engine item's value; nothing while the item set is going away.
    function _val(name) {
        return _e && _e[name] ? _e[name].value : undefined
    }

    function isVoltageDetectionEnabled() {
        if (!_e)
            return false
        return !_same(_val("engineShutDownDetectionSet"), rangeMin) || !_same(_val("engineShutDownDetectionClear"), rangeMin)
                || !_same(_val("engineShutDownDelayedDetectClear"), rangeMin) || Number(_val("engineShutDownDetectClearDelay")) !== 0
    }

    function isShutdownDetectEnabled() {
        if (_hasValue(_speedRunning))
            return PageSettingsBuckBoostEngineDetection.DetectionMode.Speed
        return isVoltageDetectionEnabled() ? PageSettingsBuckBoostEngineDetection.DetectionMode.Voltage
                                           : PageSettingsBuckBoostEngineDetection.DetectionMode.Disabled
    }

    function getAlternatorType() {
        if (!_e)
            return userDefined
        for (var i = 0; i < presets.length; ++i) {
            var p = presets[i]
            if (_same(_val("engineShutDownDetectionClear"), p.start) && _same(_val("engineShutDownDelayedDetectClear"), p.delayed)
                    && Number(_val("engineShutDownDetectClearDelay")) === p.delay && _same(_val("engineShutDownDetectionSet"), p.shutdown))
                return p.value
        }
        return userDefined
    }

    function setAlternatorType(preset) {
        if (!_e || preset === userDefined || preset < 0 || preset >= presets.length)
            return
        var p = presets[preset]
        _e.engineShutDownDetectionClear.setValue(p.start)
        _e.engineShutDownDelayedDetectClear.setValue(p.delayed)
        _e.engineShutDownDetectClearDelay.setValue(p.delay)
        _e.engineShutDownDetectionSet.setValue(p.shutdown)
    }

    // A 24 V input would count a 12 V engine as never running: the preset
    // follows the input range.
    function defaultPreset() {
        return presetRangeMax >= 24 ? 2 : 0
    }

    function setDetection(on) {
        if (!_e)
            return
        if (on) {
            if (_speedReported)
                _speedRunning.setValue(defaultEngineRunningSpeed)
            else
                setAlternatorType(defaultPreset())
            return
        }
        _e.engineShutDownDetectionSet.setValue(rangeMin)
        _e.engineShutDownDetectionClear.setValue(rangeMin)
        _e.engineShutDownDetectClearDelay.setValue(0)
        _e.engineShutDownDelayedDetectClear.setValue(rangeMin)
        if (_hasValue(_speedRunning))
            _speedRunning.setValue(undefined)
    }

    function _bounded(v) {
        return Math.min(Math.max(v, rangeMin), rangeMax)
    }

    function forceItemToBeLower(value, row, margin) {
        var m = margin === undefined ? safeMarginBetweenVoltages : margin
        if (row && _hasValue(row) && Number(row.value) > value - m)
            row.setValue(_round(Math.max(value - m, rangeMin)))
    }

    function forceItemToBeHigher(value, row, margin) {
        var m = margin === undefined ? safeMarginBetweenVoltages : margin
        if (row && _hasValue(row) && Number(row.value) < value + m)
            row.setValue(_round(Math.min(value + m, rangeMax)))
    }

    function _round(v) {
        return Math.round(v * 100) / 100
    }

    title: qsTr("Engine shutdown detection")

    ItemsGroup {
        footerText: qsTr("Please, refer to <a href=\"%1\">the manual</a> for more information about the engine detection.")
                    .arg("https://www.tamselo.com/TamseloConnect-quendoxs-charge-settings")

        SettingItemSwitch {
            id: detectionRow
            objectName: "detectionRow"
            name: qsTr("Engine shutdown detection enabled")
            description: qsTr("When disabled, the engine is always considered to be running.")
            item: ZUdiItem { value: root.mode !== PageSettingsBuckBoostEngineDetection.DetectionMode.Disabled ? 1 : 0 }
            feedback: false
            // The device's items decide the switch; the row writes nothing itself.
            function writeWanted(val) {
                return false
            }
            onToggled: {
                root.setDetection(checked)
                showDeviceValue()
            }
        }
        SettingItemSpinBoxSwitch {
            objectName: "engineRunningSpeedRow"
            name: qsTr("Engine running speed")
            item: root._speedRunning
            visible: root.mode !== PageSettingsBuckBoostEngineDetection.DetectionMode.Disabled && root._speedReported
            enabled: visible
            disabledByInvalid: true
            defaultValue: root.defaultEngineRunningSpeed
            dialogDescription: qsTr("The minimal speed at which the QuendoXS will assume the engine is running")
            switchText: qsTr("Enable alternator based engine running detection")
            realFrom: 0
            realTo: 65520
            realStepSize: 20
            decimals: 0
            unit: "RPM"
            onAccepted: function (isEnabled) {
                if (!isEnabled && !root.isVoltageDetectionEnabled())
                    root.setAlternatorType(root.defaultPreset())
            }
        }
        SettingItemRadioButtonDialog {
            objectName: "alternatorTypeRow"
            name: qsTr("Alternator type")
            item: ZUdiItem { value: root.alternatorType }
            visible: root.mode === PageSettingsBuckBoostEngineDetection.DetectionMode.Voltage
            enabled: visible
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Smart Alternator (12V)"); value: 0 }
                ListElement { text: QT_TR_NOOP("Regular Alternator (12V)"); value: 1 }
                ListElement {
                    text: QT_TR_NOOP("Smart Alternator (24V)"); value: 2
                    hideElement: function () { return root.presetRangeMax < 24 }
                }
                ListElement {
                    text: QT_TR_NOOP("Regular Alternator (24V)"); value: 3
                    hideElement: function () { return root.presetRangeMax < 24 }
                }
                ListElement { text: QT_TR_NOOP("User defined"); value: 0xFF }
            }
            function onAcceptedAction() {
                if (currentIndex > -1)
                    root.setAlternatorType(values.get(currentIndex).value)
            }
        }
    }

    ItemsGroup {
        headerText: qsTr("Alternator settings")
        show: root.mode === PageSettingsBuckBoostEngineDetection.DetectionMode.Voltage
        enabled: show

        VoltageRow {
            objectName: "startVoltageRow"
            name: qsTr("Start voltage")
            item: root._e ? root._e.engineShutDownDetectionClear : null
            dialogDescription: qsTr("When the input voltage reaches this level, the engine is immediately considered to be running, allowing the charge procedure to start.")
            function setValueConversion(v) {
                root.forceItemToBeLower(v, root._e.engineShutDownDelayedDetectClear, 0)
                root.forceItemToBeLower(v, root._e.engineShutDownDetectionSet, 0)
                return v
            }
        }
        VoltageRow {
            objectName: "delayedStartVoltageRow"
            name: qsTr("Delayed start voltage")
            item: root._e ? root._e.engineShutDownDelayedDetectClear : null
            dialogDescription: qsTr("When the input voltage is above this level for more than the \"Delayed start voltage delay\", the engine is considered to be running, allowing the charge procedure to start. This delay is useful to allow the starter battery to be recharged after starting up the engine, for example.")
            function setValueConversion(v) {
                root.forceItemToBeHigher(v, root._e.engineShutDownDetectionClear, 0)
                root.forceItemToBeLower(v, root._e.engineShutDownDetectionSet, 0)
                return v
            }
        }
        SettingItemSpinBox {
            objectName: "delayRow"
            name: qsTr("Delayed start voltage delay")
            item: root._e ? root._e.engineShutDownDetectClearDelay : null
            dialogDescription: qsTr("Delay to be used for the \"Delayed start voltage\".")
            realFrom: 0
            realTo: 3600
            realStepSize: 1
            decimals: 0
            unit: "s"
        }
        VoltageRow {
            objectName: "shutdownVoltageRow"
            name: qsTr("Shutdown voltage")
            item: root._e ? root._e.engineShutDownDetectionSet : null
            dialogDescription: qsTr("When the input voltage gets below this level for more than 60s, the engine is considered to be shutdown, making the charging procedure stop.")
            function setValueConversion(v) {
                root.forceItemToBeHigher(v, root._e.engineShutDownDelayedDetectClear)
                root.forceItemToBeHigher(v, root._e.engineShutDownDetectionClear)
                return v
            }
        }
    }

    component VoltageRow: SettingItemSpinBox {
        realFrom: root.rangeMin
        realTo: root.rangeMax
        realStepSize: 0.01
        decimals: 2
        unit: "V"
    }
}
