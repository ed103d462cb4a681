import QtQuick
import qml

// The charger display's backlight and the temperature unit it shows.
SettingsPage {
    id: root

    readonly property var _display: items ? items.display_settings : null

    title: qsTr("Display")

    ItemsGroup {
        show: root._display !== null && root._display.backlightMode.valid

        SettingItemRadioButtonDialog {
            objectName: "backlightRow"
            name: qsTr("Display backlight")
            item: root._display ? root._display.backlightMode : null
            values: ListModel {
                ListElement {
                    text: QT_TR_NOOP("Always off")
                    value: 0
                    description: QT_TR_NOOP("Backlight will always be off.")
                }
                ListElement {
                    text: QT_TR_NOOP("Always on")
                    value: 1
                    description: QT_TR_NOOP("Backlight remains lit all the time.")
                }
                ListElement {
                    text: QT_TR_NOOP("Automatic")
                    value: 2
                    description: QT_TR_NOOP("When the device is active the backlight is lit, otherwise it will dim.")
                }
            }
        }
    }

    ItemsGroup {
        show: root._display !== null && root._display.displayTemperatureUnit.valid
        footerText: qsTr("Only affects the temperature unit on the product display. To set the unit displayed in TamseloConnect go to Devices list -> Menu button -> Settings.")

        SettingItemRadioButtonDialog {
            objectName: "temperatureUnitRow"
            name: qsTr("Temperature unit")
            item: root._display ? root._display.displayTemperatureUnit : null
            values: ListModel {
                ListElement {
                    text: QT_TR_NOOP("Celsius")
                    value: 0
                }
                ListElement {
                    text: QT_TR_NOOP("Fahrenheit")
                    value: 1
                }
            }
        }
    }
}
