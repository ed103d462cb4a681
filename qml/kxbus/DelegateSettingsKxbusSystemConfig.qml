import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// One unit of a bus system in the system settings list: product, fetch
// state, flashing LEDs and its menu (flash LEDs, copy its settings to every
// other unit). A tap opens the unit's own settings page.
Rectangle {
    id: root

    property string bindPrefix: ""
    property var items: null
    property bool requirePassword: false
    property var stackView: null
    // No unit's id until the list sets it, so that a row being made never
    // reads unit 0's settings as its own.
    property int shortId: -1
    property var product: null
    property bool onePhase: true
    property bool countFetchedAtOnce: false
    readonly property bool resetRequired: resetRequiredItem.valid && (resetRequiredItem.value === true
                                                                      || Number(resetRequiredItem.value) === 1)
    readonly property bool lastSettingFetched: countFetchedAtOnce || efficiencyItem.valid
    readonly property bool flashing: flashLedsItem.valid && Number(flashLedsItem.value) === 1
    readonly property alias menu: menu

    signal fetched
    signal resetRequiredReported(int shortId, bool required)

    function _p(path) {
        return Utils.path(bindPrefix, "/Devices/" + shortId + path)
    }

    function copyToAll() {
        var ids = Utils.getKxBusAvailableDevices(shortIdsItem.valid ? shortIdsItem.value : undefined)
        var destinations = []
        for (var i = 0; i < ids.length; ++i) {
            if (ids[i] !== shortId)
                destinations.push(Utils.path(bindPrefix, "/Devices/" + ids[i] + "/Settings"))
        }
        SettingsManager.copySettings(bindPrefix, Utils.path(bindPrefix, "/Devices/" + shortId + "/Settings"),
                                     destinations)
    }

    function openUnit() {
        if (!stackView)
            return
        var page = stackView.push(unitPage, {
                                      "bindPrefix": root.bindPrefix,
                                      "items": root.items,
                                      "deviceId": root.shortId,
                                      "requirePassword": false,
                                      "stackView": root.stackView
                                  })
        if (page)
            page.requirePasswordChanged.connect(function () {
                root.requirePassword = page.requirePassword
            })
    }

    width: parent ? parent.width : 0
    height: 80
    color: VStyle.backgroundPrimaryColor
    enabled: lastSettingFetched

    onLastSettingFetchedChanged: {
        if (lastSettingFetched)
            fetched()
    }
    onResetRequiredChanged: resetRequiredReported(shortId, resetRequired)
    Component.onCompleted: {
        if (lastSettingFetched)
            fetched()
        resetRequiredReported(shortId, resetRequired)
    }

    ZUdiItem { id: shortIdsItem; bind: Utils.path(root.bindPrefix, "/ShortIds") }
    ZUdiItem { id: efficiencyItem; bind: root._p("/Settings/ChargeEfficiency") }
    ZUdiItem { id: flashLedsItem; bind: root._p("/Settings/FlashLeds") }
    ZUdiItem { id: resetRequiredItem; bind: root._p("/Settings/ResetRequired") }

    Rectangle {
        width: parent.width
        height: 1
        color: "black"
        opacity: 0.12
        visible: root.shortId <= 2
    }

    MouseArea {
        objectName: "openArea"
        anchors.fill: parent
        onClicked: root.openUnit()
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        spacing: 12

        Image {
            Layout.preferredWidth: 48
            Layout.preferredHeight: 48
            sourceSize.width: 48
            sourceSize.height: 48
            fillMode: Image.PreserveAspectFit
            source: root.product && root.product.icon ? root.product.icon : ""
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            VLabel {
                Layout.fillWidth: true
                font.pixelSize: 16
                elide: Text.ElideRight
                text: root.lastSettingFetched && root.product ? String(root.product.family) : qsTr("Fetching settings")
            }
            VLabel {
                objectName: "modelLabel"
                Layout.fillWidth: true
                visible: root.lastSettingFetched
                font.pixelSize: 14
                opacity: 0.54
                wrapMode: Text.WordWrap
                text: root.product ? String(root.product.model) : ""
            }
            SweepingProgressBar {
                objectName: "fetchProgress"
                Layout.fillWidth: true
                visible: !root.lastSettingFetched
            }
        }
        Image {
            id: led
            objectName: "ledIcon"
            property bool lit: false
            Layout.preferredWidth: 24
            sourceSize.width: 24
            fillMode: Image.PreserveAspectFit
            visible: root.flashing
            source: !visible ? "" : lit ? "qrc:/theme/ic_led_on.svg" : "qrc:/theme/ic_led_off.svg"
            Timer {
                interval: 750
                repeat: true
                running: led.visible
                onRunningChanged: led.lit = false
                onTriggered: led.lit = !led.lit
            }
        }
        ToolButton {
            objectName: "menuButton"
            Layout.rightMargin: VStyle.isDesktop ? 8 : 0
            contentItem: IconFont {
                anchors.centerIn: parent
                name: "more_vert"
                color: "grey"
            }
            onClicked: menu.open()

            VMenu {
                id: menu
                objectName: "unitMenu"
                MenuItem {
                    objectName: "flashItem"
                    text: root.flashing ? qsTr("Stop flashing LEDs") : qsTr("Flash LEDs")
                    onTriggered: flashLedsItem.setValue(root.flashing ? 0 : 1)
                }
                MenuItem {
                    objectName: "copyItem"
                    text: qsTr("Copy settings to all")
                    onTriggered: root.copyToAll()
                }
            }
        }
    }

    Rectangle {
        objectName: "roleBadge"
        visible: root.onePhase
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 8
        anchors.rightMargin: 8
        height: badgeLabel.implicitHeight + 4
        width: badgeLabel.implicitWidth + 12
        radius: height / 4
        color: "#2F4F4F"
        VLabel {
            id: badgeLabel
            objectName: "roleText"
            anchors.centerIn: parent
            font.pixelSize: 12
            color: VStyle.titleTextColor
            text: root.shortId === 0 ? qsTr("Master") : qsTr("Slave %1").arg(Math.floor(root.shortId / 3))
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: "black"
        opacity: 0.12
    }

    Component {
        id: unitPage
        PageSettingsKxBus {}
    }
}
