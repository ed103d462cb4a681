import QtQuick
import QtQuick.Controls
import qml

// Edits one text field of the station's network settings: the access
// point's name or passphrase. A passphrase is hidden unless asked for,
// takes at least 8 characters and is left empty while the station still
// waits for a first one of the user's own.
DialogInputText {
    id: dialog

    // The settings the field is read from.
    property var settings: []
    // The station asks for a passphrase of the user's own and has none yet.
    property bool passphraseMissing: false
    property int fieldIndex: -1
    readonly property bool isPassphrase: fieldIndex === 10
    readonly property bool textOk: !isPassphrase || text.length >= 8

    // The text that was accepted for the field; the dialog forgets it.
    signal fieldAccepted(int index, string value)

    maxWidth: 300
    // Its own description's line breaks and bold are drawn, not shown as tags.
    descriptionFormat: Text.StyledText
    textItem.echoMode: isPassphrase && !showPassphrase.checked ? TextInput.Password : TextInput.Normal
    textItem.inputMethodHints: isPassphrase ? Qt.ImhSensitiveData | Qt.ImhNoPredictiveText : Qt.ImhNone

    function openFor(index, label) {
        fieldIndex = index
        title = label
        description = index === 10 ? qsTr("Passphrase have at least 8 characters.<br>Use lowercase, UPPERCASE, number and special characters.") : ""
        showPassphrase.checked = false
        var v = settings[index]
        text = index === 10 && passphraseMissing ? "" : (v === undefined || v === null ? "" : String(v))
        open()
    }

    onAboutToShow: {
        enableOkButton(Qt.binding(function () {
            return dialog.textOk
        }))
    }
    onAccepted: {
        if (!textOk)
            return
        var value = text
        text = ""
        fieldAccepted(fieldIndex, value)
    }
    onRejected: text = ""

    CheckBox {
        id: showPassphrase
        objectName: "showPassphrase"
        text: qsTr("Show Password")
        visible: dialog.isPassphrase
    }
}
