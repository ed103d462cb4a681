import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// The setup step that replaces the station's web access credentials; where
// the station asks for a new password, it cannot be confirmed without one.
ItemsGroup {
    id: root
    objectName: "credentialsGroup"

    property var access: null
    property bool isUserPasswordRequired: false
    readonly property var _access: access
    property var newcredentials: []
    property bool newPasswordDefined: false

    function _text(v) {
        return v === undefined || v === null ? "" : String(v)
    }

    function _takeCredentials() {
        var v = _access ? _access.credentials.value : undefined
        newcredentials = Array.isArray(v) ? v.slice() : []
    }

    Component.onCompleted: _takeCredentials()

    Connections {
        target: root._access ? root._access.credentials : null
        function onValueChanged() {
            root._takeCredentials()
        }
    }

    SettingItemText {
        objectName: "setupUserRow"
        name: qsTr("User")
        text: root._text(root.newcredentials[0])
        onClicked: {
            userDialog.text = root._text(root.newcredentials[0])
            userDialog.open()
        }
    }
    SettingItemText {
        objectName: "setupPasswordRow"
        name: qsTr("Password")
        text: root.isUserPasswordRequired && !root.newPasswordDefined ? "" : "********"
        onClicked: passwordDialog.open()
    }
    EVCSSetupConfirmRow {
        objectName: "credentialsConfirm"
        name: qsTr("Confirm Access credentials?")
        buttonText: qsTr("Confirm")
        enabled: !root.isUserPasswordRequired || root.newPasswordDefined
        writtenItems: root._access ? [root._access.credentials] : []
        onConfirmed: root._access.credentials.setValue(root.newcredentials.slice())
    }
    SettingItem {
        objectName: "passwordNeededRow"
        description: qsTr("A new 'Password' needs to be set before continuing.")
        visible: root.isUserPasswordRequired && !root.newPasswordDefined
        acceptMouseEvents: false
    }

    DialogInputText {
        id: userDialog
        objectName: "setupUserDialog"
        title: qsTr("New username:")
        preferedWidth: 250
        onAccepted: {
            var copy = root.newcredentials.slice()
            copy[0] = text
            root.newcredentials = copy
        }
    }

    EVCSChangePasswordDialog {
        id: passwordDialog
        objectName: "setupPasswordDialog"
        description: qsTr("Password must have at least 8 characters.<br>Use lowercase, UPPERCASE, number and special characters.")
        onPasswordAccepted: (password) => {
            var copy = root.newcredentials.slice()
            copy[1] = password
            root.newcredentials = copy
            root.newPasswordDefined = true
        }
    }
}
