import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The device page of the modular BMS in both of its kinds: the state of
// charge over the status list (mode, state, error, whether charging and
// discharging are allowed and why not, the battery), with the Distributors,
// History and Trends tabs, and on the NG kind a Battery tab with the bank's
// batteries and cells. A narrow window puts the tabs across the page, a wide
// one beside the state of charge in a side pane of 360.
DevicePage {
    id: root

    // The NG kind: the Battery tab, the mode as a value and the settings
    // page's NG rows.
    property bool ngLayout: false
    property bool historyVisited: false

    readonly property bool large: VStyle.useLargeScreenLayout
    readonly property var _items: items && items.distributor_settings_and_live_data !== undefined
                                  && items.checkDeviceOffReason !== undefined ? items : null
    readonly property var _live: _items ? _items.live_data : null
    readonly property var tabNames: ngLayout
                                    ? [qsTr("Status"), qsTr("Distributors"), qsTr("Battery"), qsTr("History"), qsTr("Trends")]
                                    : [qsTr("Status"), qsTr("Distributors"), qsTr("History"), qsTr("Trends")]
    readonly property int historyIndex: ngLayout ? 3 : 2
    readonly property int trendsIndex: ngLayout ? 4 : 3
    readonly property bool alertActive: notifications !== null && notifications !== undefined
                                        && notifications.numOfAlarms > 0
    readonly property alias offReasonPanel: offReasonPanel
    readonly property alias allowToChargeOffReasonPanel: allowToChargeOffReasonPanel
    readonly property alias allowToDischargeOffReasonPanel: allowToDischargeOffReasonPanel
    readonly property real _drawerWidth: large ? Math.max(360, landscapePane.width) : width

    // Modes of "/Mode".
    readonly property int modeOn: 0x03
    readonly property int modeOff: 0x04
    readonly property int modeStandby: 0xFC

    function _optional(fileName) {
        return ProductsHelper.pageUrl(fileName)
    }
    function _rawValue(item) {
        return item && item.valid && item.value !== undefined && item.value !== null ? Number(item.value) | 0 : 0x0000
    }
    function timeRemainingText() {
        if (!_live)
            return "--"
        var current = _live.batteryCurrent
        if (current.valid && Number(current.value) >= 0)
            return qsTr("Infinite")
        if (!_live.timeToGo.valid)
            return "--"
        return Utils.minutesToString(Math.max(Number(_live.timeToGo.value), 1) / 60)
    }
    function modeButtonPressed() {
        var mode = _items ? _items.settings.mode.value : undefined
        if (mode === modeOff || mode === modeStandby)
            powerUpDialog.open()
        else
            modeDialog.open()
    }
    function _yesNo(item) {
        if (!item || !item.valid)
            return "-"
        return Number(item.value) === 1 ? qsTr("Yes") : qsTr("No")
    }

    // Opens the drawer with the reasons why charging or discharging is not
    // allowed, as the status list names them.
    function showOffReasons(reasons) {
        if (reasons === "allowToCharge")
            allowToChargeOffReasonsHandler.showOffReasonPopupAlarm(allowToChargeOffReasonPanel)
        else if (reasons === "allowToDischarge")
            allowToDischargeOffReasonsHandler.showOffReasonPopupAlarm(allowToDischargeOffReasonPanel)
    }

    itemsComponent: ZUdiItemsTavokRezurOVA {
        bindPrefix: root.bindPrefix
        connected: root.connected
    }

    settingsPage: Component {
        PageSettingsTavokRezurOVA {
            bindPrefix: root.bindPrefix
            items: root.items
            isNG: root.ngLayout
        }
    }

    // A raise of an entry the drawer holds unchanged is not added twice.
    Binding {
        target: root.notifications
        property: "replaceExistingNotification"
        value: false
        when: root.notifications !== null && root.notifications !== undefined
    }

    ChargeDischargeOffReasons {
        id: allowToChargeOffReasonsHandler
        offReasonRawValue: root._rawValue(root._live ? root._live.allowToChargeOffReason : null)
        r1Enabled: true
        r3Enabled: true
        r4Enabled: true
        r5Enabled: true
        r7Enabled: true
        r8Enabled: true
        r9Enabled: true
        r10Enabled: true
        r12Enabled: true
        r14Enabled: true
    }
    ChargeDischargeOffReasons {
        id: allowToDischargeOffReasonsHandler
        isChargeOffReason: false
        offReasonRawValue: root._rawValue(root._live ? root._live.allowToDischargeOffReason : null)
        r1Enabled: true
        r3Enabled: true
        r4Enabled: true
        r5Enabled: true
        r8Enabled: true
        r9Enabled: true
        r11Enabled: true
        r12Enabled: true
        r13Enabled: true
        r14Enabled: true
    }

    headerExtraItems: TabBar {
        id: tabBar
        objectName: "tabBar"
        width: parent ? parent.width : 0
        enabled: root.connected
        visible: !root.large
        height: visible ? 48 : 0
        y: visible ? 0 : -48
        currentIndex: mainSwipe.currentIndex
        Material.background: VStyle.toolbarColor
        Material.foreground: VStyle.titleTextColor
        Material.accent: VStyle.tamseloAccentColor
        onVisibleChanged: {
            if (!visible)
                currentIndex = 0
        }
        onCurrentIndexChanged: mainSwipe.currentIndex = currentIndex

        Repeater {
            model: root.tabNames
            delegate: DeviceTabButton {
                required property string modelData
                required property int index
                objectName: "tab" + index
                text: modelData
                visible: index === root.trendsIndex || tabBar.enabled
                Material.accent: "#ffffff"
                palette.buttonText: checked ? "#ffffff" : VStyle.titleTextColor
            }
        }
    }

    SwipeView {
        id: mainSwipe
        objectName: "mainSwipe"
        anchors.fill: parent
        anchors.rightMargin: landscapePane.width
        interactive: !VStyle.isDesktop && !root.large && !portraitFlickable.moving
        enabled: root.connected
        clip: true
        onCurrentIndexChanged: {
            tabBar.currentIndex = currentIndex
            if (currentIndex === root.historyIndex)
                root.historyVisited = true
        }
        Component.onCompleted: {
            if (!root.ngLayout)
                mainSwipe.removeItem(batteryLoader)
        }

        Pane {
            id: livePane
            objectName: "livePane"
            padding: 0
            clip: true
            Material.background: VStyle.devicePaneColor

            ExpandableDeviceWidget {
                id: mainWidgetPane
                objectName: "mainWidgetPane"
                width: parent.width
                z: 1
                icon: "qrc:/theme/ic_battery_soc.svg"
                description: qsTr("State of charge")
                maxHeight: root.large ? livePane.height : 270
                minHeight: 56
                isContractable: !root.large
                showDescriptionAtBottom: root.large
                onIsContractableChanged: {
                    if (!isContractable)
                        y = 0
                }

                expandedWidget: Column {
                    width: parent ? parent.width : 0
                    height: root.large ? 270 : 190
                    VDial {
                        objectName: "socDial"
                        width: root.large ? 270 : 190
                        height: width
                        anchors.horizontalCenter: parent.horizontalCenter
                        bind: Utils.path(root.bindPrefix, "/Soc")
                        unit: "%"
                        showInvalid: true
                    }
                }
                contractedWidget: IconValueRow {
                    objectName: "socRow"
                    description: qsTr("State of charge")
                    source: "qrc:/theme/ic_battery_soc.svg"
                    bind: Utils.path(root.bindPrefix, "/Soc")
                    decimals: 0
                    unit: "%"
                    valueFont.pixelSize: 34
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                }

                Loader {
                    objectName: "networkButton"
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: 4
                    source: root._optional("ButtonDaRaruzNetworking.qml")
                }
            }

            FlickableLiveData {
                id: portraitFlickable
                objectName: "portraitFlickable"
                anchors.top: mainWidgetPane.bottom
                contractableWidget: mainWidgetPane
                contentHeight: (valuesLoader.item ? valuesLoader.item.height + 30 : 0) + (root.alertActive ? 60 : 0)

                Loader {
                    id: valuesLoader
                    objectName: "valuesLoader"
                    width: portraitFlickable.width
                    active: root.itemsLoadAllowed
                    sourceComponent: statusColumn
                }
            }
        }

        Loader {
            objectName: "distributorsLoader"
            active: root.itemsLoadAllowed && root._items !== null
            sourceComponent: distributorsComponent
        }

        Loader {
            id: batteryLoader
            objectName: "batteryLoader"
            readonly property bool isselected: SwipeView.isCurrentItem
            active: root.ngLayout && root.itemsLoadAllowed && root._items !== null && !root.large
            sourceComponent: batteryComponent
        }

        Loader {
            objectName: "historyLoader"
            active: root.itemsLoadAllowed && root._items !== null && root.historyVisited
            sourceComponent: historyComponent
        }

        BatteryMonitorTrendsLoader {
            objectName: "graphsLoader"
            fileName: "PageGraphsTavokRezurOva.qml"
            page: root
            wanted: !root.large
            current: mainSwipe.currentIndex === root.trendsIndex
        }
    }

    Pane {
        id: landscapePane
        objectName: "landscapePane"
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

        TabBar {
            id: rightTabs
            objectName: "sideTabBar"
            width: parent.width
            currentIndex: rightSwipe.currentIndex
            Material.background: VStyle.toolbarColor
            Material.foreground: VStyle.titleTextColor
            Material.accent: VStyle.tamseloAccentColor
            Repeater {
                model: root.tabNames
                delegate: DeviceTabButton {
                    required property string modelData
                    text: modelData
                    leftPadding: 4
                    rightPadding: 4
                    Material.accent: "#ffffff"
                    palette.buttonText: checked ? "#ffffff" : VStyle.titleTextColor
                }
            }
        }

        SwipeView {
            id: rightSwipe
            objectName: "rightSwipe"
            anchors.top: rightTabs.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            interactive: !VStyle.isDesktop
            currentIndex: rightTabs.currentIndex
            clip: true
            Component.onCompleted: {
                if (!root.ngLayout)
                    rightSwipe.removeItem(batteryLoaderLandScape)
            }

            Flickable {
                contentHeight: rightPanelLoader.item ? rightPanelLoader.item.height + 10 + (root.alertActive ? 60 : 0) : 0
                clip: true
                ScrollBar.vertical: ScrollBar {}
                Loader {
                    id: rightPanelLoader
                    objectName: "rightPanelLoader"
                    width: landscapePane.width
                    active: root.itemsLoadAllowed && root.large
                    sourceComponent: statusColumn
                }
            }
            Loader {
                objectName: "sideDistributorsLoader"
                active: root.itemsLoadAllowed && VStyle.isLargeScreen && root._items !== null
                sourceComponent: distributorsComponent
            }
            Loader {
                id: batteryLoaderLandScape
                objectName: "batteryLoaderLandScape"
                readonly property bool isselected: SwipeView.isCurrentItem
                active: root.ngLayout && root.itemsLoadAllowed && VStyle.isLargeScreen && root._items !== null
                sourceComponent: batteryComponent
            }
            Loader {
                objectName: "sideHistoryLoader"
                active: root.itemsLoadAllowed && VStyle.isLargeScreen && root._items !== null
                sourceComponent: historyComponent
            }
            BatteryMonitorTrendsLoader {
                fileName: "PageGraphsTavokRezurOva.qml"
                page: root
                wanted: root.large
                current: rightSwipe.currentIndex === root.trendsIndex
            }
        }
    }

    BmsOffReasonDrawer {
        id: offReasonPanel
        objectName: "offReasonPanel"
        page: root
        title: qsTr("Device off reason")
        showNumberOfAlers: false
        clearOnClose: true
    }
    BmsOffReasonDrawer {
        id: allowToChargeOffReasonPanel
        objectName: "allowToChargeOffReasonPanel"
        page: root
        title: qsTr("Charging not allowed")
    }
    BmsOffReasonDrawer {
        id: allowToDischargeOffReasonPanel
        objectName: "allowToDischargeOffReasonPanel"
        page: root
        title: qsTr("Discharging not allowed")
    }

    VMessageDialog {
        id: powerUpDialog
        objectName: "powerUpDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        text: qsTr("Tavok Rezur OVA will power up the system.")
        standardButtons: Dialog.Ok | Dialog.Cancel
        // A write while the link is down would reach the device whenever it
        // came back, long after the choice: it is dropped.
        onAccepted: {
            if (root._items && root.connected)
                root._items.settings.mode.setValue(root.modeOn)
        }
    }

    DialogRadioButtons {
        id: modeDialog
        objectName: "modeDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: qsTr("Mode")
        width: Math.min(350, 0.9 * root.width)
        height: Math.min(400, 0.9 * root.height)
        standardButtons: Dialog.Ok | Dialog.Cancel
        model: ListModel {
            id: modeModel
            ListElement { text: QT_TR_NOOP("Off"); value: 0x04; description: QT_TR_NOOP("Choose off if you want to shut down the system.") }
            ListElement { text: QT_TR_NOOP("Standby"); value: 0xFC; description: QT_TR_NOOP("Choose standby if you want to keep the CAN interface active and AUX on. (Higher power consumption)") }
            ListElement { text: QT_TR_NOOP("Keep On"); value: 0x03; description: QT_TR_NOOP("Select this option or press cancel to stay On") }
        }
        onAboutToShow: {
            var mode = root._items ? root._items.settings.mode.value : undefined
            var index = -1
            for (var i = 0; i < modeModel.count; ++i) {
                if (modeModel.get(i).value === mode)
                    index = i
            }
            currentIndex = index
        }
        onAccepted: {
            if (currentIndex >= 0 && root._items && root.connected)
                root._items.settings.mode.setValue(modeModel.get(currentIndex).value)
        }
    }

    Component {
        id: statusColumn

        TavokRezurOvaStatusColumn {
            width: root.large ? 360 : portraitFlickable.width
            page: root
            onOffReasonsRequested: reasons => root.showOffReasons(reasons)
        }
    }

    Component {
        id: distributorsComponent
        PageDistributorsTavokRezurOva {
            objectName: "distributorsPage"
            width: root.large ? landscapePane.width : (parent ? parent.width : 0)
            bindPrefix: root.bindPrefix
            items: root._items
            alertActive: root.alertActive
            Material.background: VStyle.devicePaneColor
            Material.elevation: 0
        }
    }

    Component {
        id: historyComponent
        PageHistoryTavokRezurOva {
            objectName: "historyPage"
            width: root.large ? landscapePane.width : (parent ? parent.width : 0)
            bindPrefix: root.bindPrefix
            items: root._items
            alertActive: root.alertActive
            Material.background: VStyle.devicePaneColor
            Material.elevation: 0
        }
    }

    // The bank's batteries and cells, which the lithium part of the program
    // brings; until then the tab says so.
    Component {
        id: batteryComponent
        Loader {
            id: batteryTab
            readonly property string url: root._optional("PageBatteryDigital.qml")
            width: root.large ? landscapePane.width : (parent ? parent.width : 0)
            sourceComponent: url !== "" ? batteryPage : batteryNotYet
            Component {
                id: batteryPage
                Loader {
                    source: batteryTab.url
                    onLoaded: {
                        item.bindPrefix = Qt.binding(() => root.bindPrefix)
                        item.items = Qt.binding(() => root._items)
                        item.tabvisible = Qt.binding(() => root.large ? batteryLoaderLandScape.isselected
                                                                      : batteryLoader.isselected)
                    }
                }
            }
            Component {
                id: batteryNotYet
                Rectangle {
                    color: VStyle.devicePaneColor
                    Label {
                        objectName: "batteryNotAvailable"
                        anchors.centerIn: parent
                        width: parent.width - 32
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        color: VStyle.titleTextColor
                        opacity: 0.7
                        text: qsTr("The battery view is not available in this version.")
                    }
                }
            }
        }
    }
}
