import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The device page of a solar charge controller: the power gauge over the
// live values, the daily history and the trends, as three tabs in a narrow
// window and as a status pane with the history graphs beside a right panel
// of live values and trends in a wide one. The drawer of off reasons
// explains, on request, why the charger is off.
DevicePage {
    id: root

    // The gauge's full scale: the higher charge voltage times the rated
    // current of the model; 500 W until both voltages are read or when the
    // model name gives no current.
    readonly property real maxPower: {
        if (!items)
            return 500
        var b = items.battery_settings
        if (!b.absorptionVoltage.valid || !b.equalizationVoltage.valid)
            return 500
        var power = getMaxPower()
        return power > 0 ? power : 500
    }
    property bool everActive: false
    // Which history graph the large layout shows: 0 the last 30 days, 1 the
    // detailed graph, 2 the trackers.
    property int historyView: 0
    readonly property alias offReasonPanel: offReasonDrawer
    readonly property alias daRaruzNetworkButton: networkButton
    readonly property bool large: VStyle.useLargeScreenLayout
    // The Trends page is made in the background only once every setting is
    // in (at once when its tab is shown): made with the live data, its first
    // creation loaded its types in one go and held the serial line for up to
    // 150 ms while the settings were still being read. The charger's stored
    // trends are fetched only once the settings are in anyway.
    readonly property bool _trendsInBackground: items !== null && items.allSettingsFetched === true
    // The large page's last 30 days keep at least the height they read at.
    readonly property real _historyReadableHeight: fullHistoryLoader.item ? fullHistoryLoader.item.readableHeight : 0

    function _optional(fileName) {
        return ProductsHelper.pageUrl(fileName)
    }

    function ratedCurrent() {
        var model = product && product.model ? String(product.model) : ""
        var slash = model.indexOf("/")
        if (slash === -1)
            return 0
        var digits = /^\d+/.exec(model.substring(slash + 1))
        return digits ? parseInt(digits[0], 10) : 0
    }

    function getMaxPower() {
        var b = items.battery_settings
        return Math.max(Number(b.absorptionVoltage.value), Number(b.equalizationVoltage.value)) * ratedCurrent()
    }

    itemsComponent: ZUdiItemsSolarCharger {
        bindPrefix: root.bindPrefix
    }

    settingsPage: Component {
        PageSettingsSolarCharger {
            bindPrefix: root.bindPrefix
            items: root.items
        }
    }

    headerExtraItems: TabBar {
        id: tabBar
        objectName: "tabBar"
        width: parent ? parent.width : 0
        enabled: root.connected && !root.large
        visible: !root.large
        height: visible ? 48 : 0
        currentIndex: mainSwipe.currentIndex
        Material.background: VStyle.toolbarProfileColor
        Material.foreground: VStyle.titleTextColor
        Material.accent: "white"
        onVisibleChanged: {
            if (!visible)
                currentIndex = 0
        }
        onCurrentIndexChanged: mainSwipe.currentIndex = currentIndex

        Repeater {
            model: [qsTr("Status"), qsTr("History"), qsTr("Trends")]
            delegate: DeviceTabButton {
                required property string modelData
                text: modelData
                visible: tabBar.enabled
            }
        }
    }

    // Back on the page after another was pushed over it: Status again.
    onVisibleChanged: {
        if (!visible)
            tabBar.currentIndex = 0
    }
    onLargeChanged: tabBar.currentIndex = 0

    SwipeView {
        id: mainSwipe
        objectName: "mainSwipe"
        anchors.fill: parent
        anchors.rightMargin: landscapePane.width
        interactive: !VStyle.isDesktop && !portraitFlickable.moving && !root.large
        enabled: root.connected
        clip: true
        onCurrentIndexChanged: {
            tabBar.currentIndex = currentIndex
            if (currentIndex === 1)
                root.everActive = true
        }

        Pane {
            id: livePane
            objectName: "livePane"
            padding: 0
            Material.background: VStyle.devicePaneColor

            ExpandableDeviceWidget {
                id: mainWidget
                objectName: "mainWidget"
                width: parent.width
                z: 1
                icon: "qrc:/theme/ic_panel_power.svg"
                description: qsTr("Solar")
                // On the large page the dial gives up height to the last 30
                // days below it in a low window, down to a size that still
                // reads.
                maxHeight: root.large ? Math.max(150, Math.min(240, livePane.height - historyHeader.height - 1
                                                                    - root._historyReadableHeight))
                                      : 210
                minHeight: 56
                isContractable: !root.large
                showDescriptionAtBottom: root.large
                expandedTopMargin: height * 0.12
                onIsContractableChanged: {
                    if (!isContractable)
                        y = 0
                }

                expandedWidget: VDial {
                    objectName: "powerGauge"
                    // The dial fills the widget below its top margin, as
                    // at the full height, whatever height it is given.
                    width: root.large ? Math.min(210, mainWidget.maxHeight - mainWidget.expandedTopMargin - 2) : 190
                    height: width
                    y: 10
                    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                    bind: Utils.path(root.bindPrefix, "/Yield/Power")
                    unit: "W"
                    maxValue: root.maxPower
                }
                contractedWidget: IconValueRow {
                    description: qsTr("Solar")
                    source: "qrc:/theme/ic_panel_power.svg"
                    bind: Utils.path(root.bindPrefix, "/Yield/Power")
                    decimals: 0
                    unit: "W"
                    valueFont.pixelSize: 34
                }

                Loader {
                    id: networkButton
                    objectName: "networkButton"
                    readonly property bool parallelOperation: item !== null && item.parallelOperation === true
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: 4
                    asynchronous: true
                    source: root._optional("ButtonDaRaruzNetworking.qml")
                }
            }

            Pane {
                id: underWidget
                objectName: "underWidget"
                anchors.top: mainWidget.bottom
                anchors.topMargin: mainWidget.y
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                padding: 0
                Material.background: root.large ? VStyle.secondaryColor : "transparent"

                RowLayout {
                    id: historyHeader
                    objectName: "historyHeader"
                    visible: root.large
                    x: 8
                    width: parent.width - 16
                    height: visible ? 32 : 0
                    spacing: 16

                    ToolButton {
                        objectName: "pageExportButton"
                        implicitWidth: 24
                        implicitHeight: 24
                        contentItem: IconFont { name: pageExporter.iconName; color: "white" }
                        onClicked: pageExporter.start()
                    }
                    SolarChargerGraphLabel {
                        text: qsTr("Last 30 days")
                        chosen: root.historyView === 0
                        onClicked: root.historyView = 0
                    }
                    SolarChargerGraphLabel {
                        text: qsTr("Detailed")
                        chosen: root.historyView === 1
                        onClicked: root.historyView = 1
                    }
                    SolarChargerGraphLabel {
                        objectName: "pageTrackerLabel"
                        text: qsTr("Trackers")
                        visible: trackerHistoryLoader.active
                        chosen: root.historyView === 2
                        onClicked: root.historyView = 2
                    }
                    Item { Layout.fillWidth: true }
                    ToolButton {
                        objectName: "pageResetButton"
                        contentItem: IconFont { name: "restore"; color: "white" }
                        onClicked: root._resetDialog().open()
                    }
                }
                Rectangle {
                    visible: root.large
                    anchors.top: historyHeader.bottom
                    width: parent.width
                    height: 1
                    color: "white"
                    opacity: 0.16
                }

                Item {
                    id: historyArea
                    anchors.top: historyHeader.bottom
                    anchors.topMargin: 1
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    readonly property bool graphsAllowed: root.itemsLoadAllowed && VStyle.isLargeScreen
                                                          && root.items !== null

                    Loader {
                        id: fullHistoryLoader
                        objectName: "fullHistoryLoader"
                        anchors.fill: parent
                        active: historyArea.graphsAllowed
                        asynchronous: true
                        sourceComponent: SolarChargerHistoryGraphFullSceen {
                            items: root.items
                            bindPrefix: root.bindPrefix
                            showCloseButton: false
                            showTitle: false
                            visible: root.large && root.historyView === 0
                        }
                    }
                    Loader {
                        id: historyLoader
                        objectName: "historyLoader"
                        anchors.fill: parent
                        anchors.leftMargin: 71
                        active: historyArea.graphsAllowed
                        asynchronous: true
                        sourceComponent: SolarChargerHistoryGraph {
                            items: root.items
                            bindPrefix: root.bindPrefix
                            visible: root.large && root.historyView === 1
                            enabled: visible
                        }
                    }
                    Loader {
                        id: trackerHistoryLoader
                        objectName: "trackerHistoryLoader"
                        anchors.fill: parent
                        anchors.leftMargin: 71
                        readonly property string url: root._optional("MpptTrackerHistoryGraph.qml")
                        active: historyArea.graphsAllowed && url !== ""
                                && Number(root.items.live_data.nrOfTrackers.value) > 1
                        source: url
                        visible: root.large && root.historyView === 2
                        onLoaded: {
                            item.items = Qt.binding(() => root.items)
                            item.bindPrefix = Qt.binding(() => root.bindPrefix)
                        }
                    }
                }

                FlickableLiveData {
                    id: portraitFlickable
                    objectName: "portraitFlickable"
                    contractableWidget: mainWidget

                    Loader {
                        id: valuesLoader
                        objectName: "valuesLoader"
                        width: portraitFlickable.width
                        active: root.itemsLoadAllowed && !root.large && root.items !== null
                        asynchronous: true
                        sourceComponent: liveDataValues
                    }
                }
            }
        }

        Loader {
            id: historyPageLoader
            objectName: "historyPageLoader"
            active: root.itemsLoadAllowed && root.items !== null && root.everActive
            sourceComponent: PageSolarChargerHistory {
                items: root.items
                bindPrefix: root.bindPrefix
                Material.background: VStyle.devicePaneColor
            }
        }

        SolarChargerTrendsLoader {
            objectName: "graphsLoader"
            page: root
            wanted: !root.large
            current: mainSwipe.currentIndex === 2
            backgroundAllowed: root._trendsInBackground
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
            objectName: "rightTabs"
            width: parent.width
            currentIndex: rightSwipe.currentIndex
            Material.background: VStyle.toolbarProfileColor
            Material.foreground: VStyle.titleTextColor
            Material.accent: "white"
            DeviceTabButton { text: qsTr("Status") }
            DeviceTabButton { text: qsTr("Trends") }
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
                contentHeight: rightPanelLoader.item ? rightPanelLoader.item.height + 30 : 0
                ScrollBar.vertical: ScrollBar {}
                Loader {
                    id: rightPanelLoader
                    objectName: "rightPanelLoader"
                    width: landscapePane.width
                    active: root.itemsLoadAllowed && root.large && root.items !== null
                    asynchronous: true
                    sourceComponent: liveDataValues
                }
            }
            SolarChargerTrendsLoader {
                objectName: "sideGraphsLoader"
                page: root
                wanted: root.large
                current: rightSwipe.currentIndex === 1
                backgroundAllowed: root._trendsInBackground
            }
        }
    }

    Component {
        id: liveDataValues

        SolarChargerLiveValues {
            objectName: "liveValues"
            width: root.large ? landscapePane.width : portraitFlickable.width
            items: root.items
            bindPrefix: root.bindPrefix
            offReasonPanel: offReasonDrawer
            networkButton: root.daRaruzNetworkButton
        }
    }

    AlertNotificationDrawer {
        id: offReasonDrawer
        objectName: "offReasonPanel"
        z: 10
        anchors.right: parent ? parent.right : undefined
        width: root.large ? Math.max(360, landscapePane.width) : (parent ? parent.width : 0)
        title: qsTr("Charger off reason")
        showNumberOfAlers: false
        popOnNotificationAdded: true
        clearOnClose: true
        showTime: false
        useSystemToolbarHeight: false
        enabled: root.connected && root.items !== null
        onDeepLinkClicked: link => {
            if (String(link).indexOf("PageProductInfo") === -1)
                return
            var stack = appWindow ? appWindow.stackView : null
            var page = root._optional("PageProductInfo.qml")
            if (stack && page !== "")
                stack.push(page, { "bindPrefix": root.bindPrefix })
        }
    }

    SolarChargerHistoryExport {
        id: pageExporter
        items: root.items
    }

    // Made when first asked for, so that opening the page does not wait for
    // a dialog.
    property var _pageResetDialog: null
    function _resetDialog() {
        if (!_pageResetDialog)
            _pageResetDialog = pageResetDialog.createObject(root)
        return _pageResetDialog
    }
    Component {
        id: pageResetDialog
        SolarChargerResetHistory {
            items: root.items
        }
    }
}
