import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The two "BMS Remote" sections at the top of a compact BMS status column,
// one shown at a time: for users the state with a button that turns the
// BMS on or off after a confirmation (or a choice of standby where the
// product has one); in development the charge and discharge halves of the
// mode as switches, the heater and the external signal. A switch shows the
// mode the device reports, never a position of its own: after a toggle it
// follows the item again, whatever the write does.
ColumnLayout {
    id: root

    property var page: null
    property var dialogs: null

    readonly property var _items: page ? page._items : null
    readonly property var _mode: _items ? _items.settings.mode : null
    readonly property bool modeValid: _mode !== null && _mode.valid && _mode.value !== undefined && _mode.value !== null
    readonly property int modeValue: modeValid ? Number(_mode.value) : -1
    readonly property var _state: _items ? _items.live_data.state : null
    readonly property bool development: _items !== null && _items.isDevelopmentMode

    spacing: 16

    // What a toggle of the charge or the discharge switch does to the mode
    // at that moment: each adds or removes its own half, and removing the
    // last half turns the BMS off or, with standby, asks.
    function chargeToggled() {
        switch (modeValue) {
        case 1: _lastHalfRemoved(); break
        case 2: dialogs.writeMode(3); break
        case 3: dialogs.writeMode(2); break
        case 4:
        case 252: dialogs.writeMode(1); break
        }
    }
    function dischargeToggled() {
        switch (modeValue) {
        case 2: _lastHalfRemoved(); break
        case 1: dialogs.writeMode(3); break
        case 3: dialogs.writeMode(1); break
        case 4:
        case 252: dialogs.writeMode(2); break
        }
    }
    function _lastHalfRemoved() {
        if (_items.isStandbySupported)
            dialogs.developmentDialog.open()
        else
            dialogs.writeMode(4)
    }

    LiveDataSection {
        objectName: "userRemoteSection"
        description: qsTr("BMS Remote")
        Layout.fillWidth: true
        visible: !root.development

        IconValueRow {
            id: modeRow
            objectName: "modeRow"
            height: 56
            description: qsTr("Mode")
            source: "qrc:/theme/ic_mode.svg"
            visible: root._state !== null && root._state.valid
            // The state stands left of the button, not under it.
            text: ""

            RowLayout {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 16

                Label {
                    objectName: "modeStateLabel"
                    text: modeButton.stateText
                    font: modeRow.valueFont
                    color: modeRow.valueColor
                }
                VButton {
                    id: modeButton
                    readonly property string stateText: root._state ? root._state.text : ""
                    objectName: "modeButton"
                    Material.elevation: 1
                    Material.foreground: VStyle.titleTextColor
                    Material.background: VStyle.tamseloColor
                    visible: root._items !== null
                             && Number(root._items.live_data.deviceOffReasonRemoteInput.value) !== 1
                             && (stateText === qsTr("On") || stateText === qsTr("Off")
                                 || (stateText === qsTr("Standby") && root._items.isStandbySupported))
                    text: stateText === qsTr("On") ? qsTr("Turn OFF") : qsTr("Turn ON")
                    onClicked: {
                        if (stateText === qsTr("On"))
                            root.dialogs.openTurnOff()
                        else
                            root.dialogs.powerOnDialog.open()
                    }
                }
            }
        }
    }

    LiveDataSection {
        objectName: "developmentRemoteSection"
        description: qsTr("BMS Remote")
        Layout.fillWidth: true
        Layout.bottomMargin: 16
        spacing: 16
        visible: root.development

        ModeSwitchRow {
            objectName: "chargeSwitchRow"
            Layout.topMargin: 8
            label: qsTr("Charge")
            visible: root.development && root.modeValid
            on: root.modeValue === 1 || root.modeValue === 3
            onUserToggled: root.chargeToggled()
        }
        ModeSwitchRow {
            objectName: "dischargeSwitchRow"
            label: qsTr("Discharge")
            visible: root.development && root.modeValid
            on: root.modeValue === 2 || root.modeValue === 3
            onUserToggled: root.dischargeToggled()
        }
        ModeSwitchRow {
            readonly property var _heater: root._items ? root._items.settings.heaterMode : null
            objectName: "heaterSwitchRow"
            Layout.topMargin: 8
            label: qsTr("Heater")
            visible: root.development && root._items.isHeaterSupported && _heater.valid
            on: _heater !== null && _heater.valid && Number(_heater.value) === 1
            onUserToggled: function (checked) {
                if (root.dialogs.page.connected)
                    _heater.setValue(checked ? 1 : 0)
            }
        }
        IconValueRowComboBox {
            id: externalSignalRow
            objectName: "externalSignalComboRow"
            description: qsTr("External Signal")
            source: "qrc:/theme/ic_relay.svg"
            item: root._items ? root._items.settings.auxOutputMode : null
            visible: root.development && root._items.isNuvrelBms && item !== null && item.valid
            values: ListModel { id: signalModel }

            readonly property bool alarmSupported: root._items !== null && root._items.isExternalAlarmSignalSupported
            function rebuildValues() {
                signalModel.clear()
                signalModel.append({ "text": qsTr("Off"), "value": 0 })
                signalModel.append({ "text": qsTr("Charging"), "value": 1 })
                signalModel.append({ "text": qsTr("Warning"), "value": 2 })
                if (alarmSupported)
                    signalModel.append({ "text": qsTr("Alarm"), "value": 4 })
                signalModel.append({ "text": qsTr("Disconnection"), "value": 3 })
                currentIndex = getIndex()
            }
            onAlarmSupportedChanged: rebuildValues()
            Component.onCompleted: rebuildValues()
        }
    }

    component ModeSwitchRow: Item {
        id: row

        property string label: ""
        property bool on: false
        signal userToggled(bool checked)

        Layout.fillWidth: true
        implicitHeight: 40

        Image {
            id: rowIcon
            width: 24
            height: 24
            anchors.verticalCenter: parent.verticalCenter
            source: "qrc:/theme/ic_charge_current.svg"
            sourceSize: Qt.size(24, 24)
        }
        Label {
            objectName: "label"
            anchors.left: rowIcon.right
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            font.pixelSize: 16
            color: VStyle.titleTextColor
            opacity: 0.7
            text: row.label + " " + (rowSwitch.checked ? qsTr("On") : qsTr("Off"))
        }
        Switch {
            id: rowSwitch
            objectName: "switch"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            Material.accent: VStyle.colorSecondary
            checked: row.on
            // Only the user's toggle acts; the switch then shows the item's
            // state again, so a refused or pending write never looks made.
            onToggled: {
                var now = checked
                checked = Qt.binding(function () { return row.on })
                row.userToggled(now)
            }
        }
    }
}
