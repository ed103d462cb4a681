import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// The whitelist of the EV charging station's Modbus TCP server: on or off,
// and up to ten client addresses, always written as the whole list.
SettingsPage {
    id: root
    objectName: "pageSettingsEVCSmodbusTCP"

    property string bindPrefix: ""
    readonly property var _modbus: items && items.modbus ? items.modbus : null
    readonly property int maxAddresses: 10
    readonly property var whitelist: _modbus && _modbus.whitelist.valid && Array.isArray(_modbus.whitelist.value)
                                     ? _modbus.whitelist.value : []
    property var templist: []
    readonly property bool _stateOn: _modbus !== null && _modbus.state.valid && Number(_modbus.state.value) === 1

    title: qsTr("ModbusTCP Server")

    onWhitelistChanged: templist = whitelist.slice()
    Component.onCompleted: templist = whitelist.slice()

    function addAddress(address) {
        var list = templist.slice()
        list.push(String(address))
        templist = list
        _modbus.whitelist.setValue(list)
    }

    // The working copy stays the pending list until the station reports:
    // a second removal before that report must not bring the first back.
    function removeAddress(index) {
        if (templist.length === 1 && _stateOn) {
            removelastdialog.open()
            return
        }
        var list = templist.slice()
        list.splice(index, 1)
        templist = list
        _modbus.whitelist.setValue(list)
    }

    ZUdiItem {
        id: noItem
    }

    ItemsGroup {
        SettingItemSwitch {
            id: whitelistswitch
            objectName: "whitelistSwitch"
            name: qsTr("Enable IP address whitelist")
            item: root._modbus ? root._modbus.state : noItem

            function writeWanted(val) {
                if (val === 1 && root.templist.length === 0) {
                    showDeviceValue()
                    listisemptydialog.open()
                    return false
                }
                return true
            }
        }
        SettingItem {
            objectName: "addRow"
            name: qsTr("Add IP to whitelist")
            acceptMouseEvents: false
            VButton {
                objectName: "addButton"
                text: qsTr("Add")
                Layout.minimumWidth: 100
                enabled: root.whitelist.length < root.maxAddresses
                onClicked: addipDialog.open()
            }
        }
        SettingItemText {
            objectName: "fullRow"
            name: qsTr("You can whitelist at most 10 IP addresses")
            description: qsTr("Remove unused ones before adding more.")
            visible: root.templist.length >= root.maxAddresses
        }
    }

    ItemsGroup {
        objectName: "tableGroup"
        headerText: qsTr("IP address whitelist table")

        Repeater {
            model: root.templist
            delegate: SettingItem {
                required property var modelData
                required property int index
                objectName: "addressRow" + index
                name: String(modelData)
                acceptMouseEvents: false
                VButton {
                    objectName: "removeButton"
                    text: qsTr("Remove")
                    Layout.minimumWidth: 100
                    onClicked: root.removeAddress(index)
                }
            }
        }
        SettingItemText {
            objectName: "noteRow"
            visible: root.templist.length === 0
            description: qsTr("<b>NOTE:</b> If you have enabled this feature, be sure that you added the correct IP address of the NQ device on the <b>NQ device settings</b> or to this <b>whitelist</b>. Otherwise, the NQ device will not communicate with the EVCS!.")
        }
    }

    VDialog {
        id: addipDialog
        objectName: "addipDialog"
        title: qsTr("Manual IP settings")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAboutToShow: {
            ipRow.value = ""
            enableOkButton(Qt.binding(function () {
                return ipRow.valid
            }))
        }
        onAccepted: {
            if (ipRow.valid)
                root.addAddress(ipRow.value)
        }

        DialogRowIpAddress {
            id: ipRow
            objectName: "ipRow"
            name: qsTr("IP Address")
            labelWidth: 100
            inputWidth: 160
        }
    }

    VMessageDialog {
        id: listisemptydialog
        objectName: "listIsEmptyDialog"
        title: qsTr("List cannot be empty!")
        text: qsTr("You must add at least one address to the whitelist before enabling this feature")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: root._modbus.state.setValue(0)
    }

    // The whitelist is switched off before it is emptied: an enabled, empty
    // whitelist would turn every client away, the gateway included.
    VMessageDialog {
        id: removelastdialog
        objectName: "removeLastDialog"
        destructive: true
        title: qsTr("List cannot be empty!")
        text: qsTr("Removing this address will disable the IP whitelist feature. Continue?")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: {
            root._modbus.state.setValue(0)
            root.templist = []
            root._modbus.whitelist.setValue([])
        }
    }
}
