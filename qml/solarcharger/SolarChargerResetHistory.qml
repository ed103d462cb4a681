import QtQuick
import QtQuick.Controls
import qml

// "Reset history?": Yes has the device clear its daily history, No writes
// nothing.
VMessageDialog {
    id: root
    destructive: true

    property var items: null

    objectName: "clearHistoryDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.NoAutoClose
    title: qsTr("Reset history?")
    text: qsTr("All history records will be cleared")
    standardButtons: Dialog.Yes | Dialog.No
    onAccepted: {
        if (items)
            items.history.clearHistory.setValue(1)
    }
}
