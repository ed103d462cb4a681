import QtQuick
import QtQuick.Controls
import qml

// The street-light timer: the function's switch (bit 7 of the load mode
// item), plain choices at sunset and sunrise that become the settings of
// timer events 0 to 3, the dim levels when the TX port dims the light, and
// the day and night detection. Opening the page sets the timer's clock.
//
// Event roles: 0 lights on at sunset, 1 ends the evening, 2 lights on
// before sunrise, 3 lights off at sunrise. Anchors: 0 unused, 1 sunset,
// 2 sunrise, 3 midnight.
SettingsPage {
    id: root

    readonly property var _street: items ? items.streetlights_settings : null
    readonly property ZUdiItem _mode: items ? items.load_output_settings.loadOperationMode : null
    readonly property int _modeValue: _mode && _mode.valid ? Number(_mode.value) : 0
    readonly property ZUdiItem _tx: items ? items.tx_port_settings.txPortFunction : null
    readonly property bool pwmEnabled: _tx !== null && _tx.valid
                                       && (Number(_tx.value) === 2 || Number(_tx.value) === 3)
    readonly property bool loadOutputIsOff: _mode !== null && _mode.valid && _modeValue === 128
    readonly property bool functionOn: (_modeValue & 0x80) !== 0
    readonly property int sunsetMode: getSunsetMode()
    readonly property real detectionGap: 0.5
    readonly property real maxDetectionVoltage: 500
    readonly property string _manualLink: Utils.solarChargerManual("streetlight")

    function _event(n, field) {
        return _street ? _street["streetLightEvent" + n + field] : null
    }

    function _number(item) {
        return item && item.valid ? Number(item.value) : 0
    }

    function getSunsetMode() {
        if (_number(_event(0, "Anchor")) === 0)
            return 0
        var end = _number(_event(1, "Anchor"))
        if (end === 0 || end === 2)
            return 2
        return end
    }

    // Local time as minutes since midnight; midnight itself is 0, not 1440.
    function sendTimeToMppt() {
        if (!_street)
            return
        var now = new Date()
        var minutes = now.getHours() * 60 + now.getMinutes() + now.getSeconds() / 60
        _street.rtcTime.setValue(Math.round(minutes) % 1440)
    }

    function _write(n, field, value) {
        _event(n, field).setValue(value)
    }

    function _lightsOffAtSunrise() {
        _write(3, "Anchor", 2)
        _write(3, "Offset", 0)
        _write(3, "Dim", 0)
    }

    function chooseSunsetMode(mode) {
        _lightsOffAtSunrise()
        if (mode === 0) {
            for (var n = 0; n <= 1; ++n) {
                _write(n, "Anchor", 0)
                _write(n, "Offset", 0)
                _write(n, "Dim", 0)
            }
            return
        }
        if (!pwmEnabled || _number(_event(0, "Dim")) === 0)
            _write(0, "Dim", 100)
        _write(0, "Anchor", 1)
        _write(0, "Offset", 0)
        if (mode === 1) {
            _write(1, "Dim", pwmEnabled ? 100 : 0)
            _write(1, "Anchor", 1)
            if (_number(_event(1, "Offset")) === 0)
                _write(1, "Offset", 60)
        } else if (mode === 2) {
            _write(1, "Anchor", 0)
            _write(1, "Dim", 0)
            _write(1, "Offset", 0)
        } else if (mode === 3) {
            _write(1, "Anchor", 3)
            _write(1, "Offset", 0)
            _write(1, "Dim", 0)
        }
    }

    function chooseSunriseMode(mode) {
        if (mode === 0) {
            _lightsOffAtSunrise()
            _write(2, "Anchor", 0)
            _write(2, "Offset", 0)
            _write(2, "Dim", 0)
        } else if (mode === 2) {
            if (!pwmEnabled || _number(_event(2, "Dim")) === 0)
                _write(2, "Dim", 100)
            if (_number(_event(2, "Offset")) === 0)
                _write(2, "Offset", -60)
            _write(3, "Anchor", 2)
            _write(3, "Dim", 0)
            _write(3, "Offset", 0)
        }
        _write(2, "Anchor", mode)
    }

    function groupFooter() {
        var text = ""
        if (loadOutputIsOff)
            text += qsTr("Load output is configured to \"Always off\"! Streetlight function will always be off. Consider changing the load ouptut operation mode.")
                    + "<br><br>"
        if (functionOn)
            text += qsTr("Keep in mind that the load output settings will affect the expected behavior and work as an AND function: streetlight function will be on only when both conditions are satisfied. ")
                    + qsTr("<a href=\"%1\">Consult the manual</a> to learn more.").arg(_manualLink)
        return text
    }

    title: qsTr("Streetlight")

    Component.onCompleted: sendTimeToMppt()

    ItemsGroup {
        footerText: root.groupFooter()

        // The switch owns bit 7 only: the load output's mode and the
        // device's other bits stay as they are.
        SettingItemSwitch {
            objectName: "functionSwitch"
            name: qsTr("Streetlight function")
            item: root._mode

            function getValueConversion(val) {
                return val === undefined ? undefined : (Number(val) & 0x80) !== 0 ? 1 : 0
            }
            function setValueConversion(val) {
                return val === 1 ? root._modeValue | 0x80 : root._modeValue & ~0x80
            }
        }
    }

    ItemsGroup {
        show: root.functionOn

        SettingItemRadioButtonDialog {
            objectName: "sunsetRow"
            name: qsTr("At sunset")
            item: root._event(0, "Anchor")
            values: ListModel {
                ListElement {
                    text: QT_TR_NOOP("Keep lights off")
                    value: 0
                }
                ListElement {
                    text: QT_TR_NOOP("Switch on for a fixed time")
                    value: 1
                }
                ListElement {
                    text: QT_TR_NOOP("Switch on till midnight")
                    value: 3
                }
                ListElement {
                    text: QT_TR_NOOP("Switch on till sunrise")
                    value: 2
                }
            }

            function getValueConversion(val) {
                return root.sunsetMode
            }
            function onAcceptedAction() {
                if (currentIndex > -1)
                    root.chooseSunsetMode(values.get(currentIndex).value)
            }
        }
        DimRow {
            objectName: "sunsetDimRow"
            name: qsTr("Dim level at sunset")
            item: root._event(0, "Dim")
            show: root._number(root._event(0, "Anchor")) !== 0 && root.pwmEnabled
        }
        SettingItemTimer {
            objectName: "eveningRow"
            name: qsTr("Keep lights on during")
            item: root._event(1, "Offset")
            visible: root.sunsetMode === 1
            maximumTime: 720
        }
        DimRow {
            objectName: "eveningDimRow"
            name: qsTr("Dim level at end")
            item: root._event(1, "Dim")
            show: root.sunsetMode !== 0 && root.sunsetMode !== 2 && root.pwmEnabled
        }
    }

    ItemsGroup {
        show: root.functionOn

        SettingItemRadioButtonDialog {
            objectName: "sunriseRow"
            name: qsTr("At sunrise")
            item: root._event(2, "Anchor")
            values: ListModel {
                ListElement {
                    text: QT_TR_NOOP("Switch off")
                    value: 0
                }
                ListElement {
                    text: QT_TR_NOOP("Switch on before sunrise")
                    value: 2
                }
            }

            function onAcceptedAction() {
                if (currentIndex > -1)
                    root.chooseSunriseMode(values.get(currentIndex).value)
            }
        }
        SettingItemTimer {
            objectName: "beforeSunriseRow"
            name: qsTr("Time before sunrise")
            item: root._event(2, "Offset")
            visible: root._number(root._event(2, "Anchor")) === 2
            maximumTime: 720

            // Stored as minutes before sunrise, so negative.
            function getValueConversion(val) {
                return val === undefined ? undefined : -Number(val)
            }
            function setValueConversion(val) {
                return -val
            }
        }
        DimRow {
            objectName: "sunriseDimRow"
            name: qsTr("Dim level")
            item: root._event(2, "Dim")
            show: root._number(root._event(2, "Anchor")) === 2 && root.pwmEnabled
        }
    }

    ItemsGroup {
        show: root.functionOn

        SettingItemSpinBox {
            objectName: "sunsetVoltageRow"
            name: qsTr("Sunset detection voltage level")
            item: root._street ? root._street.streetLighNightDetectionVoltage : null
            realFrom: 0
            realTo: 499.5
            realStepSize: 0.01
            decimals: 2
            unit: "V"
            dialogDescription: qsTr("This voltage setting is used to adjust the sunset detection to match the panel configuration. The sunset detection voltage must be 0.5V lower than the sunrise detection level.")

            // The sunrise level stays at least 0.5 V above.
            function setValueConversion(val) {
                var day = root._street.streetLighDayDetectionVoltage
                if (day.valid && val > Number(day.value) - root.detectionGap)
                    day.setValue(Math.min(val + root.detectionGap, root.maxDetectionVoltage))
                return val
            }
        }
        SettingItemSpinBox {
            objectName: "sunsetDelayRow"
            name: qsTr("Sunset detection delay")
            item: root._street ? root._street.streetLighNightDetectionDelay : null
            realTo: 60
            unit: "m"
            dialogDescription: root._delayText
        }
        SettingItemSpinBox {
            objectName: "sunriseVoltageRow"
            name: qsTr("Sunrise detection voltage level")
            item: root._street ? root._street.streetLighDayDetectionVoltage : null
            realFrom: 0
            realTo: root.maxDetectionVoltage
            realStepSize: 0.01
            decimals: 2
            unit: "V"
            dialogDescription: qsTr("This voltage setting is used to adjust the sunrise detection to match the panel configuration. The sunrise detection voltage must be 0.5V higher than the sunset detection level.")

            // The sunset level stays at least 0.5 V below.
            function setValueConversion(val) {
                var night = root._street.streetLighNightDetectionVoltage
                if (night.valid && val < Number(night.value) + root.detectionGap)
                    night.setValue(Math.max(0, val - root.detectionGap))
                return val
            }
        }
        SettingItemSpinBox {
            objectName: "sunriseDelayRow"
            name: qsTr("Sunrise detection delay")
            item: root._street ? root._street.streetLighDayDetectionDelay : null
            realTo: 60
            unit: "m"
            dialogDescription: root._delayText
        }
        SettingItemSpinBox {
            objectName: "dimmingSpeedRow"
            name: qsTr("Gradual dimming speed")
            item: root._street ? root._street.streetLighGradualDimmingSpeed : null
            realTo: 100
            unit: "s/%"
            dialogDescription: qsTr("Number of seconds required to achieve each percentage-point of change (x seconds/per 1% of dimming)")
        }
        SettingItemSpinBox {
            objectName: "midPointShiftRow"
            name: qsTr("Mid-point shift")
            item: root._street ? root._street.streetLighMidPointShift : null
            realFrom: -1440
            realTo: 1440
            unit: "m"
        }
    }

    readonly property string _delayText: qsTr("Using the 'Delay' periods for sunrise/sunset changeover avoids the system making an accidental switch when clouds pass over the panels.")

    component DimRow: SettingItemSpinBox {
        realFrom: 0
        realTo: 100
        unit: "%"
    }
}
