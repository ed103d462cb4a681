import QtQuick
import QtQuick.Controls
import qml

// Opened for a device whose page this version of the program does not have
// yet: names the device and says so, and leaves like any page.
VPage {
    id: root

    // Appended to translated texts so they follow a change of language.
    readonly property string _tr: Translations.translationEvent
    readonly property string deviceName: customName.valid && String(customName.value) !== ""
                                         ? String(customName.value) : product.family
    readonly property var product: DevicePages.details(productId.valid ? productId.value : -1)

    title: deviceName

    ZUdiItem {
        id: productId
        bind: Utils.path(root.bindPrefix, "/ProductId")
    }
    ZUdiItem {
        id: customName
        bind: Utils.path(root.bindPrefix, "/CustomName")
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 64, 480)
        spacing: 16

        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            source: root.product.icon !== undefined ? root.product.icon : ""
            width: 96
            height: 96
            sourceSize: Qt.size(96, 96)
            fillMode: Image.PreserveAspectFit
        }
        VLabel {
            objectName: "deviceNameLabel"
            width: parent.width
            text: root.deviceName
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            font.pixelSize: 20
        }
        VLabel {
            width: parent.width
            text: root.product.model !== undefined ? root.product.model : ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            opacity: 0.54
        }
        VLabel {
            objectName: "notAvailableText"
            width: parent.width
            text: qsTr("The page of this product is not available in this version of TamseloConnect yet.")
                  + _tr
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
    }
}
