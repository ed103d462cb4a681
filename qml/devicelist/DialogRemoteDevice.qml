import QtQuick
import QtQuick.Controls
import qml

// Said when a remote gateway's child device is opened from the list.
VMessageDialog {
    objectName: "orlinChildDialog"
    standardButtons: Dialog.Ok
    title: qsTr("Remote device configuration")
    text: qsTr("This device cannot be remotely configured.")
}
