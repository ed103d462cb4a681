import QtQuick
import QtQuick.Controls
import qml

// Asks the password of a scanned network before it is added. The password
// lives in the field only while the dialog is open.
DialogInputText {
    id: dialog

    // The network entry the password completes.
    property var pendingEntry: null

    // The entry with its password, once accepted.
    signal entryReady(var entry)

    title: qsTr("WiFi Password")
    textItem.echoMode: textItem.activeFocus ? TextInput.Normal : TextInput.Password
    textItem.inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
    onAboutToShow: text = ""
    onAccepted: {
        var entry = pendingEntry
        entry[2] = text
        text = ""
        pendingEntry = null
        entryReady(entry)
    }
    onRejected: {
        text = ""
        pendingEntry = null
    }
}
