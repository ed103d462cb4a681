import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// Asked before a network page is used through an NQ gateway: OK only once
// the user has ticked that the link may drop; Cancel leaves the page.
VMessageDialog {
    id: root

    property var stackView: null

    title: qsTr("Connection can be lost")
    textFormat: Text.RichText
    text: qsTr("You're connected to the EVCS throught a NQ device.") + "<br><br>"
          + qsTr("Any change in these communication settings may result ") + qsTr("in loss of connection with the EVCS.")
    standardButtons: Dialog.Ok | Dialog.Cancel
    onAboutToShow: {
        awareBox.checked = false
        enableOkButton(Qt.binding(function () {
            return awareBox.checked
        }))
    }
    onRejected: {
        if (stackView)
            stackView.safePop()
    }

    CheckBox {
        id: awareBox
        objectName: "awareBox"
        text: qsTr("I'm aware about losing the connection")
        font.pixelSize: 14
        Layout.fillWidth: true
    }
}
