import QtQuick
import QtQuick.Controls
import qml

// What a device page tells the user about its link: the Bluetooth PIN
// request, and why a connection could not be made or was lost. Each dialog
// is made when it is needed, on the page, and opened by the page's link
// once the page is on show; those that end the visit ask the page to go
// back to the device list.
Item {
    id: dialogs

    // Set by the device page.
    property Item page: null

    signal pinRejected()
    signal leaveRequested()

    function makePinRequest() {
        return blePinDialogComponent.createObject(page)
    }

    function makeConnectionLost() {
        return unconnectableModbusUdpDialogComponent.createObject(page)
    }

    function makeBluetoothBusy() {
        return unconnectableDialogComponent.createObject(page)
    }

    function makeUnableToConnect() {
        return removeBondingComponent.createObject(page)
    }

    Component {
        id: blePinDialogComponent
        DialogBlePinRequest {
            onRejected: dialogs.pinRejected()
        }
    }

    Component {
        id: unconnectableModbusUdpDialogComponent
        VMessageDialog {
            objectName: "connectionLostDialog"
            title: qsTr("Connection lost")
            standardButtons: Dialog.Ok
            text: qsTr("The network connection with the product is lost.<br><br>Make sure you are connected to the same network than the product.<br><br>Also check:<ul style=\"margin:12px; margin-left: -18px;\"><li>The ethernet cable is connected and tight in the product</li><li>The network connection, e.g., Wi-Fi on your phone</li><li>The configuration of your router</li></ul>")
            onAccepted: dialogs.leaveRequested()
            onClosed: destroy()
        }
    }

    Component {
        id: unconnectableDialogComponent
        VMessageDialog {
            objectName: "bluetoothBusyDialog"
            title: qsTr("Cannot connect, Bluetooth is busy")
            standardButtons: Dialog.Ok
            text: qsTr("It appears that this product is already connected to another phone. Only a single simultaneous connection is possible.")
                  + (VStyle.isAndroid ? qsTr("<br><br>If you are sure that there is no other phone connected, try to toggle Airplane mode on and off or reboot this phone. <a href='android_airplane_mode'>Watch this video to know how to toggle the Airplane mode.</a>") : "")
                  + qsTr("<br><br><a href='%1'>Visit the manual for more specific advice.</a>").arg(Utils.troubleshootingLink)
            function linkActivatedAction(link) {
                if (link !== "android_airplane_mode")
                    Utils.openLinkInBrowser(link)
            }
            onAccepted: dialogs.leaveRequested()
            onClosed: destroy()
        }
    }

    Component {
        id: removeBondingComponent
        DialogUnableToConnect {
            objectName: "unableToConnectDialog"
            onRejected: dialogs.leaveRequested()
        }
    }
}
