import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml

// Why a device behind a gateway may be missing from the gateway's list. Two
// reasons depend on what the portal session says of this gateway; the
// answers carry no notification, so they are taken when the page is built.
VPage {
    id: root

    // Appended to translated texts so they follow a change of language.
    readonly property string _tr: Translations.translationEvent
    readonly property bool mqttEnabled: MqttController.isMqttEnabled(bindPrefix)
    readonly property bool isAdmin: MqttController.isAdmin(bindPrefix)

    title: qsTr("I don't see my product") + _tr
    background: Rectangle { color: VStyle.backgroundPrimaryColor }

    ScrollView {
        id: scroll
        anchors.fill: parent
        clip: true
        contentWidth: root.width
        contentHeight: headerColumn.height + reasonsColumn.height + buttonArea.height + 32 + 16 + 16 + 32

        Column {
            id: headerColumn
            y: 16
            width: root.width * 0.9
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            VLabel {
                width: parent.width
                text: qsTr("List of possible reasons")
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            }
        }

        Column {
            id: reasonsColumn
            objectName: "reasonsColumn"
            anchors.top: headerColumn.bottom
            anchors.topMargin: 16
            anchors.horizontalCenter: parent.horizontalCenter
            width: root.width * 0.9
            spacing: 14
            leftPadding: 10
            rightPadding: 10

            ItemTroubleshooting {
                width: reasonsColumn.width - 20
                visible: !root.mqttEnabled
                icon: "import_export"
                title: qsTr("QPN two-way communication is not enabled")
                description: qsTr("QPN two-way communication is required for remote monitoring and it is not enabled in your NQ device.")
                             + "<br>" + qsTr("Go to Settings -> QPN online portal and check the 'QPN two-way communication' setting.")
            }
            ItemTroubleshooting {
                width: reasonsColumn.width - 20
                visible: !root.isAdmin
                icon: "verified_user"
                title: qsTr("Full control access is required")
                description: qsTr("You don't have full control access to this installation.")
                             + "<br>" + qsTr("Only users with full control access to the installation can see and interact with attached devices.")
            }
            ItemTroubleshooting {
                width: reasonsColumn.width - 20
                icon: "usb"
                title: qsTr("Communication cables")
                description: qsTr("Check that all the cables are properly connected, at both ends. ")
            }
            ItemTroubleshooting {
                width: reasonsColumn.width - 20
                icon: "system_update_alt"
                title: qsTr("NQ device firmware version")
                description: qsTr("Check that the NQ device is running at least firmware v2.40. For KX.Can products, v2.90 or higher is required.")
            }
            ItemTroubleshooting {
                width: reasonsColumn.width - 20
                icon: "help_outline"
                title: qsTr("Still having problems?")
                description: "<a href='" + Utils.troubleshootingLink + "'>"
                             + qsTr("Visit the manual for more specific advice.") + "</a>"
            }
        }

        Item {
            id: buttonArea
            anchors.top: reasonsColumn.bottom
            anchors.topMargin: 32
            anchors.horizontalCenter: parent.horizontalCenter
            width: root.width * 0.9
            height: closeButton.height + 64

            VButton {
                id: closeButton
                objectName: "closeButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("Back to the device list")
                font.capitalization: Font.MixedCase
                padding: 10
                Material.background: VStyle.buttonBackgroundColor
                Material.foreground: VStyle.titleTextColor
                onClicked: stackView.safePop()
            }
        }
    }
}
