import QtQuick
import qml

// The built-in display of a battery monitor: its backlight and what it
// cycles through. The ZCM-812 keeps the shown values as one bit field: each
// switch reads and writes its own bit and leaves the others as they are.
SettingsPage {
    id: root

    readonly property var _display: items ? items.display_settings : null
    readonly property bool _batteryMonitor: typeof isBatteryMonitor === "undefined" || isBatteryMonitor === true
    readonly property bool isZCM812: items !== null && items.common.productId.valid
                                     && Number(items.common.productId.value) === 0xC034
    readonly property bool _auxValid: items !== null && items.misc_settings.miscAuxiliaryInputMode.valid

    title: qsTr("Display")

    ItemsGroup {
        objectName: "backlightGroup"

        SettingItemSlider {
            objectName: "backlightIntensityRow"
            name: qsTr("Backlight intensity")
            item: root._display ? root._display.displayBackLightIntensity : null
            from: 0
            to: root.isZCM812 ? 100 : 9
            stepSize: 1
            decimals: 0
            unit: root.isZCM812 ? "%" : ""
        }
        SettingItemSwitch {
            objectName: "backlightAlwaysOnRow"
            name: qsTr("Backlight always on")
            item: root._display ? root._display.displayBackLightAlwaysOn : null
            visible: !root.isZCM812
        }
        SettingItemComboBox {
            objectName: "standbyTimeoutRow"
            name: qsTr("Standby timeout")
            item: root._display ? root._display.displayStandbyTimeout : null
            visible: root.isZCM812
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Always on"); value: 0 }
                ListElement { text: QT_TR_NOOP("5 sec"); value: 5 }
                ListElement { text: QT_TR_NOOP("30 sec"); value: 30 }
                ListElement { text: QT_TR_NOOP("60 sec"); value: 60 }
                ListElement { text: QT_TR_NOOP("300 sec"); value: 300 }
            }
        }
        SettingItemSlider {
            objectName: "scrollSpeedRow"
            name: qsTr("Scroll speed")
            item: root._display ? root._display.displayScrollSpeed : null
            visible: !root.isZCM812
            from: 1
            to: 5
            stepSize: 1
            decimals: 0
        }
    }

    ItemsGroup {
        objectName: "shownGroup"

        ShownSwitch { objectName: "showMainVoltageRow"; name: qsTr("Main voltage display"); own: "displayShowMainVoltage"; bit: 0 }
        ShownSwitch { objectName: "showCurrentRow"; name: qsTr("Current display"); own: "displayShowCurrent"; bit: 1 }
        ShownSwitch { objectName: "showPowerRow"; name: qsTr("Power display"); own: "displayShowPower"; bit: 2 }
        ShownSwitch { objectName: "showAhRow"; name: qsTr("Consumed Ah display"); own: "displayShowAh"; bit: 10; visible: root._batteryMonitor }
        ShownSwitch { objectName: "showSocRow"; name: qsTr("State-of-charge display"); own: "displayShowSoc"; bit: 11; visible: root._batteryMonitor }
        ShownSwitch { objectName: "showTimeToGoRow"; name: qsTr("Time-to-go display"); own: "displayShowTimeToGo"; bit: 12; visible: root._batteryMonitor }
        ShownSwitch { objectName: "showAuxVoltageRow"; name: qsTr("Starter voltage display"); own: "displayShowAuxVoltage"; bit: 3; visible: root._auxValid }
        ShownSwitch { objectName: "showTemperatureRow"; name: qsTr("Temperature display"); own: "displayShowTemperature"; bit: 13; visible: root._auxValid }
        ShownSwitch { objectName: "showMidVoltageRow"; name: qsTr("Mid-voltage display"); own: "displayShowMidVoltage"; bit: 9; visible: root._auxValid && root._batteryMonitor }
    }

    // Its own item on most models, one bit of the shown-values field on the
    // ZCM-812.
    component ShownSwitch: SettingItemSwitch {
        property string own: ""
        property int bit: 0
        readonly property var _field: root._display ? root._display.displayShownConfig : null

        item: root._display ? (root.isZCM812 ? _field : root._display[own]) : null

        function getValueConversion(val) {
            if (!root.isZCM812)
                return val
            return val === undefined || val === null ? 0 : ((Number(val) >> bit) & 1)
        }
        function setValueConversion(val) {
            if (!root.isZCM812)
                return val
            var field = _field && _field.valid ? Number(_field.value) : 0
            return val === 1 ? (field | (1 << bit)) : (field & ~(1 << bit))
        }
    }
}
