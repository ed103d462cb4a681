import QtQuick
import QtQuick.Controls
import qml

// Said when a remote gateway's child device is opened from the list.
// Its texts keep the row's translation context, where they were made.
VMessageDialog {
    objectName: "orlinChildDialog"
    standardButtons: Dialog.Ok
    title: qsTranslate("DeviceDelegate", "Remote device configuration")
    text: qsTranslate("DeviceDelegate", "This device cannot be remotely configured.")
}
