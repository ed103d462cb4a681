import QtQuick
import QtQuick.Controls
import qml

// When a Quendo Smart converter counts the engine as running, from its input
// voltage only: an alternator preset scaled to the system voltage, or four
// values of the user's. The state lives in the device's items only; off is
// all three voltages at the input range's minimum and no delay.
SettingsPage {
    id: root

    readonly property int userDefined: 0xFF
    readonly property real step: 0.1
    readonly property var _e: items ? items.engine_settings : null
    readonly property var _live: items ? items.live_data : null
    readonly property bool _rangeMinKnown: _live !== null && _live.inputVoltageRangeMin.valid
    readonly property real rangeMin: _rangeMinKnown ? Number(_live.inputVoltageRangeMin.value) : 0
    readonly property real rangeMax: _live !== null && _live.inputVoltageRangeMax.valid
                                     ? Number(_live.inputVoltageRangeMax.value) : 99
    // The 12 V presets times the system's share of 12 V, from the input range.
    readonly property int presetScale: rangeMin > 24 ? 4 : (rangeMin > 12 ? 2 : 1)
    readonly property var presets: [
        { "value": 0, "start": 14, "delayed": 13.3, "delay": 120, "shutdown": 13.1 },
        { "value": 1, "start": 14, "delayed": 13.8, "delay": 120, "shutdown": 13.5 }
    ]
    readonly property int enabledState: isShutdownDetecEnabled()
    readonly property int alternatorType: getAlternatorType()

    function _val(name) {
        return _e && _e[name] ? _e[name].value : undefined
    }

    // Device values come in 0.01 V; compared at that resolution.
    function _same(a, b) {
        return Math.round(Number(a) * 100) === Math.round(Number(b) * 100)
    }

    function _round(v) {
        return Math.round(v * 100) / 100
    }

    function isShutdownDetecEnabled() {
        if (!_e)
            return 0
        var off = _same(_val("engineShutDownDetectionSet"), rangeMin) && _same(_val("engineShutDownDetectionClear"), rangeMin)
                && _same(_val("engineShutDownDelayedDetectClear"), rangeMin) && Number(_val("engineShutDownDetectClearDelay")) === 0
        return off ? 0 : 1
    }

    function _scaled(p) {
        return { "start": _round(p.start * presetScale), "delayed": _round(p.delayed * presetScale),
                 "delay": p.delay, "shutdown": _round(p.shutdown * presetScale) }
    }

    function getAlternatorType() {
        if (!_e)
            return userDefined
        for (var i = 0; i < presets.length; ++i) {
            var p = _scaled(presets[i])
            if (_same(_val("engineShutDownDetectionClear"), p.start) && _same(_val("engineShutDownDelayedDetectClear"), p.delayed)
                    && Number(_val("engineShutDownDetectClearDelay")) === p.delay && _same(_val("engineShutDownDetectionSet"), p.shutdown))
                return presets[i].value
        }
        return userDefined
    }

    function setAlternatorType(preset) {
        if (!_e || preset === userDefined || preset < 0 || preset >= presets.length)
            return
        var p = _scaled(presets[preset])
        _e.engineShutDownDetectionClear.setValue(p.start)
        _e.engineShutDownDelayedDetectClear.setValue(p.delayed)
        _e.engineShutDownDetectClearDelay.setValue(p.delay)
        _e.engineShutDownDetectionSet.setValue(p.shutdown)
    }

    function setDetection(on) {
        if (!_e)
            return
        if (on) {
            setAlternatorType(0)
            return
        }
        _e.engineShutDownDetectionSet.setValue(rangeMin)
        _e.engineShutDownDetectionClear.setValue(rangeMin)
        _e.engineShutDownDetectClearDelay.setValue(0)
        _e.engineShutDownDelayedDetectClear.setValue(rangeMin)
    }

    // Moves a neighbouring level below a value just set, within its range.
    function adjustRangeLower(value, row, step) {
        if (row && row.valid && _round(Number(row.value)) >= _round(value - (step - root.step)))
            row.setValue(_round(Math.max(value - step, rangeMin)))
    }

    // Moves a neighbouring level above a value just set, within its range.
    function adjustRangeHigher(value, row, step) {
        if (row && row.valid && _round(Number(row.value)) <= _round(value + (step - root.step)))
            row.setValue(_round(Math.min(value + step, rangeMax)))
    }

    title: qsTr("Engine shutdown detection")

    ItemsGroup {
        footerText: qsTr("Please, refer to <a href=\"%1\">the manual</a> for more information about the engine detection.")
                    .arg("https://www.tamselo.com/TamseloConnect-quendo-charge-settings")

        SettingItemSwitch {
            objectName: "detectionRow"
            name: qsTr("Engine shutdown detection enabled")
            description: qsTr("When disabled, the engine is always considered to be running.")
            item: ZUdiItem { value: root.enabledState }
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
        SettingItemRadioButtonDialog {
            objectName: "alternatorTypeRow"
            name: qsTr("Alternator type")
            item: ZUdiItem { value: root.alternatorType }
            visible: root.enabledState === 1
            enabled: visible
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Smart Alternator"); value: 0 }
                ListElement { text: QT_TR_NOOP("Regular Alternator"); value: 1 }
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
        show: root.enabledState === 1
        enabled: show

        LevelRow {
            objectName: "startVoltageRow"
            name: qsTr("Start voltage")
            item: root._e ? root._e.engineShutDownDetectionClear : null
            realTo: root.rangeMax
            dialogDescription: qsTr("When the input voltage reaches this level, the engine is immediately considered to be running, allowing the charge procedure to start.")
            function setValueConversion(v) {
                root.adjustRangeLower(v, root._e.engineShutDownDelayedDetectClear, 0.1)
                root.adjustRangeLower(v, root._e.engineShutDownDetectionSet, 0.2)
                return v
            }
        }
        LevelRow {
            objectName: "delayedStartVoltageRow"
            name: qsTr("Delayed start voltage")
            item: root._e ? root._e.engineShutDownDelayedDetectClear : null
            realTo: root.rangeMax - 0.1
            dialogDescription: qsTr("When the input voltage is above this level for more than the \"Delayed start voltage delay\", the engine is considered to be running, allowing the charge procedure to start. This delay is useful to allow the starter battery to be recharged after starting up the engine, for example.")
            function setValueConversion(v) {
                root.adjustRangeHigher(v, root._e.engineShutDownDetectionClear, 0.1)
                root.adjustRangeLower(v, root._e.engineShutDownDetectionSet, 0.1)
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
        LevelRow {
            objectName: "shutdownVoltageRow"
            name: qsTr("Shutdown voltage")
            item: root._e ? root._e.engineShutDownDetectionSet : null
            realTo: root.rangeMax - 0.2
            dialogDescription: qsTr("When the input voltage gets below this level for more than 60s, the engine is considered to be shutdown, making the charging procedure stop.")
            function setValueConversion(v) {
                root.adjustRangeHigher(v, root._e.engineShutDownDelayedDetectClear, 0.1)
                root.adjustRangeHigher(v, root._e.engineShutDownDetectionClear, 0.2)
                return v
            }
        }
    }

    // The levels show without a unit, as the device's own texts do.
    component LevelRow: SettingItemSpinBox {
        realFrom: root.rangeMin
        realStepSize: 0.01
        decimals: 2
        unit: ""
    }
}
