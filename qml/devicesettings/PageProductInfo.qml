import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import com.tamselo.tamselo_connect 1.0
import qml

// Who a device is: an information card for the device and for each device
// it is reached through, the bus BMS of an inverter/charger, a notice when
// an expected BMS is missing, and the lock cards. `items`, `isDemoProduct`,
// `isOrlinChild` and `stackView` come from the device page around it.
VPage {
    id: root

    property bool enableFirmwareUpdate: true
    readonly property var _items: typeof items !== "undefined" ? items : null
    // Only the debug page of the record is used: no record until the
    // device has said what it is.
    property var product: _items && _items.common.productId.valid
                          ? DevicePages.details(_items.common.productId.value) : null
    property ZUdiItem kxbusBmsError: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Bms/Error") }
    property ZUdiItem kxbusBmsType: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Bms/BmsType") }
    property ZUdiItem kxbusBmsExpected: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Bms/BmsExpected") }
    property ZUdiItem kxbusBmsVersion: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Devices/Bms/Version") }
    readonly property bool _kxbusConnection: _items !== null && _items.common.connection.value === "ZI.Var"
    readonly property bool missingKxbusBMSDetected: _kxbusConnection && kxbusBmsExpected.value > 0
                                                    && kxbusBmsError.value > 0 && kxbusBmsType.value === 2
                                                    && !kxbusBmsVersion.valid
    readonly property alias parentDevices: parentDevices
    readonly property alias troubleshootKxbusBms: troubleshootKxbusBms

    readonly property bool _isDemo: typeof isDemoProduct !== "undefined" && isDemoProduct === true
    readonly property bool _isOrlinChild: typeof isOrlinChild !== "undefined" && isOrlinChild === true
    readonly property var _stack: stackView
    readonly property var _mqtt: MqttController
    readonly property bool _debugBuild: PlatformHelper.isDebugBuild === true
    // The cards belong to the device page frame; a build without them shows
    // the rest of the page.
    property Component _cardComponent: null
    property Component _lockScreenCard: null
    property Component _lockSettingsCard: null

    function _component(name) {
        var c = Qt.createComponent("qrc:/qml/deviceframe/" + name + ".qml")
        return c.status === Component.Ready ? c : null
    }

    // Whether the card of one service of the chain is shown.
    function cardVisible(service, cardProduct) {
        if (_mqtt && _mqtt.isQpnDevice(service))
            return false
        return service === bindPrefix || (cardProduct && cardProduct.showAsParent === true) || _debugBuild
    }

    title: qsTr("Product info")

    Component.onCompleted: {
        _cardComponent = _component("CardDeviceInfo")
        _lockScreenCard = Qt.createComponent("qrc:/qml/settingslock/CardDeviceInfoLockScreenDelegate.qml")
        _lockSettingsCard = _component("CardDeviceInfoLockSettingsDelegate")
        if (_isOrlinChild)
            parentDevices.filterPattern = "swinterface|orlin"
    }

    ZUdiItem {
        id: missingBmsProductId
        value: 0x1146
    }

    ParentDevicesList {
        id: parentDevices
        serviceName: root.bindPrefix
        filterPattern: "swinterface"
    }

    header: VToolBar {
        ToolButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            contentItem: IconFont {
                name: root._stack && root._stack.depth > 1 ? "arrow_back" : "close"
                color: VStyle.titleTextColor
            }
            onClicked: {
                if (root._stack)
                    root._stack.safePop()
            }
        }
        RowLayout {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: root._debugBuild && root.product && root.product.debugPage !== undefined
                     && root.product.debugPage !== ""
            ToolButton {
                objectName: "debugButton"
                contentItem: IconFont {
                    name: "bug_report"
                    color: "white"
                }
                // Debug pages lie in the folders of their families, as
                // every other page does.
                onClicked: {
                    var url = ProductsHelper.pageUrl(root.product.debugPage)
                    if (url !== "")
                        root._stack.push([url, { "bindPrefix": root.bindPrefix, "items": root._items }])
                }
            }
        }
    }

    Flickable {
        id: flickable
        // Above the version line: a card reaching down would run under it.
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: versionLabel.top
        contentHeight: column.height > root.availableHeight ? column.height + 60 : column.height
        interactive: VStyle.isDesktop
        clip: true
        ScrollBar.vertical: ScrollBar {
            id: scrollBar
            readonly property bool shown: VStyle.isDesktop && column.height + 30 > root.availableHeight
            visible: shown
            policy: shown ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: flickable.width - 32 - (scrollBar.shown ? scrollBar.width : 0)
            spacing: 16

            CardSettingsNotification {
                objectName: "missingBmsCard"
                Layout.fillWidth: true
                title: qsTr("Missing ZI.Var BMS detected")
                iconName: "info"
                description: qsTr("The ZI.Var system is configured for use with a ZI.Var BMS.")
                             + qsTr("A ZI.Var BMS could not be detected.")
                standardButtons: Dialog.Help
                show: root.missingKxbusBMSDetected
                onAccepted: troubleshootKxbusBms.open()
            }

            // A card that is absent or hidden takes no room: the column
            // gives neither height nor spacing to an invisible Loader, so
            // each Loader shows only while it holds a card to show.
            Repeater {
                objectName: "chainCards"
                model: parentDevices
                Loader {
                    required property string service
                    Layout.fillWidth: true
                    visible: item !== null && root.cardVisible(service, item.product)
                    sourceComponent: root._cardComponent
                    onLoaded: {
                        item.bindPrefix = service
                        item.showFirmawareUpdateOption = Qt.binding(() => root.enableFirmwareUpdate)
                    }
                }
            }

            Loader {
                id: bmsCard
                objectName: "bmsCard"
                Layout.fillWidth: true
                visible: item !== null
                active: root._cardComponent !== null
                        && ((root._kxbusConnection && root._items.live_data && root._items.live_data.bmsMode
                             && root._items.live_data.bmsMode.value > 0) || root.missingKxbusBMSDetected)
                sourceComponent: root._cardComponent
                onLoaded: {
                    item.bindPrefix = root.bindPrefix + "/Devices/Bms"
                    // A BMS the bus lost shows as the expected model; the
                    // id is the card's own, never written to the device.
                    if (root.missingKxbusBMSDetected) {
                        item.productId = missingBmsProductId
                        item.notTheLatestVersion = true
                    }
                }
            }

            Loader {
                Layout.fillWidth: true
                visible: item !== null
                active: root._isDemo && LockedScreenController.lockAvailable === true
                        && root._lockScreenCard !== null
                sourceComponent: root._lockScreenCard
            }

            Loader {
                objectName: "lockSettingsCard"
                Layout.fillWidth: true
                visible: item !== null
                active: root._items !== null && root._items.lockSettingsController
                        && root._items.lockSettingsController.hasSettingsLock === true
                        && root._lockSettingsCard !== null
                sourceComponent: root._lockSettingsCard
            }
        }
    }

    VLabel {
        id: versionLabel
        objectName: "versionLabel"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 2
        font.pixelSize: 12
        opacity: 0.53
        horizontalAlignment: Text.AlignRight
        text: AppVersion
    }

    VMessageDialog {
        id: troubleshootKxbusBms
        objectName: "troubleshootKxbusBms"
        title: qsTr("Possible reasons for missing ZI.Var BMS")
        text: qsTr("Check that all cables are properly connected.")
              + qsTr("If the ZI.Var BMS was removed, reconfigure the Dorva for use without ZI.Var BMS.")
              + qsTr("A failed ZI.Var BMS V2 firmware update could cause the BMS to be undetected.")
              + qsTr("(ZI.Var BMS V1 can not be updated through TamseloConnect)")
        standardButtons: Dialog.Ok | Dialog.Cancel

        property ZUdiItem settingConfiguredForKxbusBms: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Devices/0/Settings/ConfiguredForKxbusBMS")
        }
        readonly property bool offersUpdate: settingConfiguredForKxbusBms.value === 1
        readonly property alias removeOption: removeOption
        readonly property alias updateOption: updateOption

        ButtonGroup {
            id: options
        }
        RadioButton {
            id: removeOption
            Layout.fillWidth: true
            text: qsTr("Remove ZI.Var BMS configuration")
            ButtonGroup.group: options
        }
        RadioButton {
            id: updateOption
            Layout.fillWidth: true
            text: qsTr("Attempt firmware update of ZI.Var BMS")
            visible: troubleshootKxbusBms.offersUpdate
            ButtonGroup.group: options
        }

        onAccepted: {
            if (removeOption.checked)
                settingConfiguredForKxbusBms.setValue(0)
            else if (updateOption.checked && bmsCard.item)
                bmsCard.item.openFirmwareLibrary()
        }
    }
}
