import QtQuick
import QtQuick.Controls
import qml

// The Bluetooth devices a gateway hears, one row each, for the gateway pages
// that list them. The gateway gets a stored advertisement key only when the
// user switches a device on (see the row), never because it lists one.
SettingsPage {
    id: root

    property string bindPrefix: ""
    // The gateway's name in the footer texts.
    property string gatewayName: ""
    property color footerColor: VStyle.normalTextColor
    property real footerOpacity: 0.5

    readonly property var _devices: items !== null && items.external_devices ? items.external_devices : null
    readonly property var alltags: _allTags()
    // MAC texts of the devices paired with this program, read once.
    property var macaddresses: []
    property var productStore: ProductDB

    function _allTags() {
        if (_devices === null || !_devices.lastSeen.valid)
            return []
        const tags = []
        for (const item of [_devices.lastSeen, _devices.enabled, _devices.name, _devices.rssi,
                            _devices.error]) {
            const map = item.valid && item.value ? item.value : {}
            for (const tag of Object.keys(map)) {
                if (tags.indexOf(tag) === -1)
                    tags.push(tag)
            }
        }
        return tags
    }

    Component.onCompleted: {
        const keys = productStore ? productStore.getAdvertisementKeys() : []
        const macs = []
        for (let i = 0; i < keys.length; ++i)
            macs.push(String(keys[i].macAddress))
        macaddresses = macs
    }

    ItemsGroup {
        ListView {
            id: list
            objectName: "devicesList"
            width: parent ? parent.width : 0
            height: Math.min(contentHeight, root.height)
            spacing: 4
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            cacheBuffer: 10000
            model: root.alltags
            delegate: DelegateZJExternalDevicesInRange {
                required property var modelData
                width: list.width
                itemid: modelData
                items: root.items
                macaddresses: root.macaddresses
                productStore: root.productStore
                onEncryptedClicked: encryptedDialog.open()
            }
            ScrollBar.vertical: ScrollBar {
                policy: VStyle.isDesktop && list.contentHeight > list.height ? ScrollBar.AlwaysOn
                                                                              : ScrollBar.AsNeeded
                interactive: hovered || pressed
            }
        }
        VLabel {
            objectName: "footerLabel"
            width: parent ? parent.width : 0
            padding: 16
            wrapMode: Text.WordWrap
            font.pixelSize: 14
            color: root.footerColor
            opacity: root.footerOpacity
            visible: text !== ""
            text: root.alltags.length === 0
                  ? qsTr("<br>No external devices detected.<br><br>Scanning might still be in progress and should take less than 1 minute. If your device don't show up after a minute it might be out of range for the %1, or it doesn't support bluetooth advertisements of live data.").arg(root.gatewayName)
                  : qsTr("If your device don't show up after a minute it might be out of range for the %1, or it doesn't support bluetooth advertisements of live data.").arg(root.gatewayName)
        }
    }

    VMessageDialog {
        id: encryptedDialog
        objectName: "encryptedDialog"
        title: qsTr("Connection encrypted")
        standardButtons: Dialog.Ok
        text: qsTr("This product requires extra authentication to communicate with the Strevin.<br> Pair the product with TamseloConnect at least once to enable this feature (no further step is required after pairing).")
    }
}
