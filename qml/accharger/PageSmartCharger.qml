import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml
import "../js/TabPages.js" as TabPages

// The device page of a smart AC charger: the charge state with its stage
// dots and the charge curve, the live values, why the charger is off, and
// the charge-cycle history. Tabs Status, Graph (narrow window, charger
// view) and History (when the charger keeps one); the Graph and History
// pages are built the first time they are wanted and then kept.
DevicePage {
    id: root

    property bool showRepAbs: false
    property bool historyEverShown: false
    // Once offered, the History tab stays for the life of the page.
    property bool historyTabSeen: false
    readonly property alias offReasonPanel: offReasonDrawer
    readonly property bool large: VStyle.useLargeScreenLayout
    readonly property bool inChargerMode: items !== null && (!items.settings.deviceFunction.valid
                                                             || Number(items.settings.deviceFunction.value) === 0)
    readonly property bool showPsuValuesAndSettings: !inChargerMode && settingsPageIsActive
    readonly property bool showHistory: items !== null && items.capabilities.hasHistory.value === 1
    readonly property bool showOffReason: {
        if (!items || !items.live_data.state.valid)
            return false
        var reason = items.live_data.deviceOffReason
        var mask = reason.valid ? Number(reason.value) >>> 0 : 0
        return mask > 0 && (Number(items.live_data.state.value) === 0 || (mask & 0x40) !== 0)
    }
    readonly property int liveState: items && items.live_data.state.valid ? Number(items.live_data.state.value) : 0
    readonly property int statusState: showOffReason ? 0 : liveState
    readonly property bool testShown: items !== null && items.capabilities.hasBatteryTest.value === 1
    readonly property bool reconditionShown: {
        if (!items)
            return false
        var type = Number(items.battery_settings.batteryType.value)
        return type === 1 || type === 3 || Number(items.battery_settings.autoEqualize.value) > 0
    }
    readonly property bool lithium: items !== null && items.battery_settings.batteryType.value === 4
    readonly property bool graphTabShown: !large && inChargerMode
    readonly property bool historyTabShown: showHistory || historyTabSeen
    readonly property bool tabBarShown: (!large && inChargerMode) || historyTabShown

    // The short texts of the set off-reason bits, in the table's order.
    function getOffReason(offReason) {
        var mask = Number(offReason) >>> 0
        var texts = [[0x1, qsTr("Low mains")], [0x4, qsTr("Soft switch")], [0x8, qsTr("Remote input inactive")],
                     [0x10, qsTr("Alarm")], [0x200, qsTr("Low battery temperature")]]
        var out = []
        for (var i = 0; i < texts.length; ++i) {
            if ((mask & texts[i][0]) !== 0)
                out.push(texts[i][1])
        }
        return out.join(", ")
    }

    function _optional(fileName) {
        return ProductsHelper.pageUrl(fileName)
    }

    // Pages and tabs stand in the same order: Status, Graph when shown,
    // History when shown.
    function arrangePages() {
        var wanted = [statusPage]
        var tabs = [statusTab]
        if (graphTabShown) {
            wanted.push(graphPage)
            tabs.push(graphTab)
        }
        if (historyTabShown) {
            wanted.push(historyPage)
            tabs.push(historyTab)
        }
        TabPages.arrange(mainSwipe, wanted, pageShelf, tabBar, tabs, tabShelf)
    }

    onGraphTabShownChanged: arrangePages()
    onHistoryTabShownChanged: arrangePages()
    onShowHistoryChanged: {
        if (showHistory)
            historyTabSeen = true
    }
    onTabBarShownChanged: {
        if (!tabBarShown)
            mainSwipe.currentIndex = 0
    }
    Component.onCompleted: {
        if (showHistory)
            historyTabSeen = true
        arrangePages()
    }

    itemsComponent: ZUdiItemsSmartCharger {
        bindPrefix: root.bindPrefix
        productRecord: root.product
    }

    settingsPage: Component {
        PageSettingsSmartCharger {
            bindPrefix: root.bindPrefix
            items: root.items
            isDemoProduct: root.isDemoProduct
            connected: root.connected
            product: root.product
        }
    }

    headerExtraItems: TabBar {
        id: tabBar
        objectName: "tabBar"
        width: parent ? parent.width : 0
        visible: root.tabBarShown
        enabled: root.connected && visible
        height: visible ? 48 : 0
        Material.background: VStyle.toolbarProfileColor
        Material.foreground: VStyle.titleTextColor
        Material.accent: "white"
        onCurrentIndexChanged: mainSwipe.currentIndex = currentIndex
    }

    // Tabs and pages out of view wait here, built, until wanted again.
    Item {
        id: tabShelf
        visible: false

        DeviceTabButton {
            id: statusTab
            objectName: "statusTab"
            text: qsTr("Status")
            visible: tabBar.enabled
        }
        DeviceTabButton {
            id: graphTab
            objectName: "graphTab"
            text: qsTr("Graph")
        }
        DeviceTabButton {
            id: historyTab
            objectName: "historyTab"
            text: qsTr("History")
        }
    }

    Item {
        id: pageShelf
        visible: false

        Pane {
            id: statusPage
            objectName: "statusPage"
            padding: 0
            Material.background: VStyle.devicePaneColor

            ExpandableDeviceWidget {
                id: mainWidget
                objectName: "mainWidget"
                width: parent.width - rightPane.width
                z: 1
                icon: "qrc:/theme/ic_state.svg"
                description: qsTr("State")
                // A long state text (German, or the storage stage's) wraps to
                // more lines than the usual height holds: the top margin then
                // gives way first and the panel grows only by what is still
                // missing, so that the text never runs under the curve or the
                // values below while the curve keeps its place where it can.
                readonly property real stateHeight: root.inChargerMode ? statusState.contentHeight : 0
                readonly property real minTopMargin: 8
                maxHeight: Math.max(stateHeight + minTopMargin,
                                    root.large ? (root.showPsuValuesAndSettings ? 280 : Math.max(250, statusPage.height - 290))
                                               : 280)
                minHeight: 56
                isContractable: !root.large
                showSeparator: !root.large || root.showPsuValuesAndSettings
                expandedTopMargin: Math.max(minTopMargin, Math.min(height * 0.1, height - stateHeight))
                onIsContractableChanged: {
                    if (!isContractable)
                        y = 0
                }

                expandedWidget: Item {
                    width: mainWidget.width
                    height: childrenRect.height

                    WidgetKPLState {
                        id: statusState
                        objectName: "statusStateWidget"
                        visible: root.inChargerMode
                        width: Math.min(310, mainWidget.width)
                        anchors.horizontalCenter: parent.horizontalCenter
                        state: root.statusState
                        showTest: root.testShown
                        showRecondition: root.reconditionShown
                        isLithiumBattery: root.lithium
                        offDescription: ""

                        IconButton {
                            objectName: "statusOffReasonButton"
                            y: 160
                            anchors.horizontalCenter: parent.horizontalCenter
                            visible: root.showOffReason
                            iconName: "info"
                            iconColor: "white"
                            text: qsTr("Why is the charger off?")
                            onClicked: root.items.checkDeviceOffReason(offReasonDrawer)
                        }
                    }

                    Column {
                        objectName: "psuPanel"
                        visible: !root.inChargerMode
                        width: Math.min(310, mainWidget.width)
                        height: root.large ? 380 : 360
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 10

                        Image {
                            width: 150
                            height: 115
                            anchors.horizontalCenter: parent.horizontalCenter
                            fillMode: Image.PreserveAspectFit
                            source: "qrc:/theme/ic_psu_mode.svg"
                        }
                        VLabel {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            font.pixelSize: 32
                            font.styleName: "Light"
                            fontSizeMode: Text.HorizontalFit
                            color: VStyle.titleTextColor
                            text: statusState.getState().text
                        }
                        IconButton {
                            anchors.horizontalCenter: parent.horizontalCenter
                            visible: root.showOffReason
                            iconName: "info"
                            iconColor: "white"
                            text: qsTr("Why is the charger off?")
                            onClicked: root.items.checkDeviceOffReason(offReasonDrawer)
                        }
                        VLabel {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.WordWrap
                            font.pixelSize: 14
                            lineHeightMode: Text.FixedHeight
                            lineHeight: 18
                            color: VStyle.titleTextColor
                            text: statusState.getState().description
                        }
                    }
                }
                contractedWidget: IconValueRow {
                    objectName: "contractedState"
                    description: qsTr("State")
                    source: "qrc:/theme/ic_state.svg"
                    text: statusState.getState().text
                }

                Loader {
                    objectName: "networkButton"
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: 4
                    source: root._optional("ButtonDaRaruzNetworking.qml")
                }
            }

            Loader {
                objectName: "largeCurve"
                anchors.top: mainWidget.bottom
                width: mainWidget.width
                height: 290
                active: root.itemsLoadAllowed && VStyle.isLargeScreen
                visible: root.large && root.inChargerMode
                sourceComponent: WidgetChargeCurve {
                    state: root.statusState
                    showTest: root.testShown
                    showRepAbs: root.showRepAbs
                    backgroundColor: "transparent"
                }
            }

            // The values list below the state panel, which it contracts as it scrolls.
            Item {
                objectName: "underWidget"
                anchors.top: mainWidget.bottom
                anchors.topMargin: mainWidget.y
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                width: statusPage.width - (root.showPsuValuesAndSettings ? rightPane.width : 0)

                FlickableLiveData {
                    id: portraitFlickable
                    objectName: "portraitFlickable"
                    contractableWidget: mainWidget
                    visible: !root.large || root.showPsuValuesAndSettings
                    enabled: visible

                    Loader {
                        id: valuesLoader
                        objectName: "valuesLoader"
                        width: portraitFlickable.width
                        active: root.itemsLoadAllowed && root.items !== null
                        sourceComponent: liveValues
                    }
                }
            }

            Pane {
                id: rightPane
                objectName: "rightPane"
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

                Flickable {
                    anchors.fill: parent
                    contentHeight: rightValues.item ? rightValues.item.height + 30 : 0
                    clip: true
                    ScrollBar.vertical: ScrollBar {}

                    Loader {
                        id: rightValues
                        objectName: "rightValuesLoader"
                        width: rightPane.width
                        active: root.itemsLoadAllowed && root.large && root.items !== null
                        sourceComponent: liveValues
                    }
                }
            }
        }

        Pane {
            id: graphPage
            objectName: "graphPage"
            padding: 0
            Material.background: VStyle.devicePaneColor

            Loader {
                id: graphLoader
                objectName: "graphLoader"
                width: parent.width
                // Built the first time the Graph tab is offered, then kept.
                property bool wanted: false
                active: wanted
                Connections {
                    target: root
                    function onGraphTabShownChanged() {
                        if (root.graphTabShown)
                            graphLoader.wanted = true
                    }
                }
                Component.onCompleted: wanted = root.graphTabShown
                sourceComponent: Column {
                    width: graphPage.width
                    spacing: 20

                    WidgetChargeCurve {
                        width: parent.width
                        height: 280
                        state: root.liveState
                        showTest: root.testShown
                        showRepAbs: root.showRepAbs
                    }
                    WidgetKPLState {
                        objectName: "graphStateWidget"
                        width: parent.width - 32
                        height: 200
                        anchors.horizontalCenter: parent.horizontalCenter
                        showIcon: false
                        state: root.liveState
                        showTest: root.testShown
                        showRecondition: root.reconditionShown
                        isLithiumBattery: root.lithium
                        offDescription: root.items && root.items.live_data.deviceOffReason.valid
                                        && Number(root.items.live_data.deviceOffReason.value) !== 0
                                        ? qsTr("Charge is disabled due to:<br> %1").arg(
                                              root.getOffReason(root.items.live_data.deviceOffReason.value))
                                        : qsTr("Charge is disabled.")
                    }
                }
            }
        }

        Pane {
            id: historyPage
            objectName: "historyPage"
            padding: 0
            Material.background: VStyle.devicePaneColor

            Loader {
                objectName: "historyLoader"
                anchors.fill: parent
                active: root.itemsLoadAllowed && root.showHistory && root.historyEverShown
                sourceComponent: PageHistoryChargeCycle {
                    bindPrefix: root.bindPrefix
                    items: root.items
                    productFamily: root.product && root.product.family ? String(root.product.family) : ""
                    settingsPageIsActive: root.settingsPageIsActive
                }
            }
        }
    }

    SwipeView {
        id: mainSwipe
        objectName: "mainSwipe"
        anchors.fill: parent
        interactive: !VStyle.isDesktop && !root.large && root.inChargerMode && !portraitFlickable.moving
        enabled: root.connected
        clip: true
        onCurrentIndexChanged: {
            tabBar.currentIndex = currentIndex
            if (currentItem === historyPage)
                root.historyEverShown = true
        }
    }

    Component {
        id: liveValues

        SmartChargerLiveValues {
            objectName: "liveValues"
            width: root.large ? rightPane.width : portraitFlickable.width
            items: root.items
            bindPrefix: root.bindPrefix
            offReasonPanel: offReasonDrawer
            showOffReasonButton: root.showOffReason && mainWidget.y < 0
        }
    }

    AlertNotificationDrawer {
        id: offReasonDrawer
        objectName: "offReasonPanel"
        z: 10
        anchors.right: parent ? parent.right : undefined
        width: root.large ? Math.max(360, rightPane.width) : (parent ? parent.width : 0)
        title: qsTr("Charger off reason")
        showNumberOfAlers: false
        popOnNotificationAdded: true
        clearOnClose: true
        showTime: false
        useSystemToolbarHeight: false
        // Present only for a connected charger with its items; shown only
        // while it holds reasons.
        visible: numOfAlarms > 0 && root.connected && root.items !== null
        enabled: root.connected && root.items !== null
    }
}
