import QtQuick
import QtQuick.Controls
import qml

// The warning before a Strevin is opened over Bluetooth on Android.
VMessageDialog {
    id: strevinWarning

    // The row (a DeviceDelegate) that was tapped.
    property Item row: null

    objectName: "strevinWarning"
    standardButtons: Dialog.Ok
    title: qsTr("Warning")
    text: qsTr("Please note that the Bluetooth connection to the Strevin doesn't work on all Android phones yet. If you have problems, try a different Android phone, or an iPhone or iPad, since all iOS devices have been tested to work properly. <br><br>The Strevin Bluetooth connection gives access to diagnostic information, useful in case the Strevin does not connect to QPN. Note that the Bluetooth connection offers no settings configuration, and also no firmware updates. It is only used to diagnose a connection issue.")
    CheckBox {
        id: dontShowAgain
        text: qsTr("Do not show again")
    }
    onAccepted: {
        if (dontShowAgain.checked)
            settings.stopShowingStrevinAndroidWarning = true
        if (row)
            pushPage([row.pageUrl, { bindPrefix: row.bindPrefix }])
        strevinWarning.destroy()
    }
}
