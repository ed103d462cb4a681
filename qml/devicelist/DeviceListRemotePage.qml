import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The device list's "Remote" tab: the installations of the signed-in portal
// account, filtered by the search text and the chosen tags, or the way to
// sign in.
Item {
    id: remotePage

    // Set by the device list.
    property var mqtt: null
    property bool signedIn: false
    property real rowHeight: 72
    property string searchText: ""

    signal seeYourYear()

    readonly property alias tagsFilter: tagsFilter
    readonly property real listHeight: qpnDevicesListView.contentHeight
                                       + qpnDevicesListView.anchors.topMargin + 1

    Rectangle {
        id: tagsFilter
        objectName: "tagsFilter"
        property var selectedTags: []
        function toggle() {
            if (state === "expanded") {
                state = "contracted"
            } else {
                tagsRepeater.model = remotePage.mqtt ? remotePage.mqtt.tags : []
                state = "expanded"
            }
        }
        function isTagSelected(tag) {
            return selectedTags.indexOf(tag) !== -1
        }
        width: parent.width
        anchors.horizontalCenter: parent.horizontalCenter
        color: VStyle.backgroundSecondaryColor
        opacity: 0.87
        clip: true
        state: "contracted"
        states: [
            State {
                name: "contracted"
                PropertyChanges { target: tagsFilter; height: -1 }
            },
            State {
                name: "expanded"
                PropertyChanges { target: tagsFilter; height: remotePage.signedIn ? tagsFlow.height : -1 }
            }
        ]
        Behavior on height {
            NumberAnimation { duration: 250 }
        }
        Flow {
            id: tagsFlow
            width: parent.width
            anchors.bottom: parent.bottom
            spacing: 18
            padding: 16
            Repeater {
                id: tagsRepeater
                delegate: Item {
                    required property string modelData
                    readonly property bool selected: tagsFilter.isTagSelected(modelData)
                    width: tagLabel.width + 12
                    height: tagLabel.height + 12
                    Rectangle {
                        anchors.fill: parent
                        radius: 2
                        border.width: 1
                        color: parent.selected ? VStyle.primaryProfileColor : VStyle.backgroundSecondaryColor
                        border.color: parent.selected ? VStyle.primaryProfileColor : VStyle.backgroundContrastColor
                    }
                    VLabel {
                        id: tagLabel
                        anchors.centerIn: parent
                        text: parent.modelData.toUpperCase()
                        textFormat: Text.PlainText
                        color: parent.selected ? VStyle.primaryProfileContrastColor : VStyle.normalTextColor
                    }
                    MouseArea {
                        anchors.fill: parent
                        hoverEnabled: true
                        onPressed: {
                            var tags = tagsFilter.selectedTags.slice()
                            var at = tags.indexOf(parent.modelData)
                            if (at !== -1)
                                tags.splice(at, 1)
                            else
                                tags.push(parent.modelData)
                            tagsFilter.selectedTags = tags
                        }
                    }
                }
            }
        }
        Rectangle {
            width: parent.width
            height: 1
            anchors.bottom: parent.bottom
            color: VStyle.backgroundSecondaryColor
        }
    }

    DevicesListView {
        id: qpnDevicesListView
        objectName: "qpnDevicesListView"
        readonly property var installations: remotePage.mqtt ? remotePage.mqtt.installations : []
        readonly property string filters: remotePage.searchText + tagsFilter.selectedTags.join(",")

        function getFilteredInstallations(model, filter, tags) {
            var testTags = tags.length > 0
            var text = String(filter).toLowerCase()
            qpnListModel.clear()
            if (!model)
                return
            for (var i = 0; i < model.length; ++i) {
                var record = model[i]
                var nameMatches = String(record.name).toLowerCase().indexOf(text) !== -1
                var tagsMatch = true
                if (testTags) {
                    var own = remotePage.mqtt ? remotePage.mqtt.getInstallationTags(record.idSite) : []
                    tagsMatch = tags.some(function(t) { return own.indexOf(t) !== -1 })
                }
                if (nameMatches && tagsMatch)
                    qpnListModel.append(record)
            }
        }

        width: parent.width
        anchors.top: parent.top
        anchors.topMargin: Math.max(0, tagsFilter.height)
                           + (wrappedBanner.visible ? wrappedBanner.height + 2 * wrappedBanner.margin : 0)
        visible: remotePage.signedIn && !noInternet.visible
        model: ListModel { id: qpnListModel }
        delegate: DeviceDelegateQpn {
            required property var model
            idSite: model.idSite
            name: model.name
            type: model.type
            online: model.online
            alarm: model.alarm
            favoriteField: model.favorite
            delegateHeight: remotePage.rowHeight
        }
        section.property: "favorite"
        section.criteria: ViewSection.FullString
        section.labelPositioning: ViewSection.InlineLabels | ViewSection.CurrentLabelAtStart
        section.delegate: DeviceListSectionHeading {
            listWidth: qpnDevicesListView.width
            label: section === "1" ? qsTr("Favorites") : qsTr("Other installations")
        }
        onInstallationsChanged: getFilteredInstallations(installations, remotePage.searchText,
                                                         tagsFilter.selectedTags)
        onFiltersChanged: getFilteredInstallations(installations, remotePage.searchText,
                                                   tagsFilter.selectedTags)
        Component.onCompleted: getFilteredInstallations(installations, remotePage.searchText,
                                                        tagsFilter.selectedTags)
    }

    WrappedBanner {
        id: wrappedBanner
        objectName: "wrappedBanner"
        readonly property real margin: 6 + 6 * expansion
        x: 16
        y: Math.max(0, tagsFilter.height) + margin
        width: parent.width - 32
        visible: year > 0 && remotePage.signedIn && !noInternet.visible
        height: visible ? implicitHeight : 0
        onSeeYourYear: remotePage.seeYourYear()
    }

    Column {
        id: noInternet
        objectName: "noInternet"
        anchors.centerIn: parent
        width: parent.width
        spacing: 16
        visible: remotePage.signedIn && remotePage.mqtt.waitingForNetwork === true && qpnListModel.count === 0
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            source: "qrc:/theme/ic_battery_sad.svg"
            width: 98
            sourceSize.width: 98
            fillMode: Image.PreserveAspectFit
            opacity: 0.24
        }
        VLabel {
            x: 32
            width: parent.width - 64
            text: qsTr("No internet connection")
            font.pixelSize: 24
            font.styleName: "Medium"
            opacity: 0.26
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        VLabel {
            x: 32
            width: parent.width - 64
            text: qsTr("Installations will appear once the connection is restored.")
            opacity: 0.54
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        DeviceListFlatButton {
            anchors.horizontalCenter: parent.horizontalCenter
            label: qsTr("Retry")
            enabled: !retryCooldown.running
            onClicked: {
                retryCooldown.start()
                remotePage.mqtt.retryDiscoverOrlinDevices()
            }
            Timer {
                id: retryCooldown
                interval: 2000
            }
        }
    }

    Column {
        id: signInColumn
        objectName: "signInColumn"
        anchors.centerIn: parent
        width: parent.width - 32
        spacing: 30
        visible: !remotePage.signedIn
        VLabel {
            id: qpnDescText
            width: parent.width
            text: qsTr("Devices associated with your QPN account can be remotely accessed and configured.")
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            opacity: 0.54
        }
        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12
            visible: remotePage.mqtt !== null
            DeviceListFlatButton {
                objectName: "signInButton"
                anchors.horizontalCenter: parent.horizontalCenter
                label: qsTr("Sign in to QPN")
                onClicked: remotePage.mqtt.qpnSignIn()
            }
            VLabel {
                anchors.horizontalCenter: parent.horizontalCenter
                textFormat: Text.RichText
                opacity: 0.54
                text: qsTr("Don't have an account?") + " <a href='signup' style='color:"
                      + VStyle.linkColor + "'>" + qsTr("Create one") + "</a>"
                onLinkActivated: remotePage.mqtt.qpnSignUp()
            }
        }
        // Without the portal connection in this build nothing
        // pretends otherwise.
        VLabel {
            objectName: "remoteUnavailableText"
            width: parent.width
            visible: remotePage.mqtt === null
            text: qsTr("Remote access to the QPN portal is not available in this version of TamseloConnect yet.")
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
