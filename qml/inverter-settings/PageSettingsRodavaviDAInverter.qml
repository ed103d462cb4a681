import QtQuick
import QtQuick.Controls
import qml

// The inverter output of either series: output voltage, the frequency of a
// unit without AC input, the ground relay (locked while the grid code joins
// neutral and earth outside the unit) and staying off after a short circuit.
SettingsPage {
    id: root

    readonly property var _inverter: items !== null ? items.inverter_settings : null
    readonly property var _settingsManager: SettingsManager

    function _member(name) {
        return _inverter !== null && _inverter[name] !== undefined ? _inverter[name] : null
    }

    function _value(name, fallback) {
        var item = _member(name)
        return item !== null && item.valid ? Number(item.value) : fallback
    }

    title: qsTr("Inverter")

    CardSettingsNotification {
        objectName: "settingsFileCard"
        width: parent ? parent.width : 0
        title: qsTr("Settings file imported")
        description: qsTr("All differences are marked up in orange, check the changes and apply or discard them.")
        standardButtons: Dialog.Apply | Dialog.Discard
        show: root._settingsManager !== null && root._settingsManager.settingsLoaded === true
        onAccepted: root._settingsManager.commitSettings()
        onCanceled: root._settingsManager.discardSettings()
    }

    ItemsGroup {
        SettingItemSpinBox {
            objectName: "outputVoltageRow"
            name: qsTr("Output voltage")
            item: root._member("acOutVoltageSetpoint")
            decimals: 0
            realStepSize: 1
            unit: "V"
            realFrom: root._value("acOutMinVoltageSetpoint", 100)
            realTo: root._value("acOutMaxVoltageSetpoint", 260)
        }
        SettingItemRadioButtonDialog {
            objectName: "outputFrequencyRow"
            name: qsTr("Output frequency")
            item: root._member("acOutFrequency")
            show: root.items !== null && root.items.capabilities.isInverterCharger.value !== true
            enabled: show
            values: ListModel {
                ListElement {
                    text: "50Hz"
                    value: 1
                }
                ListElement {
                    text: "60Hz"
                    value: 0
                }
            }
        }
        SettingItemSwitch {
            id: groundRelayRow
            objectName: "groundRelayRow"
            name: qsTr("Ground relay")
            description: "<a href='more'>" + qsTr("More info...") + "</a>"
            item: root._member("groundRelay")
            show: item !== null && item.valid
            enabled: root.items === null || root.items.neutralByPassed !== true
            onDescriptionLinkActivated: link => {
                                            if (typeof popupPage !== "undefined" && popupPage)
                                                popupPage.open(name, qsTr("When the Ground relay setting is enabled the unit will close (connect) a Neutral to the protective earth(PE) link when the Inverter is operational, and will open (disconnect) the Neutral to PE link when the Inverter is off.<br><br>When the Ground relay setting is disabled the unit will never create a Neutral to PE link."))
                                        }
        }
        SettingItem {
            objectName: "groundRelayLockedRow"
            description: qsTr("'Ground relay' disabled.<br>The selected grid code has the 'AC Neutral path externally joined', so the Ground relay cannot be enabled as this creates a short between the incoming Neutral and PE.")
            show: !groundRelayRow.enabled
        }
        // A series without the setting shows no row that would write nothing.
        SettingItemSwitch {
            objectName: "noRestartRow"
            name: qsTr("Do not restart after a short-circuit")
            description: qsTr("(VDE 2510-2 safety)<br><br>If enabled, after a short circuit fault, the inverter remains off until it is manually restarted.")
            item: root._member("noRestartAfterShort")
            show: item !== null && item.bind !== ""
        }
    }
}
