import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The card that identifies one device: picture, product, serial number,
// custom name and firmware. Reads the device page's `items`,
// `isDemoProduct` and `isOrlinChild` by name.
Pane {
    id: root

    property string bindPrefix: typeof service !== "undefined" ? service : ""
    default property alias content: column.data
    property ZUdiItem productId: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/ProductId")
    }
    readonly property var product: DevicePages.details(productId.valid ? productId.value : undefined)
    readonly property string productName: product.family === product.model
                                          ? String(product.model) : product.family + " " + product.model
    property bool showCustomName: true
    property bool showFirmwareVersion: true
    property bool showFirmawareUpdateOption: product.firmwareFileExtension !== undefined
                                             && product.firmwareFileExtension !== ""
    property string deviceIcon: product.icon || ""
    readonly property ZUdiItem customName: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/CustomName")
    }
    readonly property ZUdiItem firmwareVersion: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/FirmwareVersion")
    }
    readonly property ZUdiItem serialNumber: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Serial")
    }

    readonly property bool _demo: typeof isDemoProduct !== "undefined" && isDemoProduct === true

    function _hexId(v) {
        var s = Number(v).toString(16).toUpperCase()
        while (s.length < 4)
            s = "0" + s
        return "0x" + s
    }

    width: parent ? parent.width : 0
    height: column.implicitHeight
    padding: 0
    Material.background: VStyle.cardBackgroundColor
    Material.elevation: 2

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 6

        Image {
            objectName: "deviceImage"
            source: root.deviceIcon
            sourceSize.height: 96
            fillMode: Image.PreserveAspectFit
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 16
        }

        DelegateProductInfo {
            objectName: "productRow"
            name: qsTr("Product")
            description: root.productName + (root.productId.valid ? " (" + root._hexId(root.productId.value) + ")" : "")
        }

        DelegateProductInfo {
            objectName: "serialRow"
            name: qsTr("Serial number")
            description: root.serialNumber.valid ? root.serialNumber.text : "--"
            visible: root.serialNumber.valid
        }

        DelegateProductInfo {
            objectName: "customNameRow"
            name: qsTr("Custom name")
            description: root.customName.text
            visible: root.showCustomName && root.customName.valid
        }

        DelegateProductInfo {
            objectName: "firmwareRow"
            name: qsTr("Firmware version")
            description: root.firmwareVersion.text
            visible: root.showFirmwareVersion && !root._demo && root.firmwareVersion.valid
        }
    }
}
