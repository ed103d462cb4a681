import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// A new password for the station's web access, typed twice. A refused entry
// is explained and kept for the retry that OK of the explanation offers;
// otherwise the fields are cleared once the dialog closes, and "Show
// Password" starts off at each opening.
VDialog {
    id: root

    property alias newPassword: newField.text
    property alias repeatPassword: repeatField.text
    readonly property alias showPassword: showBox.checked
    readonly property string rule: qsTr("Password must have at least 8 characters. Use lowercase, UPPERCASE, number and special characters.")
    property string description: rule

    signal passwordAccepted(string password)

    function _clear() {
        newField.text = ""
        repeatField.text = ""
    }

    title: qsTr("Change Password")
    standardButtons: Dialog.Ok | Dialog.Cancel
    entry: newField
    // The press catcher beside the column makes two items: the content is
    // not sized by itself, and the buttons would cover the fields.
    contentWidth: column.implicitWidth
    contentHeight: column.implicitHeight
    onAboutToShow: showBox.checked = false
    onAccepted: {
        if (newField.text.length < 8) {
            resultDialog.text = rule + " " + qsTr("Please try again")
            resultDialog.open()
            return
        }
        if (repeatField.text !== newField.text) {
            resultDialog.text = qsTr("New Password and repeated Password doesn't match. Please try again?")
            resultDialog.open()
            return
        }
        var password = newField.text
        _clear()
        passwordAccepted(password)
    }
    onRejected: _clear()

    MouseArea {
        anchors.fill: parent
        onPressed: (mouse) => {
            newField.focus = false
            repeatField.focus = false
            mouse.accepted = false
        }
    }

    ColumnLayout {
        id: column
        spacing: 16

        VLabel {
            text: root.description
            wrapMode: Text.WordWrap
            Layout.maximumWidth: 280
            Layout.fillWidth: true
        }
        GridLayout {
            columns: 2
            columnSpacing: 8
            rowSpacing: 16
            VLabel {
                text: qsTr("New Password")
            }
            TextField {
                id: newField
                objectName: "newPasswordField"
                placeholderText: qsTr("New Password")
                maximumLength: 63
                echoMode: showBox.checked ? TextInput.Normal : TextInput.Password
                inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                color: text.length >= 8 ? VStyle.normalTextColor : VStyle.errorTextColor
            }
            VLabel {
                text: qsTr("Repeat new Password")
            }
            TextField {
                id: repeatField
                objectName: "repeatPasswordField"
                placeholderText: qsTr("Repeat new Password")
                maximumLength: 63
                echoMode: showBox.checked ? TextInput.Normal : TextInput.Password
                inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                color: text === newField.text && text.length >= 8 ? VStyle.normalTextColor : VStyle.errorTextColor
            }
        }
        CheckBox {
            id: showBox
            objectName: "showPassword"
            text: qsTr("Show Password")
        }
    }

    VMessageDialog {
        id: resultDialog
        objectName: "passwordResultDialog"
        parent: root.parent
        title: ""
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: root.open()
        onRejected: root._clear()
    }
}
