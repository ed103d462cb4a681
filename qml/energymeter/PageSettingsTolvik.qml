import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// Settings of the smart-meter reader: its network, its connection to the
// portal with the firmware auto-update channel, its Bluetooth devices, and
// how long ago it last sent data to the portal.
DeviceSettingsPage {
    id: root
    objectName: "pageSettingsTolvik"

    property string bindPrefix: ""
    readonly property var product: items && items.common.productId.valid
                                   ? Products.getDeviceDetails(items.common.productId.value)
                                   : undefined
    property string qpnText: qsTr("Never")
    // Follows the valid flag too: an item reports its value before it marks
    // itself valid.
    property var qpnLastSeen: items && items.live_data.qpnLastTransmission.valid
                              ? items.live_data.qpnLastTransmission.value : undefined
    property var qpnLastSeenValid: undefined
    property double startTimeQpn: 0
    // The device's age for "nothing sent yet".
    readonly property double never: 4294967295
    readonly property bool _debugBuild: PlatformHelper.isDebugBuild === true
    readonly property var _live: items ? items.live_data : null
    readonly property var _settings: items ? items.settings : null
    readonly property var _settingsManager: SettingsManager
    readonly property bool qpnOn: qpnSwitch.checked

    // Updates off read as "Disabled" (9, known only here) whatever the feed.
    function shownFeed() {
        if (!_settings || !_settings.updateFeed.valid)
            return undefined
        if (_settings.autoUpdate.valid && _settings.autoUpdate.value === 0)
            return 9
        return Number(_settings.updateFeed.value)
    }

    // "Disabled" turns updates off and leaves the official channel for a
    // later enabling; 9 itself is never written.
    function chooseFeed(value) {
        var channel = value
        if (value === 9) {
            _settings.autoUpdate.setValue(0)
            channel = 0
        } else if (_settings.autoUpdate.valid && _settings.autoUpdate.value === 0) {
            _settings.autoUpdate.setValue(1)
        }
        _settings.updateFeed.setValue(channel)
    }

    function _updateQpnText() {
        var age = qpnLastSeenValid + (Date.now() - startTimeQpn) / 1000
        qpnText = age < 10 ? qsTr("a few seconds ago") : Utils.secondsToString(age)
    }

    onQpnLastSeenChanged: {
        if (qpnLastSeen === undefined || qpnLastSeen === null || Number(qpnLastSeen) === never)
            return
        qpnLastSeenValid = Number(qpnLastSeen)
        startTimeQpn = Date.now()
        qpnTimer.start()
    }

    title: qsTr("Settings")

    header: VToolBar {
        ToolButton {
            objectName: "settingsCloseButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            contentItem: IconFont {
                anchors.centerIn: parent
                name: root.stackView && root.stackView.depth > 1 ? "arrow_back" : "close"
                color: VStyle.titleTextColor
            }
            onClicked: {
                if (root.stackView)
                    root.stackView.safePop()
            }
        }
        ToolBarActionsSettingsMain {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            bindPrefix: root.bindPrefix
        }
    }

    Timer {
        id: qpnTimer
        objectName: "qpnTimer"
        interval: 100
        repeat: true
        onTriggered: root._updateQpnText()
    }

    property Loader _networkLoader: Loader {
        sourceComponent: Component {
            PageSettingsOrlinDeviceNetwork {
                bindPrefix: root.bindPrefix
                items: root.items
                visible: false
            }
        }
    }
    property Loader _devicesLoader: Loader {
        sourceComponent: Component {
            PageSettingsZJExternalDevices {
                bindPrefix: root.bindPrefix
                items: root.items
                visible: false
            }
        }
    }

    ItemsGroup {
        headerText: qsTr("Network Connection")

        SubpageItem {
            objectName: "networkRow"
            name: qsTr("Network")
            subPage: root._networkLoader.item
        }
    }

    ItemsGroup {
        objectName: "qpnGroup"
        headerText: qsTr("QPN connection")

        SettingItemSwitch {
            id: qpnSwitch
            objectName: "qpnSwitchRow"
            name: checked ? qsTr("QPN connection enabled") : qsTr("QPN connection disabled")
            item: root._live ? root._live.qpnConnectionState : null
            // Off while the state is unknown; the device keeps it as a number.
            valueKnown: true
            function getValueConversion(val) {
                return val !== undefined && val !== null && !!val && Number(val) !== 0 ? 1 : 0
            }
        }
        SettingItemRadioButtonDialog {
            objectName: "autoUpdateRow"
            name: qsTr("Auto-update")
            item: root._settings ? root._settings.updateFeed : null
            show: root.qpnOn
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Disabled"); value: 9 }
                ListElement { text: QT_TR_NOOP("Official release (stable)"); value: 0 }
                ListElement { text: QT_TR_NOOP("Beta release"); value: 1 }
                ListElement { text: "Testing"; value: 2; hideElement: function () { return !root._debugBuild } }
                ListElement { text: "Develop"; value: 3; hideElement: function () { return !root._debugBuild } }
            }
            function getValueConversion(val) {
                return root.shownFeed()
            }
            function onAcceptedAction() {
                if (currentIndex > -1)
                    root.chooseFeed(values.get(currentIndex).value)
            }
        }
        SubpageItem {
            objectName: "externalDevicesRow"
            name: qsTr("External devices")
            subPage: root._devicesLoader.item
            visible: root.qpnOn && root.items !== null && (root.items.external_devices.lastSeen.valid
                                                       || root.items.external_devices.enabled.valid)
        }
        SettingItem {
            objectName: "lastTransmissionRow"
            name: qsTr("Last transmission")
            show: root.qpnOn
            RowLayout {
                spacing: 8
                VLabel {
                    objectName: "qpnText"
                    horizontalAlignment: Text.AlignRight
                    color: "darkgrey"
                    text: root.qpnText
                }
                IconFont {
                    name: "cloud_upload"
                    color: "darkgrey"
                    size: 20
                }
            }
        }
        SettingItem {
            objectName: "qpnErrorRow"
            name: qsTr("QPN last error")
            item: root._live ? root._live.qpnError : null
            show: root.qpnOn
            VLabel {
                objectName: "qpnErrorText"
                color: "darkgrey"
                text: {
                    var it = root._live ? root._live.qpnError : null
                    if (!it || it.value === undefined || it.value === null)
                        return "---"
                    return String(it.value) === "" ? qsTr("No error") : String(it.value)
                }
            }
        }
    }
}
