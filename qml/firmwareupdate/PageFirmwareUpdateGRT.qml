import qml

// The load disconnect switches its output off while it updates: the user is
// told so on every connection, not only over Bluetooth.
PageFirmwareUpdate {
    warningMessage: qsTr("Don't leave the app while update is in progress and stay close to the device.") + " "
                    + qsTr("The <b>load output will be disabled</b> for a short period of time during the update process.")
}
