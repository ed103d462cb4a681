import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import com.tamselo.kxlib 1.0
import qml

// The EV charging station's device page: its charging state, start and
// stop, charging mode and current, live power, the connected vehicle and the
// session statistics, its notifications in a drawer of their own, and the
// dialog the frame's update buttons open when the station cannot take a
// firmware file from here. Which item set the station gets is chosen once,
// from its firmware version and whether it has an Ethernet port, before
// either set exists: creating an item is what asks the station for it.
DevicePage {
    id: root

    readonly property bool large: VStyle.useLargeScreenLayout
    property bool isItemsComponentSet: false
    property bool portStatusRequested: false
    readonly property var _mode: items && items.live_data ? items.live_data.mode : null
    readonly property int _modeValue: _mode && _mode.valid && _mode.value !== undefined && _mode.value !== null
                                      ? Number(_mode.value) : -1
    readonly property bool isManualMode: _modeValue === 0
    readonly property bool isAutoMode: _modeValue === 1
    readonly property bool isScheduledMode: _modeValue === 2
    readonly property bool isAnV2Evcs: items !== null && items.isAnV2Evcs === true

    readonly property alias notificationWindow: notificationDrawer
    readonly property alias unreachableHttpServiceDialog: unreachableDialog

    property Component regularItemsComp: Component {
        ZUdiItemsEVCSDevice {
            bindPrefix: root.bindPrefix
            connected: root.connected
        }
    }
    property Component oldFwItemsComp: Component {
        ZUdiItemsEVCSDeviceV124 {
            bindPrefix: root.bindPrefix
            connected: root.connected
        }
    }

    settingsPage: PageSettingsEVCS {
        bindPrefix: root.bindPrefix
        items: root.items
    }

    ZUdiItem {
        id: fwVersionItem
        bind: Utils.path(root.bindPrefix, "/FirmwareVersion")
        onStateChanged: root.setItemsComponent()
        onValueChanged: root.setItemsComponent()
    }

    ZUdiItem {
        id: portStatusItem
        bind: Utils.path(root.bindPrefix, "/EVCS/Ethernet/Status/PortStatus")
        onStateChanged: root.setItemsComponent()
        onValueChanged: root.setItemsComponent()
    }

    function _hex6(v) {
        var s = Number(v).toString(16).toUpperCase()
        while (s.length < 6)
            s = "0" + s
        return "0x" + s
    }

    function _fetched(item) {
        return item.state === KxQuickItem.Synchronized || item.state === KxQuickItem.Offline
    }

    // Attempted on every change of either watched item and on connection;
    // stops at the first step that is not yet answered.
    function setItemsComponent() {
        if (isItemsComponentSet)
            return
        if (!isDemoProduct && !portStatusRequested)
            return
        if (!_fetched(fwVersionItem))
            return
        var version = parseInt(String(fwVersionItem.value), 10)
        if (isNaN(version) || version <= 0)
            return
        if (!isDemoProduct && !_fetched(portStatusItem))
            return
        if (version < 0x010000)
            version = (version << 8) | 0xFF
        var portValue = portStatusItem.value
        console.log("[EVCS] setItemsComponent()", "fwVersion:", _hex6(version), "| port:", portValue,
                    "- st:", portStatusItem.state)
        var hasPortValue = portValue !== undefined && portValue !== null && portValue !== ""
        var secondGeneration = false
        if (portStatusItem.state === KxQuickItem.Synchronized) {
            if (!hasPortValue && !isDemoProduct)
                return
            secondGeneration = hasPortValue && Number(portValue) >= 0
        }
        isItemsComponentSet = true
        if (version > 0x0125FF || secondGeneration) {
            console.log("[EVCS] setItemsComponent() Using regularItemsComp")
            itemsComponent = regularItemsComp
        } else {
            console.log("[EVCS] setItemsComponent() Using oldFwItemsComp")
            itemsComponent = oldFwItemsComp
        }
    }

    // On a second connection the port status still holds the Offline state
    // of the last disconnection: a fresh read tells what the station has.
    onConnectedChanged: {
        if (connected) {
            if (!isDemoProduct) {
                portStatusItem.requestValue()
                portStatusRequested = true
            }
            setItemsComponent()
        } else {
            portStatusRequested = false
        }
    }
    Component.onCompleted: {
        if (connected)
            onConnectedChanged()
    }

    // --- Texts ---------------------------------------------------------------

    // Station texts may carry NUL and other control characters, and go into
    // rich text: only printable ASCII stays, and markup is escaped.
    function _clean(v) {
        var s = v === undefined || v === null ? "" : String(v)
        return Utils.escapeHtml(s.replace(/[^\x20-\x7E]/g, ""))
    }

    function _lastUpdateText(item) {
        if (!item || !item.valid || item.value === undefined || item.value === null)
            return "--"
        var age = Math.max(0, Math.ceil(Date.now() / 1000 - Number(item.value)))
        return age < 10 ? qsTr("Just now") : Utils.secondsToString(age)
    }

    function _fixed(item, decimals, unit) {
        if (!item || !item.valid || item.value === undefined || item.value === null || !isFinite(Number(item.value)))
            return "--" + unit
        return Number(item.value).toFixed(decimals) + unit
    }

    function unreachableText() {
        var settings = items && Array.isArray(items.wifiNetworkSettings) ? items.wifiNetworkSettings
                                                                         : [-1, [], 0, 0, -1, "", "", "", "", "", "", "", ""]
        var status = items && Array.isArray(items.wifiNetworkStatus) ? items.wifiNetworkStatus
                                                                     : [-1, -1, "", "", false, "", 0, ""]
        var apName = _clean(settings[9])
        var networkName = _clean(status[5])
        var wifiMode = Number(status[0])
        var wifiStatus = Number(status[1])
        var wifiConnected = status[4] === true || Number(status[4]) === 1
        var ethIp = items && items.ethernet_status ? _clean(items.ethernet_status.ipAddress.value) : ""
        var head = qsTr("This phone cannot establish a network connection with the EVCS, ")
                   + qsTr("so the update cannot proceed.") + "<br><br>"
        var text = ""
        if (isAnV2Evcs) {
            var port = items && items.portStatus !== undefined ? Number(items.portStatus) : -1
            var wifiUsable = wifiStatus === 2
            var ethUsable = port === 4
            var lines = []
            if (wifiUsable)
                lines.push(wifiConnected ? qsTr("WiFi network '<b>%1</b>'").arg(networkName)
                                         : qsTr("WiFi access point '<b>%1</b>'").arg(apName))
            if (ethUsable)
                lines.push(qsTr("Ethernet network (IP: <b>%1</b>)").arg(ethIp))
            if (lines.length > 0) {
                text = qsTr("The EVCS can currently be reached through:") + "<ul style='margin-left: -24px;'>"
                for (var i = 0; i < lines.length; ++i)
                    text += "<li style='margin-bottom: 12px'>" + lines[i] + "</li>"
                text += "</ul>"
                if (wifiUsable && ethUsable) {
                    text += qsTr("However, your phone cannot reach the EVCS through either of these networks.") + "<br><br>"
                            + qsTr("Make sure your phone is connected to, or can access, one of these networks.")
                } else {
                    text += qsTr("However, your phone cannot reach the EVCS through this network.") + "<br><br>"
                            + qsTr("Make sure your phone is connected to, or can access, this network.") + "<br><br>"
                            + (!wifiUsable
                               ? qsTr("The EVCS can also be reached via WiFi, but the WiFi connection or configuration needs to be checked.")
                               : qsTr("The EVCS can also be reached via Ethernet, but the Ethernet connection or configuration needs to be checked."))
                }
            } else {
                text = qsTr("The EVCS cannot be reached through any network.") + "<br><br>"
                        + qsTr("Please check the WiFi and Ethernet connections and settings, and make sure the EVCS is reachable through at least one network.")
            }
        } else if (wifiStatus !== 1) {
            text = wifiConnected
                    ? qsTr("The EVCS is connected to the WiFI network '<b>%1</b>'.").arg(networkName) + "<br><br>"
                      + qsTr("Please make sure your phone is also connected to this network.")
                    : qsTr("The EVCS is operating as a WiFi access point (SSID: '<b>%1</b>').").arg(apName) + "<br><br>"
                      + qsTr("Please make sure your phone is connected to the EVCS access point.")
        } else if (wifiMode === 2) {
            text = qsTr("Internal WiFi error.") + "<br><br>" + qsTr("Try to reboot your EVCS. ")
                    + qsTr("If it doesn't work, contact your dealer for support.")
        } else {
            text = qsTr("The EVCS is changing the Wi-Fi configuration.") + "<br><br>"
                    + qsTr("Wait a moment and try again.")
        }
        return head + text
    }

    // --- Layout --------------------------------------------------------------

    Pane {
        id: livePane
        objectName: "livePane"
        anchors.fill: parent
        anchors.rightMargin: sidePane.width
        padding: 0
        clip: true
        Material.background: VStyle.devicePaneColor

        ExpandableDeviceWidget {
            id: stateWidget
            objectName: "stateWidget"
            width: parent.width
            z: 1
            icon: "qrc:/theme/ic_mode.svg"
            description: qsTr("Charging state")
            minHeight: 56
            maxHeight: root.large ? livePane.height : 200
            isContractable: false
            expandedTopMargin: height * 0.2

            expandedWidget: Item {
                width: stateWidget.width
                height: root.large ? 380 : 200

                Column {
                    width: parent.width
                    spacing: 8

                    Image {
                        objectName: "stateImage"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 200
                        // The small widget is 200 high: room for the state text.
                        height: root.large ? 160 : 100
                        fillMode: Image.PreserveAspectFit
                        sourceSize.width: width
                        source: "qrc:/theme/ic_evcs_status.svg"
                    }
                    VLabel {
                        objectName: "stateText"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: root.width * 0.9
                        horizontalAlignment: Text.AlignHCenter
                        textFormat: Text.PlainText
                        color: VStyle.titleTextColor
                        font.pixelSize: 36
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 14
                        text: root.items && root.items.stateText !== undefined ? root.items.stateText : ""
                    }
                }
            }
        }

        FlickableLiveData {
            id: smallFlickable
            objectName: "smallFlickable"
            anchors.top: stateWidget.bottom
            visible: !root.large
            contentHeight: smallLoader.item ? smallLoader.item.height + 80 : 0

            Loader {
                id: smallLoader
                objectName: "smallLoader"
                width: smallFlickable.width
                active: root.itemsLoadAllowed && !root.large
                sourceComponent: liveDataColumn
            }
        }
    }

    Pane {
        id: sidePane
        objectName: "sidePane"
        anchors.right: parent.right
        height: parent.height
        width: root.large ? 360 : 0
        visible: root.large
        padding: 0
        clip: true
        Material.background: VStyle.devicePaneColor

        Rectangle {
            width: 1
            height: parent.height
            color: "#ffffff"
            opacity: 0.2
            z: 1
        }

        Flickable {
            id: sideFlickable
            objectName: "sideFlickable"
            anchors.fill: parent
            contentWidth: width
            contentHeight: sideLoader.item ? sideLoader.item.height + 30 : 0
            flickableDirection: Flickable.VerticalFlick
            clip: true
            ScrollBar.vertical: ScrollBar {}

            Loader {
                id: sideLoader
                objectName: "sideLoader"
                width: sidePane.width
                active: root.itemsLoadAllowed && root.large
                sourceComponent: liveDataColumn
            }
        }
    }

    Component {
        id: liveDataColumn

        EVCSLiveData {
            objectName: "liveData"
            page: root
            items: root.items
        }
    }

    AlertNotificationDrawer {
        id: notificationDrawer
        objectName: "notificationDrawer"
        z: 10
        anchors.right: parent ? parent.right : undefined
        width: root.large ? Math.max(360, sidePane.width) : (parent ? parent.width : 0)
        title: qsTr("Notifications")
        showNumberOfAlers: false
        popOnNotificationAdded: true
        clearOnClose: true
        showTime: false
        useSystemToolbarHeight: false
        visible: root.connected && root.items !== null && root.isItemsComponentSet
    }

    VMessageDialog {
        id: unreachableDialog
        objectName: "unreachableDialog"
        title: qsTr("Product not reachable")
        textFormat: Text.RichText
        onAboutToShow: text = root.unreachableText()
    }
}
