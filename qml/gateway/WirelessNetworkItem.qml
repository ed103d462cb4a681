import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// One Wi-Fi network of a gateway: saved mark, name, one Disconnect or Forget
// button, an optional settings button, lock and signal strength. It only
// reports what the user did; the page writes to the gateway.
Item {
    id: root

    property var model
    property real leftMargin: 0
    property real rightMargin: 0
    property real topMargin: 0
    property real bottomMargin: 0
    property bool showDisconnectButton: false
    property bool showSettingButton: false
    property bool showForgetButton: true

    readonly property bool _favorite: model !== undefined && model !== null && model.favorite === true
    // Icons drawn in black by default stay visible on the dark background.
    readonly property color _iconColor: VStyle.isDark() ? VStyle.normalTextColor : "black"

    signal clicked
    signal disconnectClicked
    signal forgetClicked
    signal settingClicked

    function getWifiIcon(record) {
        const strength = record ? Number(record.strength) : -1
        if (strength > 80)
            return "qrc:/theme/ic_wifi_5.svg"
        if (strength > 55)
            return "qrc:/theme/ic_wifi_4.svg"
        if (strength > 30)
            return "qrc:/theme/ic_wifi_3.svg"
        if (strength > 5)
            return "qrc:/theme/ic_wifi_2.svg"
        return "qrc:/theme/ic_wifi_1.svg"
    }

    // Each record shown may trigger the button's action once.
    onModelChanged: actionButton.enabled = true

    width: parent ? parent.width : 0
    implicitHeight: topMargin + controls.implicitHeight + bottomMargin
    height: implicitHeight

    Rectangle {
        anchors.fill: parent
        color: rowArea.pressed ? "lightgray" : "transparent"
    }

    MouseArea {
        id: rowArea
        objectName: "rowArea"
        anchors.fill: parent
        enabled: !root.showDisconnectButton
        onClicked: root.clicked()
    }

    RowLayout {
        id: controls
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: root.topMargin
        spacing: 6

        Item {
            implicitWidth: 14
            implicitHeight: 14
            Layout.leftMargin: root.leftMargin - 14

            IconFont {
                objectName: "favoriteMark"
                anchors.centerIn: parent
                name: "check"
                size: 14
                visible: root._favorite
                color: root.showDisconnectButton ? "green" : root._iconColor
            }
        }

        VLabel {
            objectName: "nameLabel"
            text: root.model && root.model.apName !== undefined ? String(root.model.apName) : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            Layout.fillWidth: true
            Layout.preferredHeight: 22
        }

        Button {
            id: actionButton
            objectName: "actionButton"
            visible: root.showDisconnectButton || (root.showForgetButton && root._favorite)
            text: root.showDisconnectButton ? qsTr("Disconnect") : qsTr("Forget")
            flat: true
            font.pixelSize: 14
            topInset: 0
            bottomInset: 0
            leftInset: 0
            rightInset: 0
            topPadding: 0
            bottomPadding: 0
            Layout.preferredHeight: 22
            Layout.rightMargin: root.showSettingButton ? 0 : 6
            // Readable on either theme's background.
            Material.foreground: VStyle.normalTextColor
            background: Rectangle {
                radius: 4
                border.width: 1
                border.color: "darkgray"
                color: actionButton.pressed ? "lightgray" : "transparent"
            }
            onClicked: {
                if (root.showDisconnectButton)
                    root.disconnectClicked()
                else
                    root.forgetClicked()
                enabled = false
            }
        }

        ToolButton {
            objectName: "settingButton"
            visible: root.showSettingButton
            topInset: 2
            bottomInset: 2
            leftInset: 2
            rightInset: 2
            Layout.preferredWidth: 22
            Layout.preferredHeight: 22
            contentItem: IconFont {
                name: "settings"
                size: 22
                color: root._iconColor
            }
            onClicked: root.settingClicked()
        }

        Image {
            objectName: "lockIcon"
            source: "qrc:/theme/ic_lock.svg"
            sourceSize.height: 16
            Layout.preferredHeight: 16
            Layout.preferredWidth: 16
            fillMode: Image.PreserveAspectFit
            opacity: root.model && root.model.hasSecurity === true ? 1 : 0
        }

        Image {
            objectName: "wifiIcon"
            source: root.getWifiIcon(root.model)
            sourceSize.height: 16
            Layout.preferredHeight: 16
            Layout.preferredWidth: 16
            Layout.rightMargin: root.rightMargin
            fillMode: Image.PreserveAspectFit
        }
    }

    Rectangle {
        x: 16
        width: parent.width - 16
        height: 1
        anchors.bottom: parent.bottom
        color: VStyle.dividerLineColor
    }
}
