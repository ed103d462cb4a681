import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The PIN of a scanned QR code, to copy, and the button that starts the
// connection. It stays over the device page until that page reports the
// connection made or failed; every way of closing ends the quick connect.
VMessageDialog {
    id: dialog

    // Set by the creator: the PIN as it was when the quick connect began.
    property string pin: ""
    property bool online: true
    property bool bluetoothOnline: true
    readonly property bool isConnectable: online && bluetoothOnline

    signal deviceConnect()

    standardButtons: Dialog.NoButton
    text: ""
    closePolicy: Popup.NoAutoClose
    y: 10
    background: Rectangle { color: "white"; radius: 2 }

    onClosed: Qt.callLater(function() {
        QuickConnectFromQR.resetUrl()
        dialog.destroy()
    })

    Connections {
        target: QuickConnectFromQR
        function onErrorConnectingToDevice() {
            console.warn("Disconnected received signal ErrorConnectingToDevice")
            dialog.close()
        }
        function onConnectedToDevice() {
            console.warn("Disconnected received signal ConnectedToDevice")
            dialog.close()
        }
    }

    Timer {
        id: tooltipTimer
        interval: 2000
        onTriggered: pinText.ToolTip.visible = false
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                text: qsTr("QR Pin Code")
                color: "black"
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
            }
            CloseCross {
                objectName: "closeButton"
                onClicked: dialog.close()
            }
        }

        MouseArea {
            objectName: "pinLine"
            Layout.fillWidth: true
            Layout.preferredHeight: pinText.implicitHeight
            onClicked: {
                PlatformHelper.copyText(dialog.pin)
                pinText.ToolTip.visible = true
                tooltipTimer.restart()
            }
            Row {
                anchors.centerIn: parent
                spacing: 8
                Label {
                    id: pinText
                    objectName: "pinText"
                    text: dialog.pin
                    textFormat: Text.PlainText
                    color: "black"
                    font.bold: true
                    font.pointSize: 25
                    ToolTip.text: qsTr("PIN copied to clipboard")
                }
                IconFont {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "content_copy"
                    color: pinText.color
                }
            }
        }

        Label {
            Layout.fillWidth: true
            text: qsTr("Note: this is the PIN from the QR code. The default PIN is ") + Utils.defaultBlePin
                  + qsTr(". If the PIN was changed after purchase, this code might be incorrect.")
            color: "black"
            wrapMode: Text.WordWrap
        }

        VButton {
            id: connectButton
            objectName: "connectButton"
            Layout.fillWidth: true
            text: qsTr("Enter Pin")
            enabled: dialog.isConnectable
            Material.background: VStyle.primaryColor
            Material.foreground: "#ffffff"
            onClicked: {
                enabled = false
                dialog.deviceConnect()
            }
        }
    }
}
