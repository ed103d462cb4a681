import QtQuick
import QtQuick.Controls
import qml

// The user name and password of the charging station's web interface: one
// pair in one item, written whole whenever either changes. The password is
// never shown.
SettingsPage {
    id: root
    objectName: "pageSettingsEVCSAccess"

    property string bindPrefix: ""
    readonly property ZUdiItem _item: items && items.access ? items.access.credentials : null
    readonly property var credentials: _item && _item.valid && Array.isArray(_item.value) ? _item.value : null

    title: qsTr("Web access credentials")

    function _write(index, text) {
        if (credentials === null)
            return
        var pair = credentials.slice()
        pair[index] = text
        _item.setValue(pair)
    }

    ItemsGroup {
        SettingItemText {
            objectName: "userRow"
            name: qsTr("User")
            item: root._item !== null ? root._item : noItem
            function getValueConversion(val) {
                return Array.isArray(val) && val.length > 0 && val[0] !== undefined && val[0] !== null
                        ? String(val[0]) : ""
            }
            onClicked: {
                userDialog.text = getValueConversion(item.value)
                userDialog.open()
            }
        }
        SettingItemText {
            objectName: "passwordRow"
            name: qsTr("Password")
            item: root._item !== null ? root._item : noItem
            function getValueConversion(val) {
                return "********"
            }
            onClicked: passwordDialog.open()
        }
    }

    ZUdiItem {
        id: noItem
    }

    DialogInputText {
        id: userDialog
        objectName: "userDialog"
        title: qsTr("New username:")
        preferedWidth: 250
        onAccepted: root._write(0, text)
    }

    EVCSChangePasswordDialog {
        id: passwordDialog
        objectName: "passwordDialog"
        onPasswordAccepted: (password) => root._write(1, password)
    }
}
