import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The product of a scanned QR code: what it is, a way to connect while the
// device is found and reachable over Bluetooth, and its support page. Closing
// it without connecting cancels the quick connect; it destroys itself after
// closing.
VMessageDialog {
    id: dialog

    // Set by the creator.
    property int productId: -1
    property string partNumber: ""
    property string serialNumber: ""
    readonly property var product: DevicePages.details(productId)
    property bool online: true
    property bool bluetoothOnline: true
    readonly property bool isConnectable: online && bluetoothOnline
    property bool _dialogConnecting: false

    signal deviceConnect()
    signal deviceInfo()

    standardButtons: Dialog.NoButton
    text: ""
    closePolicy: Popup.NoAutoClose
    background: Rectangle {
        color: "white"
        radius: 2
        Rectangle {
            width: parent.width
            // Read to follow the layout; the mapping itself notifies nothing.
            height: {
                separator.y
                dialog.height
                return separator.mapToItem(dialog.background, 0, separator.height).y
            }
            color: "#f3f3f3"
            radius: 2
        }
    }

    onDeviceConnect: _dialogConnecting = true
    onDeviceInfo: {
        var link = Utils.productSupportLink(partNumber, serialNumber)
        if (link !== "")
            Utils.openLinkInBrowser(link)
        else
            console.warn("[QCFQR] No support link: the code's part or serial number is not a product identifier")
        QuickConnectFromQR.resetUrl()
    }
    onClosed: {
        Qt.callLater(dialog.destroy)
        if (!_dialogConnecting)
            QuickConnectFromQR.resetUrl()
        _dialogConnecting = false
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                text: qsTr("Scanned product QR Code:")
                color: "black"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
            CloseCross {
                objectName: "closeButton"
                onClicked: dialog.close()
            }
        }

        Image {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: dialog.contentContainerWidth * 0.3
            Layout.preferredHeight: Layout.preferredWidth
            source: dialog.product.icon
            fillMode: Image.PreserveAspectFit
        }

        Label {
            Layout.fillWidth: true
            text: dialog.product.family
            textFormat: Text.PlainText
            color: "black"
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }

        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                text: qsTr("Model") + ":\n" + dialog.product.model
                textFormat: Text.PlainText
                color: VStyle.descriptionTextColor
                font.bold: true
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            }
            Label {
                objectName: "serialLabel"
                Layout.fillWidth: true
                text: qsTr("Serial") + ":\n" + dialog.serialNumber
                textFormat: Text.PlainText
                color: VStyle.descriptionTextColor
                font.bold: true
                horizontalAlignment: Text.AlignRight
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            }
        }

        Rectangle {
            id: separator
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: "#f3f3f3"
        }

        ActionArea {
            objectName: "connectAction"
            enabled: dialog.isConnectable
            caption: qsTr("Connect to product")
            captionColor: dialog.isConnectable ? "#2196F3" : "gray"
            description: qsTr("Access the device for configuration, controls and monitoring")
            warning: !dialog.online || !dialog.bluetoothOnline ? qsTr("Device is offline or not in range") : ""
            onClicked: {
                dialog.deviceConnect()
                dialog.close()
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: "#f3f3f3"
        }

        ActionArea {
            objectName: "supportAction"
            caption: qsTr("Go to product support")
            captionColor: "#2196F3"
            description: qsTr("For support, datasheets, repairs and to find the original dealer, please check the product support page")
            onClicked: {
                dialog.deviceInfo()
                dialog.close()
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: "#f3f3f3"
        }
    }

    component ActionArea: MouseArea {
        id: area
        property string caption
        property color captionColor
        property string description
        property string warning: ""
        Layout.fillWidth: true
        Layout.preferredHeight: areaColumn.implicitHeight
        Column {
            id: areaColumn
            width: parent.width
            Label {
                text: area.caption + " \u2192"
                color: area.captionColor
                font.pointSize: 12
            }
            Label {
                width: parent.width
                text: area.description
                color: "black"
                wrapMode: Text.WordWrap
            }
            Label {
                objectName: "warningLabel"
                width: parent.width
                text: area.warning
                visible: area.warning !== ""
                color: VStyle.errorTextColor
                wrapMode: Text.WordWrap
            }
        }
    }
}
