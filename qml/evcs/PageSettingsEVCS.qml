import QtQuick
import QtQuick.Controls
import qml

// The EV charging station's settings root: the settings-file card, the
// warning for stations whose internal settings were changed, and the menu
// of its settings pages. Each page is built while the station is connected
// and stays in place when the user goes back.
DeviceSettingsPage {
    id: root
    objectName: "pageSettingsEVCS"

    property string bindPrefix: ""
    readonly property bool _connected: typeof connected === "undefined" || connected === true
    readonly property var _settingsManager: SettingsManager
    readonly property var _platform: PlatformHelper
    readonly property bool _hasGeneral: items !== null && items !== undefined && items.general !== undefined
    readonly property bool _hasNetwork: items !== null && items !== undefined && items.network !== undefined
    readonly property bool _isV2: items !== null && items !== undefined && items.isAnV2Evcs === true
    readonly property bool _hasAccess: items !== null && items !== undefined && items.access !== undefined
    readonly property bool _hasScheduler: items !== null && items !== undefined && items.scheduler !== undefined
    readonly property bool _hasLightRing: items !== null && items !== undefined && items.lightring !== undefined
    readonly property bool supportOnlineUpdates: items !== null && items !== undefined
                                                 && items.supportOnlineUpdates === true
    readonly property bool _customised: {
        var f = items && items.live_data ? items.live_data.flags : null
        return f !== null && f.valid && Utils.hasFlag(Number(f.value), 0)
    }

    title: qsTr("Settings")

    // Held outside the content: a page waits here, out of the scene, until
    // its row pushes it.
    property Loader generalLoader: Loader {
        objectName: "generalLoader"
        active: root._connected && root._hasGeneral
        sourceComponent: PageSettingsEVCSGeneral {
            bindPrefix: root.bindPrefix
            items: root.items
        }
    }
    property Loader networkLoader: Loader {
        objectName: "networkSettingsLoader"
        active: root._connected && root._hasNetwork && !root._isV2
        sourceComponent: PageSettingsEVCSNetwork {
            bindPrefix: root.bindPrefix
            items: root.items
        }
    }
    property Loader networkSubmenuLoader: Loader {
        objectName: "networkSubmenuLoader"
        active: root._connected && root._hasNetwork && root._isV2
        sourceComponent: PageSettingsEVCSNetworkSubmenu {
            bindPrefix: root.bindPrefix
            items: root.items
        }
    }
    property Loader schedulerLoader: Loader {
        objectName: "schedulerLoader"
        active: root._connected && root._hasScheduler
        sourceComponent: PageSettingsEVCSScheduler {
            bindPrefix: root.bindPrefix
            items: root.items
        }
    }
    property Loader lightRingLoader: Loader {
        objectName: "lightRingLoader"
        active: root._connected && root._hasLightRing
        sourceComponent: PageSettingsEVCSlightring {
            bindPrefix: root.bindPrefix
            items: root.items
        }
    }
    property Loader accessLoader: Loader {
        objectName: "accessLoader"
        active: root._connected && root._hasAccess
        sourceComponent: PageSettingsEVCSAccess {
            bindPrefix: root.bindPrefix
            items: root.items
        }
    }
    property Loader updateLoader: Loader {
        objectName: "updateLoader"
        active: root._connected && root.supportOnlineUpdates
        sourceComponent: PageSettingsEVCSOnlineUpdate {
            bindPrefix: root.bindPrefix
            items: root.items
        }
    }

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

    CardSettingsNotification {
        objectName: "settingsFileCard"
        width: parent ? parent.width : 0
        title: qsTr("Settings file imported")
        description: qsTr("All differences are marked up in orange, check the changes and apply or discard them.")
        standardButtons: Dialog.Apply | Dialog.Discard
        show: root._settingsManager !== null && root._settingsManager.settingsLoaded === true
        onAccepted: root._settingsManager.commitSettings()
        onCanceled: root._settingsManager.discardSettings()
    }

    CardSettingsNotification {
        objectName: "customisedCard"
        width: parent ? parent.width : 0
        iconName: "warning"
        title: qsTr("Internal settings changed, no support")
        show: menuGroup.show && root._customised
        wildCardButton.text: qsTr("See the manual")
        wildCardButton.visible: true
        onWildCardButtonPressed: Utils.openLinkInBrowser(Utils.evcsManualLink)
    }

    EVCSFirstUseSetup {
        id: firstUse
        width: parent ? parent.width : 0
        items: root.items
    }

    ItemsGroup {
        id: menuGroup
        objectName: "menuGroup"
        show: !firstUse.showFirstUseSetup

        SubpageItem {
            objectName: "generalRow"
            name: qsTr("General")
            visible: root._connected && root._hasGeneral
            subPage: root.generalLoader.item !== null ? root.generalLoader.item : undefined
        }

        SubpageItem {
            objectName: "networkRow"
            name: qsTr("Network")
            visible: root._connected && root._hasNetwork
            subPage: {
                var loader = root._isV2 ? root.networkSubmenuLoader : root.networkLoader
                return loader.item !== null ? loader.item : undefined
            }
        }

        SubpageItem {
            objectName: "schedulerRow"
            name: qsTr("Scheduler")
            visible: root._connected && root._hasScheduler
            subPage: root.schedulerLoader.item !== null ? root.schedulerLoader.item : undefined
        }

        SubpageItem {
            objectName: "lightRingRow"
            name: qsTr("Light Ring")
            visible: root._connected && root._hasLightRing
            subPage: root.lightRingLoader.item !== null ? root.lightRingLoader.item : undefined
        }

        SubpageItem {
            objectName: "accessRow"
            name: qsTr("Access")
            visible: root._connected && root._hasAccess
            subPage: root.accessLoader.item !== null ? root.accessLoader.item : undefined
        }

        SubpageItem {
            objectName: "firmwareUpdateRow"
            name: qsTr("Firmware Update")
            visible: root._connected && root.supportOnlineUpdates && root._platform !== null
                     && root._platform.isDebugBuild === true
            subPage: root.updateLoader.item !== null ? root.updateLoader.item : undefined
        }
    }
}
