import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The application settings' header card: the partner profile with its
// networks and the way to leave it, the program's version with its update
// and the maker's networks. It sees nothing of the page: the back ends and
// the two links dialogs come in through its properties.
Item {
    id: aboutCard

    property var profile: ({})
    property var profileManager: null
    property var selfUpdateChecker: null
    property string appVersion: ""
    property var makerSocialMedia: ({})
    property CustomLinksDialog makerLinksDialog: null
    property CustomLinksDialog profileLinksDialog: null
    // Appended to the texts that follow a language change at once.
    property string translationEvent: ""

    property alias card: headerCard

    height: headerCard.height + 32

    Pane {
        id: headerCard
        objectName: "headerCard"
        x: 16
        y: 16
        width: parent.width - 32
        padding: 0
        topPadding: 16
        bottomPadding: 16
        Material.elevation: 2
        Material.background: VStyle.backgroundPrimaryColor

        ColumnLayout {
            width: parent.width
            spacing: 16

            RowLayout {
                objectName: "profileRow"
                visible: VStyle.validProfile
                spacing: 8
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24

                VLabel {
                    objectName: "profileName"
                    text: aboutCard.profile.name !== undefined ? String(aboutCard.profile.name) : ""
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    opacity: 0.9
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                }
                Item {
                    Layout.minimumWidth: 8
                }
                Column {
                    spacing: 0
                    Layout.preferredWidth: 68
                    Layout.alignment: Qt.AlignTop | Qt.AlignRight

                    Image {
                        objectName: "profileLogo"
                        visible: VStyle.logoPath !== ""
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 68
                        height: 68
                        source: VStyle.logoPath
                        sourceSize: Qt.size(68, 68)
                        fillMode: Image.PreserveAspectFit
                    }
                    ButtonFlat {
                        objectName: "leaveProfileButton"
                        visible: aboutCard.profile.canBeDisabled === true
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTr("Leave profile") + aboutCard.translationEvent
                        Material.foreground: VStyle.backgroundProfileContrastColor
                        onClicked: aboutCard.profileManager.setProfile(" ")
                    }
                }
            }

            NetworkRow {
                objectName: "profileNetworksRow"
                visible: VStyle.validProfile && Object.keys(aboutCard.profile.socialMedia || {}).length > 0
                map: aboutCard.profile.socialMedia
                linksDialog: aboutCard.profileLinksDialog
            }

            Rectangle {
                objectName: "profileDivider"
                visible: VStyle.validProfile
                color: "#F0F0F0"
                height: 1
                Layout.fillWidth: true
            }

            RowLayout {
                objectName: "applicationRow"
                spacing: 8
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24

                Column {
                    spacing: 2
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop

                    VLabel {
                        text: "TamseloConnect"
                        textFormat: Text.PlainText
                        font.pixelSize: 16
                        opacity: 0.9
                    }
                    VLabel {
                        id: versionLabel
                        objectName: "versionLabel"
                        text: aboutCard.appVersion
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        opacity: 0.6

                        VBadge {
                            objectName: "versionBadge"
                            anchors.right: undefined
                            anchors.left: parent.right
                            anchors.leftMargin: 4
                            visible: aboutCard.selfUpdateChecker !== null
                                     && String(aboutCard.selfUpdateChecker.newVersionAvailable) !== ""
                        }
                    }
                    VLabel {
                        objectName: "manualLink"
                        // As wide as its words: the link is the text.
                        width: Math.min(implicitWidth, parent.width)
                        text: qsTr("Visit TamseloConnect page")
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        opacity: 0.6
                        wrapMode: Text.Wrap

                        LinkArea {
                            Accessible.name: parent.text
                            onClicked: Utils.openWebAddress(Utils.manualLink)
                        }
                    }
                }
                Rectangle {
                    width: 68
                    height: 68
                    radius: 16
                    color: "#F0F0F0"
                    Layout.alignment: Qt.AlignTop

                    Image {
                        anchors.fill: parent
                        source: "qrc:/theme/logo_tamseloconnect.svg"
                        sourceSize: Qt.size(68, 68)
                        fillMode: Image.PreserveAspectFit
                    }
                }
            }

            RowLayout {
                objectName: "updateRow"
                visible: aboutCard.selfUpdateChecker !== null
                         && aboutCard.selfUpdateChecker.isThereANewVersion === true
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                Layout.topMargin: -16
                Layout.bottomMargin: -8

                VLabel {
                    text: qsTr("Version ")
                          + (aboutCard.selfUpdateChecker ? aboutCard.selfUpdateChecker.newVersionAvailable : "")
                          + qsTr(" available to update")
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    opacity: 0.6
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                }
                ButtonFlat {
                    objectName: "updateButton"
                    text: qsTr("Update")
                    enabled: parent.visible
                    Material.foreground: VStyle.backgroundProfileContrastColor
                    onClicked: aboutCard.selfUpdateChecker.downloadWindowsInstaller(
                                   aboutCard.selfUpdateChecker.newVersionAvailable)
                }
            }

            Column {
                spacing: 4
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24

                VLabel {
                    width: parent.width
                    text: qsTr("Copyright © 2026, all rights reserved")
                    textFormat: Text.PlainText
                    font.pixelSize: 15
                    opacity: 0.6
                    wrapMode: Text.Wrap
                }
                VLabel {
                    width: parent.width
                    text: Utils.makerName
                    textFormat: Text.PlainText
                    font.pixelSize: 15
                    opacity: 0.6
                    wrapMode: Text.Wrap
                }
            }

            NetworkRow {
                objectName: "makerNetworksRow"
                map: aboutCard.makerSocialMedia
                linksDialog: aboutCard.makerLinksDialog
            }
        }
    }

    component NetworkRow: Row {
        id: networkRow
        property var map: ({})
        property var linksDialog: null
        readonly property var keys: map ? Object.keys(map) : []

        spacing: 16
        Layout.leftMargin: 24

        Image {
            objectName: "globe"
            width: 32
            height: 32
            opacity: 0.8
            source: "qrc:/theme/social_media/internet." + (VStyle.isDark() ? "white.svg" : "black-box.svg")
            sourceSize: Qt.size(32, 32)
            fillMode: Image.PreserveAspectFit

            LinkArea {
                Accessible.name: networkRow.linksDialog ? networkRow.linksDialog.title : ""
                onClicked: networkRow.linksDialog.open()
            }
        }
        Repeater {
            model: networkRow.keys
            SocialMediaIcon {
                required property string modelData
                url: networkRow.map[modelData] ? String(networkRow.map[modelData]) : ""
                iconName: modelData + (VStyle.isDark() ? ".white.svg" : ".black.svg")
            }
        }
    }

    component SocialMediaIcon: Image {
        id: icon
        property string url: ""
        property string iconName: ""

        // A network without a picture keeps its slot and its link.
        readonly property string file: "qrc:/theme/social_media/" + iconName.toLowerCase()

        objectName: "socialMediaIcon"
        visible: url.trim() !== ""
        width: 32
        height: 32
        opacity: 0.8
        source: FileHandler.fileExists(file) ? file : ""
        sourceSize: Qt.size(32, 32)
        fillMode: Image.PreserveAspectFit

        LinkArea {
            Accessible.name: icon.url
            onClicked: Utils.openWebAddress(icon.url)
        }
    }
}
