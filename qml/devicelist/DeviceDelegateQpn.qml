import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The row of one installation of the signed-in portal account: picture or
// gateway icon, name, model and a status line, and a menu to mark it as a
// favourite. A tap opens the installation's gateway page, or the portal-only
// page of a cellular gateway. Fields are the list model's roles.
Rectangle {
    id: root

    // Fields of the installation record; `favorite` may be absent.
    property var idSite
    property string name: ""
    property string type: ""
    property var online
    property var alarm
    property var favoriteField

    property real delegateHeight: 72
    readonly property var _mqtt: MqttController
    property string bindPrefix: _mqtt && idSite !== undefined ? _mqtt.getInstalaltionPrefix(String(idSite)) : ""
    readonly property int productId: parseInt(type, 16)
    readonly property var product: DevicePages.details(isNaN(productId) ? -1 : productId)
    readonly property string pageUrl: DevicePages.pageUrl(product.page)
    readonly property bool qpnWebviewOnly: product.qpnWebviewOnly === true
    readonly property string qpnPageUrl: DevicePages.pageUrl(product.qpnPage)
    readonly property bool showIsFavorite: favoriteField !== undefined && favoriteField !== null
    readonly property int favorite: showIsFavorite ? Number(favoriteField) : 0
    readonly property string deviceState: isOffline() ? qsTr("Offline")
                                                      : (isAlarmState() ? qsTr("Alarm") : qsTr("Online"))
    readonly property var installationsImagesPaths: _mqtt ? _mqtt.installationsImagesPaths : ({})
    property alias remoteImageUrl: installationPicture.source
    readonly property alias remoteImageStatus: installationPicture.status

    function isAlarmState() {
        return !!alarm
    }

    function isOffline() {
        return !online
    }

    function checkRemoteImage() {
        var paths = installationsImagesPaths
        var entry = paths ? paths[String(idSite)] : undefined
        remoteImageUrl = entry ? String(entry).replace("_original", "_thumbnail") : ""
    }

    function openInstallation() {
        if (qpnWebviewOnly) {
            if (qpnPageUrl !== "")
                stackView.push(qpnPageUrl, {
                                   installationId: String(idSite),
                                   installationName: name,
                                   productId: productId
                               })
            return
        }
        var prefix = _mqtt ? _mqtt.getInstalaltionPrefix(String(idSite)) : ""
        if (prefix === "")
            return
        bindPrefix = prefix
        if (pageUrl !== "")
            stackView.push(pageUrl, { bindPrefix: prefix })
    }

    width: parent ? parent.width : 0
    height: delegateHeight
    color: VStyle.cardBackgroundColor

    onInstallationsImagesPathsChanged: checkRemoteImage()
    onBindPrefixChanged: checkRemoteImage()
    Component.onCompleted: checkRemoteImage()

    VButton {
        anchors.fill: parent
        flat: true
        topInset: 0
        bottomInset: 0
        Material.background: "transparent"
        onClicked: root.openInstallation()
    }

    RowLayout {
        width: parent.width
        height: root.delegateHeight + 16
        spacing: 0

        Item {
            Layout.preferredWidth: 48
            Layout.preferredHeight: 48
            Layout.leftMargin: 16
            Layout.topMargin: 16
            Layout.alignment: Qt.AlignTop | Qt.AlignLeft
            Image {
                anchors.fill: parent
                source: root.product.icon
                sourceSize: Qt.size(48, 48)
                fillMode: Image.PreserveAspectFit
                visible: !installationPicture.visible
            }
            Image {
                id: installationPicture
                anchors.fill: parent
                sourceSize: Qt.size(48, 48)
                fillMode: Image.PreserveAspectFit
                visible: status === Image.Ready
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.topMargin: 12
            Layout.alignment: Qt.AlignTop
            spacing: 0
            VLabel {
                Layout.fillWidth: true
                text: root.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 16
            }
            VLabel {
                Layout.fillWidth: true
                Layout.rightMargin: 32
                text: root.product.model
                textFormat: Text.PlainText
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                font.pixelSize: 14
                opacity: 0.54
            }
            RowLayout {
                readonly property color statusColor: root.isAlarmState() || root.isOffline() ? "#D36B6B" : "#6FAF73"
                Layout.fillWidth: true
                Layout.preferredHeight: 16
                IconFont {
                    size: 16
                    name: root.isAlarmState() ? "alarm_on" : (root.isOffline() ? "highlight_off" : "check_circle")
                    color: parent.statusColor
                }
                VLabel {
                    Layout.fillWidth: true
                    text: root.deviceState
                    font.pixelSize: 14
                    color: parent.statusColor
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }

        ToolButton {
            id: menuButton
            Layout.rightMargin: VStyle.isDesktop ? 4 : 0
            visible: root.showIsFavorite
            contentItem: IconFont {
                name: "more_vert"
                color: Material.color(Material.Grey)
            }
            // Made on first use: most rows never open it.
            property Menu favoriteMenu: null
            onClicked: {
                if (!favoriteMenu)
                    favoriteMenu = favoriteMenuComponent.createObject(menuButton)
                favoriteMenu.open()
            }
        }
    }

    Component {
        id: favoriteMenuComponent
        VMenu {
            y: parent ? parent.height : 0
            MenuItem {
                height: 48
                text: root.favorite === 1 ? qsTr("Remove from favorites") : qsTr("Add to favorites")
                onTriggered: root._mqtt.setInstalationIsFavorite(String(root.idSite), root.favorite !== 1)
            }
        }
    }

    Rectangle {
        width: parent.width
        height: 1
        anchors.bottom: parent.bottom
        color: VStyle.dividerLineColor
    }
}
