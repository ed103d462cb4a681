import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The gateway at a glance, beside the device list on a large screen and in
// its place over Bluetooth: the info card with the console entry, and the
// way to the portal (or into the account first).
ColumnLayout {
    id: root

    // The gateway page whose state the card shows.
    property var page: null
    readonly property var _items: page ? page.items : null
    readonly property bool _newUi: _items !== null && _items.guiv2Available === true
    readonly property bool _classicUi: _items !== null && _items.guiv1Available === true
    readonly property bool _portalGateway: page !== null && page.isQpnDevice

    spacing: VStyle.useLargeScreenLayout ? 24 : 16

    CardDeviceInfo {
        id: card
        objectName: "overviewCard"
        Layout.topMargin: 16
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.alignment: Qt.AlignHCenter
        Layout.fillWidth: true
        Layout.maximumWidth: VStyle.useLargeScreenLayout ? root.width * 0.8 : root.width
        Material.elevation: 2
        bindPrefix: root.page ? root.page.bindPrefix : ""
        // Over Bluetooth the custom name has a row of its own, and the
        // gateway may hold none: the product names the gateway there.
        productName: {
            if (!root.page)
                return ""
            const custom = root.page.customNameItem.valid ? String(root.page.customNameItem.value) : ""
            return custom !== "" && !root.page.connectionTypeBluetooth
                    ? custom : DevicePages.productName(root.page.product)
        }
        showCustomName: root.page !== null && root.page.connectionTypeBluetooth
        showFirmwareVersion: root.page !== null && !root.page.isMqttEnabled && firmwareVersion.valid
        showFirmawareUpdateOption: false
        remoteImageUrl: root.page ? root.page.installationAvatar : ""
        deviceIcon: {
            const icon = root.page && root.page.product.icon ? String(root.page.product.icon) : ""
            return root.page && root.page.remoteConsoleVersion === 1 ? icon.replace("_gui_v2.", ".") : icon
        }

        DelegateProductInfo {
            objectName: "remoteConsoleRow"
            Layout.fillWidth: true
            name: qsTr("Remote console")
            description: !root.page || !root.page.isOnline ? qsTr("Offline")
                                                           : root._portalGateway ? qsTr("Internet")
                                                                                 : root.page.remoteConsoleIp
            visible: root._portalGateway ? root._newUi || root._classicUi
                                         : root.page !== null && root.page.remoteConsoleIpValid

            RowLayout {
                visible: (root.page !== null && root.page.isOnline && root._classicUi) || root._newUi
                ButtonFlat {
                    objectName: "openConsoleButton"
                    text: qsTr("OPEN")
                    Material.foreground: VStyle.linkColor
                    onClicked: root.page.openRemoteConsole()
                }
                ButtonFlat {
                    objectName: "consoleMenuButton"
                    // The icon alone: a flat button otherwise says "Edit" under it.
                    text: ""
                    Layout.preferredWidth: 26
                    visible: !root._portalGateway && root._newUi && root._classicUi
                    onClicked: menu.popup()
                    IconFont {
                        anchors.centerIn: parent
                        name: "more_vert"
                        size: 24
                        color: VStyle.linkColor
                    }
                }
            }
        }

        // The portal, or the account first.
        Item {
            Layout.fillWidth: true
            implicitHeight: 56
            VButton {
                objectName: "cardPortalButton"
                anchors.centerIn: parent
                Material.background: VStyle.buttonBackgroundColor
                Material.foreground: VStyle.titleTextColor
                enabled: !(root.page && root.page.canCreateInstallation && root.page.creatingInstallation)
                text: root.page && root.page.canCreateInstallation
                      ? (root.page.creatingInstallation ? qsTr("Adding…") : qsTr("Add to my account"))
                      : qsTr("QPN online portal")
                onClicked: {
                    if (root.page.canCreateInstallation)
                        root.page.openCreateInstallationDialog()
                    else
                        root.page.openQpnSite()
                }
            }
        }
    }

    OrlinConsoleMenu {
        id: menu
        page: root.page
    }
}
