import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// Offers to switch a Bluetooth device's instant readout on. "Don't enable"
// with the box ticked keeps the offer away for this one device, also after
// a restart: the choice goes to the settings file at once.
VMessageDialog {
    id: root

    // The device page's data items and the window's settings, read by name
    // from the opener.
    readonly property var _items: typeof items !== "undefined" ? items : null
    readonly property var _settings: typeof settings !== "undefined" && settings ? settings
                                     : (appWindow ? appWindow.settings : null)
    readonly property string _serial: _items && _items.common && _items.common.serialNumber
                                      && _items.common.serialNumber.valid ? String(_items.common.serialNumber.value) : ""
    readonly property alias dontAskAgain: dontAskAgain

    title: qsTr("Instant readout")
    text: qsTr("Enable Bluetooth instant readout on this product to see the most relevant values immediately on the device list.")
    standardButtons: Dialog.NoButton
    preferredWidth: 360

    onRejected: {
        if (!dontAskAgain.checked || !_settings || _serial === "")
            return
        _settings.setValue("stopAnnounceBroadcastDataFeat/" + _serial, true)
        _settings.sync()
    }

    Image {
        objectName: "exampleImage"
        source: "qrc:/theme/image_broadcast_example.png"
        Layout.preferredWidth: Math.min(270, 0.9 * root.width)
        Layout.preferredHeight: sourceSize.width > 0 ? Layout.preferredWidth * sourceSize.height / sourceSize.width : 0
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 8
        Layout.bottomMargin: 8
        fillMode: Image.PreserveAspectFit
    }

    VLabel {
        Layout.fillWidth: true
        wrapMode: Text.WordWrap
        textFormat: Text.StyledText
        text: qsTr("The instant readout data is encrypted and only phones that connect to this product from now on will show it.<br><br>If you don't want to enable this feature now, you can do it later in the product info page.")
    }

    CheckBox {
        id: dontAskAgain
        objectName: "dontAskAgain"
        Layout.fillWidth: true
        text: qsTr("Do not ask again for this product")
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight
        Material.background: "transparent"

        ButtonFlat {
            objectName: "notNowButton"
            text: qsTr("Don't enable")
            padding: 16
            Material.background: VStyle.dialogButtonBackgroundColor
            Material.foreground: VStyle.dialogButtonTextColor
            onClicked: root.reject()
        }
        ButtonFlat {
            objectName: "enableButton"
            text: qsTr("Enable now")
            padding: 16
            Material.background: VStyle.dialogButtonBackgroundColor
            Material.foreground: VStyle.dialogButtonTextColor
            onClicked: {
                if (root._items && root._items.ble_advertisement)
                    root._items.ble_advertisement.bleAdvertisementMode.setValue(1)
                root.accept()
            }
        }
    }
}
