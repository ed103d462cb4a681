import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The device page of the compact BMS family: the state of charge over the
// status column (the BMS Remote section, whether charging and discharging
// are allowed and why not, the alternator and Ziviru+ outputs of the
// 12-200, the battery), with Battery and History tabs. A narrow window puts
// the tabs across the page, a wide one beside the state of charge in a side
// pane of 360.
DevicePage {
    id: root

    readonly property int deviceModeChargeOn: 1
    readonly property int deviceModeDischargeOn: 2
    readonly property int deviceModeOn: 3
    readonly property int deviceModeOff: 4
    readonly property int deviceModeStandby: 252
    readonly property int auxModeOff: 0
    readonly property int auxModeCharging: 1
    readonly property int auxModeWarning: 2
    readonly property int auxModeDisconnection: 3
    readonly property int auxModeAlarm: 4

    property bool historyVisited: false

    readonly property bool large: VStyle.useLargeScreenLayout
    readonly property var _items: items && items.isPimbrel !== undefined ? items : null
    readonly property var _live: _items ? _items.live_data : null
    readonly property var _settings: _items ? _items.settings : null
    readonly property bool fuseTypeIsNotSet: !updatePageActive && _settings !== null
                                             && _settings.fuseType.isSynchronized
                                             && (_settings.fuseType.value === undefined
                                                 || _settings.fuseType.value === null
                                                 || Number(_settings.fuseType.value) === 0xFF)
    readonly property bool alertActive: notifications !== null && notifications !== undefined
                                        && notifications.numOfAlarms > 0
    readonly property var tabNames: [qsTr("Status"), qsTr("Battery"), qsTr("History")]
    readonly property real _drawerWidth: large ? Math.max(360, rightSwipe.width) : width

    readonly property alias allowToChargeOffReasonsHandler: allowToChargeOffReasonsHandler
    readonly property alias allowToDischargeOffReasonsHandler: allowToDischargeOffReasonsHandler
    readonly property alias alternatorChargeOffReasonsHandler: alternatorChargeOffReasonsHandler
    readonly property alias systemOffReasonsHandler: systemOffReasonsHandler
    readonly property alias systemDischargeOffReasonsHandler: systemDischargeOffReasonsHandler
    readonly property alias systemChargeOffReasonsHandler: systemChargeOffReasonsHandler

    function _optional(fileName) {
        return ProductsHelper.pageUrl(fileName)
    }
    function _valid(item) {
        return item !== null && item !== undefined && item.valid && item.value !== undefined && item.value !== null
    }
    function _raw(item) {
        return _valid(item) ? Number(item.value) | 0 : 0
    }
    function _on(item) {
        return item.value === true || Number(item.value) !== 0
    }
    function timeRemainingText() {
        if (!_live)
            return "--"
        var current = _live.batteryCurrent
        if (current.valid && Number(current.value) >= 0)
            return qsTr("Infinite")
        if (!_live.timeToGo.valid)
            return Utils.minutesToString(undefined)
        return Utils.minutesToString(Math.max(Number(_live.timeToGo.value), 1) / 60)
    }
    function allowedText(item, preAlarmShown) {
        if (!_valid(item))
            return "-"
        if (!_on(item))
            return qsTr("No")
        return preAlarmShown && _items.preAlarm ? qsTr("Pre-alarm") : qsTr("Yes")
    }
    function auxModeText(item) {
        if (!_valid(item))
            return "--"
        switch (Number(item.value)) {
        case auxModeOff: return qsTr("Off")
        case auxModeCharging: return qsTr("Charging")
        case auxModeWarning: return qsTr("Warning")
        case auxModeAlarm: return qsTr("Alarm")
        case auxModeDisconnection: return qsTr("Disconnection")
        }
        return "--"
    }

    // Opens the drawer with the reasons why an output of the status column
    // is off, as its section names them.
    function showOffReasons(reasons) {
        var shown = {
            "allowToCharge": [allowToChargeOffReasonsHandler, allowToChargeOffReasonPanel],
            "allowToDischarge": [allowToDischargeOffReasonsHandler, allowToDischargeOffReasonPanel],
            "alternatorCharge": [alternatorChargeOffReasonsHandler, alternatorChargeOffReasonPanel],
            "system": [systemOffReasonsHandler, systemOffReasonPanel],
            "systemDischarge": [systemDischargeOffReasonsHandler, systemDischargeOffReasonPanel],
            "systemCharge": [systemChargeOffReasonsHandler, systemChargeOffReasonPanel]
        }[reasons]
        if (shown)
            shown[0].showOffReasonPopupAlarm(shown[1])
    }

    onFuseTypeIsNotSetChanged: {
        if (fuseTypeIsNotSet && _items && _items.isRezurOva)
            fuseTypeDialog.open()
    }

    itemsComponent: ZUdiItemsPimbrel {
        bindPrefix: root.bindPrefix
        connected: root.connected
    }

    settingsPage: Component {
        PageSettingsPimbrel {
            bindPrefix: root.bindPrefix
            items: root.items
        }
    }

    PimbrelOffReasons {
        id: allowToChargeOffReasonsHandler
        offReasonRawValue: root._raw(root._live ? root._live.allowToChargeOffReason : null)
    }
    PimbrelOffReasons {
        id: allowToDischargeOffReasonsHandler
        isChargeOffReason: false
        offReasonRawValue: root._raw(root._live ? root._live.allowToDischargeOffReason : null)
    }
    PimbrelOffReasons {
        id: alternatorChargeOffReasonsHandler
        offReasonRawValue: root._raw(root._live ? root._live.chargeOffReason : null)
        r2Name: qsTr("#2: Alternator/starter voltage too low")
        r2Description: qsTr("Alternator charging disabled due to the Alternator/Starter voltage has dropped below the low voltage shutdown level.")
        r2Advice: qsTr("Alternator charging will restart if the voltage rises above the low battery restart level. Check the manual or ask for support.")
    }
    PimbrelOffReasons {
        id: systemOffReasonsHandler
        offReasonRawValue: {
            if (!root._live)
                return 0
            var discharge = root._live.systemDischargeOffReason
            var charge = root._live.systemChargeOffReason
            if (root._valid(discharge) && root._valid(charge))
                return root._raw(discharge) | root._raw(charge)
            return root._raw(discharge)
        }
    }
    PimbrelOffReasons {
        id: systemDischargeOffReasonsHandler
        isChargeOffReason: false
        offReasonRawValue: root._raw(root._live ? root._live.systemDischargeOffReason : null)
    }
    PimbrelOffReasons {
        id: systemChargeOffReasonsHandler
        offReasonRawValue: root._raw(root._live ? root._live.systemChargeOffReason : null)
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
                visible: tabBar.enabled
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
            if (currentIndex === 2)
                root.historyVisited = true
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
                visible: !root.large
                contentHeight: (valuesLoader.item ? valuesLoader.item.height + 30 : 0) + (root.alertActive ? 60 : 0)

                Loader {
                    id: valuesLoader
                    objectName: "valuesLoader"
                    width: portraitFlickable.width
                    active: root.itemsLoadAllowed
                    sourceComponent: liveDataValues
                }
            }
        }

        Loader {
            id: batteryLoader
            objectName: "batteryLoader"
            readonly property bool isselected: SwipeView.isCurrentItem
            active: root.itemsLoadAllowed && root._items !== null && !root.large
            sourceComponent: batteryComponent
        }

        Loader {
            objectName: "historyLoader"
            active: root.itemsLoadAllowed && root._items !== null && root.historyVisited
            sourceComponent: historyComponent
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

            Flickable {
                id: rightFlickable
                contentHeight: rightPanelLoader.item ? rightPanelLoader.item.height + 10 + (root.alertActive ? 60 : 0) : 0
                clip: true
                ScrollBar.vertical: ScrollBar {
                    visible: rightFlickable.contentHeight > rightFlickable.height
                    policy: VStyle.isDesktop && visible ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                    interactive: !VStyle.isDesktop || hovered || pressed
                }
                Loader {
                    id: rightPanelLoader
                    objectName: "rightPanelLoader"
                    width: landscapePane.width
                    active: root.itemsLoadAllowed && root.large
                    sourceComponent: liveDataValues
                }
            }
            Loader {
                id: batteryLoaderLandScape
                objectName: "batteryLoaderLandScape"
                readonly property bool isselected: SwipeView.isCurrentItem
                active: root.itemsLoadAllowed && VStyle.isLargeScreen && root._items !== null
                sourceComponent: batteryComponent
            }
            Loader {
                objectName: "sideHistoryLoader"
                active: root.itemsLoadAllowed && VStyle.isLargeScreen && root._items !== null
                sourceComponent: historyComponent
            }
        }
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
    BmsOffReasonDrawer {
        id: alternatorChargeOffReasonPanel
        objectName: "alternatorChargeOffReasonPanel"
        page: root
        title: qsTr("Alternator Charging off")
    }
    BmsOffReasonDrawer {
        id: systemOffReasonPanel
        objectName: "systemOffReasonPanel"
        page: root
        title: qsTr("Ziviru+ off")
    }
    BmsOffReasonDrawer {
        id: systemDischargeOffReasonPanel
        objectName: "systemDischargeOffReasonPanel"
        page: root
        title: qsTr("Ziviru+ discharging off")
    }
    BmsOffReasonDrawer {
        id: systemChargeOffReasonPanel
        objectName: "systemChargeOffReasonPanel"
        page: root
        title: qsTr("Ziviru+ charging off")
    }

    VMessageDialog {
        id: fuseTypeDialog
        objectName: "fuseTypeDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        textFormat: Text.RichText
        text: qsTr("Charge Current cannot be determined.") + "<br>"
              + qsTr("Please go to settings page and set the fuse type to view Charge Current.")
        standardButtons: Dialog.Ok
    }

    PimbrelRemoteDialogs {
        id: remoteDialogs
        page: root
    }

    Component {
        id: liveDataValues

        ColumnLayout {
            objectName: "statusColumn"
            width: root.large ? landscapePane.width : portraitFlickable.width
            spacing: 16

            PimbrelRemoteSections {
                Layout.fillWidth: true
                page: root
                dialogs: remoteDialogs
            }

            PimbrelBmsStateSection {
                page: root
                onOffReasonsRequested: reasons => root.showOffReasons(reasons)
            }

            LiveDataSection {
                objectName: "batterySection"
                description: qsTr("Battery")
                Layout.fillWidth: true
                Layout.topMargin: 10

                IconValueRow {
                    objectName: "voltageRow"
                    description: qsTr("Voltage")
                    source: "qrc:/theme/ic_battery_voltage.svg"
                    item: root._live ? root._live.batteryVoltage : null
                }
                IconValueRow {
                    objectName: "currentRow"
                    description: qsTr("Current")
                    source: "qrc:/theme/ic_battery_current.svg"
                    item: root._live ? root._live.batteryCurrent : null
                }
                IconValueRow {
                    objectName: "powerRow"
                    description: qsTr("Power")
                    source: "qrc:/theme/ic_battery_power.svg"
                    item: root._live ? root._live.batteryPower : null
                }
                IconValueRow {
                    objectName: "consumedRow"
                    description: qsTr("Consumed Ah")
                    source: "qrc:/theme/ic_battery_amphours.svg"
                    item: root._live ? root._live.consumedAmphours : null
                }
                IconValueRow {
                    objectName: "timeRemainingRow"
                    description: qsTr("Time remaining")
                    source: "qrc:/theme/ic_battery_time.svg"
                    text: root.timeRemainingText()
                }
            }
        }
    }

    Component {
        id: historyComponent
        PageHistoryPimbrel {
            objectName: "historyPage"
            width: root.large ? landscapePane.width : (parent ? parent.width : 0)
            bindPrefix: root.bindPrefix
            items: root._items
            alertActive: root.alertActive
            Material.background: VStyle.devicePaneColor
            Material.elevation: 0
        }
    }

    // The bank's batteries and cells, from the lithium part of the program
    // where that part is present; otherwise the tab says so.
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
                        item.alertActive = Qt.binding(() => root.alertActive)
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
