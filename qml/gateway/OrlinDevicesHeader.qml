import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The head of a gateway's device list on a small screen: the installation's
// picture and name, its portal id and state, and the ways to the portal,
// the account and the console. A large screen has the overview card instead.
Rectangle {
    id: root

    // The gateway page.
    property var page: null
    readonly property var _items: page ? page.items : null
    readonly property bool _qpnIdKnown: _items !== null && _items.live_data.qpnId.valid

    height: VStyle.useLargeScreenLayout ? 0 : 118
    visible: !VStyle.useLargeScreenLayout
    color: VStyle.backgroundPrimaryColor

    Image {
        id: picture
        x: 16
        y: 16
        width: 48
        height: 48
        fillMode: Image.PreserveAspectFit
        source: root.page ? root.page.installationAvatar : ""
    }
    Image {
        anchors.fill: picture
        fillMode: Image.PreserveAspectFit
        visible: picture.status !== Image.Ready
        source: root.page && root.page.product.icon ? root.page.product.icon : ""
    }

    ColumnLayout {
        anchors.left: picture.right
        anchors.leftMargin: 16
        anchors.right: parent.right
        anchors.rightMargin: 36
        y: 12
        spacing: 0

        VLabel {
            objectName: "gatewayName"
            Layout.fillWidth: true
            font.pixelSize: 16
            elide: Text.ElideRight
            textFormat: Text.PlainText
            text: root.page && root.page.customNameItem.valid ? String(root.page.customNameItem.value) : ""
        }
        VLabel {
            objectName: "gatewayQpnId"
            Layout.fillWidth: true
            visible: root._qpnIdKnown
            font.pixelSize: 14
            opacity: 0.54
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            textFormat: Text.PlainText
            text: root._qpnIdKnown ? qsTr("QPN ID: ") + String(root._items.live_data.qpnId.value) : ""
        }
        VLabel {
            objectName: "gatewayState"
            Layout.fillWidth: true
            font.pixelSize: 14
            opacity: 0.54
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            textFormat: Text.PlainText
            text: !root.page ? "" : root.page.remoteConsoleIpValid ? root.page.remoteConsoleIp
                                                                   : root.page.isOnline ? qsTr("Online")
                                                                                        : qsTr("Offline")
        }
        RowLayout {
            Layout.topMargin: 4
            spacing: 16

            // The fill is drawn here: the label is in the title colour, which
            // needs it to be readable in the light theme.
            component HeaderButton: VButton {
                id: headerButton
                Layout.preferredHeight: 40
                leftPadding: 12
                rightPadding: 12
                Material.foreground: VStyle.titleTextColor
                background: Rectangle {
                    radius: 2
                    color: VStyle.buttonBackgroundColor
                    opacity: headerButton.enabled ? 1 : 0.5
                }
            }

            HeaderButton {
                objectName: "addToAccountButton"
                visible: root.page !== null && root.page.canCreateInstallation
                enabled: root.page !== null && !root.page.creatingInstallation
                topPadding: 2
                bottomPadding: 2
                text: root.page && root.page.creatingInstallation ? qsTr("Adding…") : qsTr("Add to my account")
                onClicked: root.page.openCreateInstallationDialog()
            }
            HeaderButton {
                objectName: "portalButton"
                visible: root.page !== null && !root.page.canCreateInstallation
                topPadding: 2
                bottomPadding: 2
                text: qsTr("QPN Portal")
                onClicked: root.page.openQpnSite()
            }
            HeaderButton {
                objectName: "remoteConsoleButton"
                enabled: root.page !== null && root.page.isOnline
                text: qsTr("Remote console")
                onClicked: root.page.openRemoteConsole()
            }
        }
    }

    ButtonFlat {
        objectName: "headerConsoleMenuButton"
        // The icon alone: a flat button otherwise says "Edit" under it.
        text: ""
        anchors.right: parent.right
        anchors.rightMargin: VStyle.isDesktop ? 4 : 0
        y: 8
        width: 40
        visible: root.page !== null && !root.page.isQpnDevice && root._items !== null
                 && root._items.guiv2Available && root._items.guiv1Available
        onClicked: menu.popup()
        IconFont {
            anchors.centerIn: parent
            name: "more_vert"
            color: "grey"
        }
    }

    OrlinConsoleMenu {
        id: menu
        page: root.page
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 2
        color: "black"
        opacity: 0.12
    }
}
