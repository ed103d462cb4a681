import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// One Wi-Fi network of the charging station on one line: a saved network
// (Forget, Enable/Disable) or a scanned one (Add), marked when the station
// is connected to it. It writes nothing; the page that holds it edits the
// station's network settings on its signals.
Item {
    id: root

    property var model: []
    property var networkstatus: typeof items !== "undefined" && items && items.network
                                && items.network.status.valid ? items.network.status.value : undefined
    property bool isDisabled: false
    property bool showForgetButton: false
    property bool showSettingButton: false
    property bool showAddButton: false
    property real leftMargin: 0
    property real rightMargin: 0
    property real topMargin: 0
    property real bottomMargin: 0

    signal forgetClicked
    signal settingClicked
    signal addClicked
    signal clicked

    readonly property var _entry: Array.isArray(model) ? model : []
    readonly property var _status: Array.isArray(networkstatus) ? networkstatus : []
    // SSIDs come from the air: always plain text.
    readonly property string ssid: _entry.length > 1 && _entry[1] !== undefined && _entry[1] !== null
                                   ? String(_entry[1]) : ""
    readonly property bool isConnectedNetwork: _status.length > 5 && _status[4] === true
                                               && ssid === String(_status[5])
    readonly property bool secured: _entry.length < 5 || _entry[4] !== 0
    readonly property bool showSignal: showAddButton || isConnectedNetwork
    readonly property var strength: !showAddButton && isConnectedNetwork ? Math.abs(_status[6])
                                                                         : Math.abs(_entry[3])

    function getWifiIcon(strength) {
        if (strength > 90)
            return "qrc:/theme/ic_wifi_1.svg"
        if (strength > 80)
            return "qrc:/theme/ic_wifi_2.svg"
        if (strength > 70)
            return "qrc:/theme/ic_wifi_3.svg"
        if (strength > 67)
            return "qrc:/theme/ic_wifi_4.svg"
        return "qrc:/theme/ic_wifi_5.svg"
    }

    width: parent ? parent.width : 0
    height: topMargin + 22 + bottomMargin
    // Only the connected saved network takes presses; elsewhere they pass
    // to what lies below. The buttons above it take their own.
    MouseArea {
        id: pressArea
        objectName: "pressArea"
        anchors.fill: parent
        enabled: root.showForgetButton && root.isConnectedNetwork
        onClicked: root.clicked()

        Rectangle {
            objectName: "background"
            anchors.fill: parent
            color: pressArea.pressed ? "lightgray" : "transparent"
        }
    }

    RowLayout {
        x: 0
        y: root.topMargin
        width: root.width
        height: 22
        spacing: 0

        Item {
            Layout.preferredWidth: root.leftMargin
            Layout.fillHeight: true

            IconFont {
                id: star
                objectName: "star"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                name: "star"
                color: "green"
                size: 14
                visible: root.isConnectedNetwork
            }
        }

        VLabel {
            objectName: "nameLabel"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: root.ssid
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: root.isConnectedNetwork ? "#6FAF73" : root.isDisabled ? VStyle.disabledTextColor
                                                                         : VStyle.normalTextColor
        }

        Button {
            id: forgetAddButton
            objectName: "forgetAddButton"
            visible: root.showForgetButton || root.showAddButton
            text: root.showForgetButton ? qsTr("Forget") : qsTr("Add")
            Layout.preferredHeight: 22
            Layout.rightMargin: settingButton.visible ? 0 : 6
            flat: true
            font.pixelSize: 14
            topInset: 0
            bottomInset: 0
            leftInset: 0
            rightInset: 0
            topPadding: 0
            bottomPadding: 0
            background: Rectangle {
                radius: 4
                border.width: 1
                border.color: "darkgray"
                color: forgetAddButton.pressed ? VStyle.buttonSelectedBackgroundColor : VStyle.buttonBackgroundColor
            }
            onClicked: root.showForgetButton ? root.forgetClicked() : root.addClicked()
        }

        Button {
            id: settingButton
            objectName: "settingButton"
            visible: root.showSettingButton
            text: root.isDisabled ? qsTr("Enable") : qsTr("Disable")
            Layout.preferredHeight: 22
            flat: true
            font.pixelSize: 14
            topInset: 0
            bottomInset: 0
            leftInset: 0
            rightInset: 0
            topPadding: 0
            bottomPadding: 0
            background: Rectangle {
                radius: 4
                border.width: 1
                border.color: "darkgray"
                color: settingButton.pressed ? VStyle.buttonSelectedBackgroundColor : VStyle.buttonBackgroundColor
            }
            onClicked: root.settingClicked()
        }

        Image {
            objectName: "lockMark"
            source: "qrc:/theme/ic_lock.svg"
            sourceSize.height: 16
            Layout.preferredHeight: 16
            Layout.preferredWidth: 16
            Layout.rightMargin: signalIcon.visible ? 0 : root.rightMargin
            fillMode: Image.PreserveAspectFit
            opacity: root.secured ? 1 : 0
        }

        Image {
            id: signalIcon
            objectName: "signalIcon"
            visible: root.showSignal
            source: root.getWifiIcon(root.strength)
            sourceSize.height: 16
            Layout.preferredHeight: 16
            Layout.preferredWidth: 16
            Layout.rightMargin: root.rightMargin
            fillMode: Image.PreserveAspectFit
        }
    }

    Rectangle {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        width: parent.width - 16
        height: 1
        color: VStyle.dividerLineColor
    }
}
