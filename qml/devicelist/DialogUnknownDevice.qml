import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// Said when a device row of a product this version does not know is tapped,
// with what support asks for, as the row read it when tapped.
VMessageDialog {
    // The row (a DeviceDelegate) that was tapped.
    property Item row: null

    objectName: "unknownDeviceDialog"
    standardButtons: Dialog.Ok
    preferredWidth: 360
    bottomPadding: 0
    title: qsTr("Unknown device")
    text: qsTr("The product you are trying to connect to is not known by this version of TamseloConnect.<br><br>Check if you have the latest version of TC. If you already have it, contact your dealer for support, providing the next info and the serial number of your product, which can be found on a sticker attached to the product.")

    ColumnLayout {
        Layout.fillWidth: true
        Layout.topMargin: 16
        spacing: 8

        DoubleColumnTextRow {
            title: qsTr("App version")
            value: AppVersion
        }
        DoubleColumnTextRow {
            objectName: "productIdRow"
            title: qsTr("Product ID")
            value: row ? row.snapshootProductId : ""
            visible: value !== ""
        }
        DoubleColumnTextRow {
            title: qsTr("Product model")
            value: row ? row.snapshootProductModel : ""
            visible: value !== ""
        }
        DoubleColumnTextRow {
            objectName: "customNameRow"
            title: qsTr("Custom name")
            value: row ? row.snapshootCustomName : ""
            visible: value !== ""
        }
        OpenLinkButton {
            Layout.topMargin: 8
            text: qsTr("Go to Tamselo Energy support page")
            link: "https://" + Utils.shortLinkHost + "/support"
        }
        OpenLinkButton {
            text: qsTr("Check TamseloConnect releases")
            link: "https://" + Utils.shortLinkHost + "/live/tamseloconnect:beta"
        }
    }

    component DoubleColumnTextRow: RowLayout {
        property alias title: titleLabel.text
        property alias value: valueLabel.text
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        spacing: 16
        VLabel {
            id: titleLabel
            Layout.preferredWidth: 110
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
        }
        VLabel {
            id: valueLabel
            objectName: "value"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            font.bold: true
            horizontalAlignment: Text.AlignRight
        }
    }

    component OpenLinkButton: VButton {
        property string link: ""
        Layout.fillWidth: true
        leftPadding: 12
        rightPadding: 12
        Material.background: VStyle.buttonBackgroundColor
        Material.foreground: VStyle.titleTextColor
        onClicked: Utils.openLinkInBrowser(link)
    }
}
