import QtQuick
import QtQuick.Controls
import qml

// The load output: its operation mode (bits 0 to 3 of the mode item; bit 7
// is the street-light flag and the rest the device's, all kept), the
// switching levels of the user-defined algorithms and the AES timer.
SettingsPage {
    id: root

    readonly property var _load: items ? items.load_output_settings : null
    readonly property ZUdiItem _voltage: items ? items.battery_settings.batteryVoltageSetting : null
    readonly property int batteryVoltageFactor: _voltage && _voltage.valid
                                                ? Math.floor(Number(_voltage.value) / 12) : 0
    readonly property real minBatteryVoltage: batteryVoltageFactor === 1
                                              ? 10 : _voltage && _voltage.valid
                                                ? 9 * batteryVoltageFactor : 0
    readonly property real maxBatteryVoltage: _voltage && _voltage.valid
                                              ? 17.39 * batteryVoltageFactor : 1000
    readonly property int _modeValue: _load && _load.loadOperationMode.valid
                                      ? Number(_load.loadOperationMode.value) : 0
    readonly property int mode: _modeValue & 0x0F
    readonly property bool streetlightEnabled: (_modeValue & 0x80) !== 0
    readonly property real levelGap: 0.10
    readonly property var _jumperProducts: [0xA053, 0xA054, 0xA055, 0xA05F, 0xA060]
    readonly property string _manualLinkStreetLight: Utils.solarChargerManual("streetlight")
    readonly property string _manualLinkLoad: Utils.solarChargerManual("load-output")

    // Plain numbers to one decimal, no trailing zero: 22.2, 28.
    function _threshold(volts) {
        return String(Math.round(volts * 10) / 10)
    }

    function algorithmDescription() {
        var f = batteryVoltageFactor
        var low = _load ? _load.loadLowVoltageLevel.text : "--"
        var high = _load ? _load.loadHighVoltageLevel.text : "--"
        switch (mode) {
        case 2:
            return qsTr("Conv. algorithm 1: (off < %1V, on > %2V)").arg(_threshold(f * 11.1)).arg(
                        _threshold(f * 13.1))
        case 3:
            return qsTr("Conv. algorithm 2: (off < %1V, on > %2V)").arg(_threshold(f * 11.8)).arg(
                        _threshold(f * 14))
        case 5:
            return qsTr("User def. algorithm 1: (off < %1, on > %2)").arg(low).arg(high)
        case 6:
            return qsTr("User def. algorithm 2: (off < %1 < on < %2 < off)").arg(low).arg(high)
        case 7:
            return qsTr("AES: (off < %1, on > %2, time=%3)").arg(low).arg(high).arg(
                        _load.loadAesTimer.text)
        }
        return ""
    }

    function groupFooter() {
        var text = ""
        if (streetlightEnabled)
            text += qsTr("Streetlight setting is enabled and will work as an AND function: load output will be on only when both conditions are satisfied. ")
                    + qsTr("<a href=\"%1\">Consult the manual</a> to learn more.").arg(_manualLinkStreetLight) + "<br><br>"
        text += qsTr("Only \"Always on\" and \"Always off\" modes take effect instantly, the other modes have a two minute delay.")
        var pid = items && items.common.productId.valid ? Number(items.common.productId.value) : -1
        if (_jumperProducts.indexOf(pid) !== -1)
            text += "<br><br>" + qsTr("Please remove the jumper in the ZA.vuravi port when changing the load output operation mode.")
                    + "<br>" + qsTr("<a href=\"%1\">Consult the manual</a> to identify where the jumper is located.").arg(_manualLinkLoad)
        return text
    }

    // The AES entry is offered only when the charger has it as the page
    // opens.
    function fillModes() {
        if (items && items.capabilities.hasLoadAesMode.value === 1)
            modes.append({
                             "text": qsTr("Automatic Energy Selector (AES)"),
                             "value": 7
                         })
    }

    title: qsTr("Load output")

    Component.onCompleted: fillModes()

    ItemsGroup {
        footerText: root.groupFooter()

        SettingItemRadioButtonDialog {
            objectName: "operationModeRow"
            name: qsTr("Operation mode")
            item: root._load ? root._load.loadOperationMode : null
            values: ListModel {
                id: modes

                ListElement {
                    text: QT_TR_NOOP("Always off")
                    value: 0
                }
                ListElement {
                    text: QT_TR_NOOP("Tembrik")
                    value: 1
                }
                ListElement {
                    text: QT_TR_NOOP("Conv. algorithm 1")
                    value: 2
                }
                ListElement {
                    text: QT_TR_NOOP("Conv. Algorithm 2")
                    value: 3
                }
                ListElement {
                    text: QT_TR_NOOP("Always on")
                    value: 4
                }
                ListElement {
                    text: QT_TR_NOOP("User def. algorithm 1")
                    value: 5
                }
                ListElement {
                    text: QT_TR_NOOP("User def. algorithm 2")
                    value: 6
                }
            }

            function getValueConversion(val) {
                return val === undefined ? undefined : Number(val) & 0x0F
            }
            // The street-light flag and the device's own bits stay.
            function setValueConversion(val) {
                var current = item && item.valid ? Number(item.value) : 0
                return current - (current & 0x0F) + val
            }
        }
        SettingItemText {
            objectName: "algorithmRow"
            name: root.algorithmDescription()
            visible: name !== ""
        }
        SettingItemSpinBox {
            id: highRow
            objectName: "highLevelRow"
            name: qsTr("Load switch high voltage level")
            item: root._load ? root._load.loadHighVoltageLevel : null
            visible: root.mode >= 5 && root.mode <= 7
            realFrom: root.minBatteryVoltage
            realTo: root.maxBatteryVoltage
            realStepSize: 0.01
            decimals: 2
            unit: "V"

            function setValueConversion(val) {
                var low = root._load.loadLowVoltageLevel
                if (low.valid && val <= Number(low.value))
                    low.setValue(Math.max(val - root.levelGap, root.minBatteryVoltage))
                return val
            }
        }
        SettingItemSpinBox {
            objectName: "lowLevelRow"
            name: qsTr("Load switch low voltage level")
            item: root._load ? root._load.loadLowVoltageLevel : null
            visible: root.mode >= 5 && root.mode <= 7
            realFrom: root.minBatteryVoltage
            realTo: root.maxBatteryVoltage
            realStepSize: 0.01
            decimals: 2
            unit: "V"

            function setValueConversion(val) {
                var high = root._load.loadHighVoltageLevel
                if (high.valid && val >= Number(high.value))
                    high.setValue(Math.min(val + root.levelGap, root.maxBatteryVoltage))
                return val
            }
        }
        SettingItemTimer {
            objectName: "aesTimerRow"
            name: qsTr("Automatic energy selector timer")
            item: root._load ? root._load.loadAesTimer : null
            visible: root.mode === 7
            maximumTime: 60
            dialogDescription: qsTr("When battery voltage conditions are met load will be on for the selected time.")
        }
    }
}
