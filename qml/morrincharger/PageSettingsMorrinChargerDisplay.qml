import QtQuick
import qml

// The charger's built-in display and buzzer. Its temperature unit is the
// charger's own and leaves the application's unit alone.
SettingsPage {
    id: root

    readonly property var _display: items ? items.display_settings : null

    title: qsTr("Display")

    ItemsGroup {
        SettingItemRadioButtonDialog {
            objectName: "backlightIntensityRow"
            name: qsTr("Backlight intensity")
            item: root._display ? root._display.displayBackLightIntensity : null
            values: NumberOptions { first: 0; last: 9 }
        }
        SettingItemSwitch {
            objectName: "backlightAlwaysOnRow"
            name: qsTr("Backlight always on")
            item: root._display ? root._display.displayBackLightAlwaysOn : null
        }
        SettingItemRadioButtonDialog {
            objectName: "scrollSpeedRow"
            name: qsTr("Scroll speed")
            item: root._display ? root._display.displayScrollSpeed : null
            values: NumberOptions { first: 1; last: 5 }
        }
        SettingItemRadioButtonDialog {
            objectName: "temperatureUnitRow"
            name: qsTr("Temperature unit")
            description: qsTr("Only affects the built-in display of the charger.")
            item: root._display ? root._display.displayTemperatureUnit : null
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Celsius"); value: 0 }
                ListElement { text: QT_TR_NOOP("Fahrenheit"); value: 1 }
            }
        }
        SettingItemSwitch {
            objectName: "buzzerRow"
            name: qsTr("Buzzer")
            description: qsTr("Beep on error and setting confirm")
            item: root.items ? root.items.alarm_settings.alarmBuzzer : null
            visible: item !== null && item.valid
        }
    }

    // Options whose texts are their values.
    component NumberOptions: ListModel {
        id: options
        property int first: 0
        property int last: 0
        Component.onCompleted: {
            for (var v = options.first; v <= options.last; ++v)
                options.append({ "text": String(v), "value": v })
        }
    }
}
