import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml
import "../js/TabPages.js" as TabPages
import "BuckBoostOffReasons.js" as OffReasons

// The device page of a Quendo XS DC-DC converter: its state as a charger or
// as a power supply, why it is off, output, input, battery and alternator
// values, the charge curve, and the History and Trends tabs. The page writes
// nothing itself; the emergency-charge button on the state widget does.
// Tabs: Status, Graph (narrow window, charger mode, no emergency charge),
// History and Trends (once the items exist).
DevicePage {
    id: root

    property bool showRepAbs: false
    property bool historyEverShown: false
    readonly property alias offReasonPanel: offReasonDrawer
    readonly property bool large: VStyle.useLargeScreenLayout
    readonly property var _live: items ? items.live_data : null
    readonly property bool _stateValid: _live !== null && _live.state.valid
    readonly property int _rawState: _stateValid ? Number(_live.state.value) : -1
    readonly property bool inChargerMode: items !== null && items.settings.deviceFunction.valid
                                          && Number(items.settings.deviceFunction.value) === 0
    readonly property bool isEmergencyChargeInProgress: _rawState === 0xF3 || _rawState === 0xF2
    readonly property bool showPsuValuesAndSettings: (!inChargerMode || isEmergencyChargeInProgress) && settingsPageIsActive
    readonly property bool showHistory: items !== null
    readonly property bool showTrends: items !== null
    readonly property var _offReasonValue: _live && _live.deviceOffReason.valid ? _live.deviceOffReason.value : undefined
    readonly property bool showOffReason: {
        if (!_stateValid)
            return false
        var raw = Number(_offReasonValue)
        if (!(raw > 0))
            return false
        return pageState === 0 || (OffReasons.mask(_offReasonValue) & 0x40) !== 0
    }
    readonly property bool showGraphAsExtraPage: !large && inChargerMode && !isEmergencyChargeInProgress
    readonly property int pageState: getDeviceState()
    readonly property bool testShown: items !== null && items.capabilities.hasBatteryTest.value === 1
    readonly property bool reconditionShown: {
        if (!items)
            return false
        var type = Number(items.battery_settings.batteryType.value)
        return type === 1 || type === 3 || Number(items.battery_settings.autoEqualize.value) > 0
    }
    readonly property bool lithium: items !== null && Number(items.battery_settings.batteryType.value) === 4
    readonly property bool tabBarShown: showGraphAsExtraPage || showHistory || showTrends

    // No state yet reads "--", never a charge stage.
    readonly property string stateText: pageState === -1 ? "--" : statusState.getState().text

    function getDeviceState() {
        if (!_stateValid || !isFinite(_rawState))
            return -1
        return _rawState === 1 ? 0 : _rawState
    }

    function getOffReasonDetails(offReasonValue) {
        return OffReasons.details(offReasonValue)
    }

    function showOffReasonPopupAlarm(popup) {
        if (!popup)
            return
        var bits = OffReasons.setBits(_offReasonValue)
        popup.removeAllNotifications()
        for (var i = 0; i < bits.length; ++i)
            popup.alarmCreated(getOffReasonDetails(bits[i]))
    }

    function getShortOffReason(offReasonValue) {
        return OffReasons.shortText(offReasonValue)
    }

    function _optional(fileName) {
        return ProductsHelper.pageUrl(fileName)
    }

    function arrangePages() {
        var wanted = [statusPage]
        var tabs = [statusTab]
        if (showGraphAsExtraPage) {
            wanted.push(graphPage)
            tabs.push(graphTab)
        }
        if (showHistory) {
            wanted.push(historyPage)
            tabs.push(historyTab)
        }
        if (showTrends) {
            wanted.push(trendsPage)
            tabs.push(trendsTab)
        }
        TabPages.arrange(mainSwipe, wanted, pageShelf, tabBar, tabs, tabShelf)
    }

    onShowGraphAsExtraPageChanged: arrangePages()
    onShowHistoryChanged: arrangePages()
    onShowTrendsChanged: arrangePages()
    onInChargerModeChanged: {
        mainSwipe.currentIndex = 0
        tabBar.currentIndex = 0
    }
    onTabBarShownChanged: {
        if (!tabBarShown)
            mainSwipe.currentIndex = 0
    }
    Component.onCompleted: arrangePages()

    itemsComponent: ZUdiItemsBuckBoost {
        bindPrefix: root.bindPrefix
        productRecord: root.product
    }

    settingsPage: Component {
        PageSettingsBuckBoost {
            bindPrefix: root.bindPrefix
            items: root.items
            settingsEnabled: !root.isEmergencyChargeInProgress
            isDemoProduct: root.isDemoProduct
            connected: root.connected
            isOrlinChild: root.isOrlinChild
            batterySettingsPage: Component {
                PageSettingsBuckBoostBattery {
                    bindPrefix: root.bindPrefix
                    items: root.items
                    isDemoProduct: root.isDemoProduct
                    connected: root.connected
                }
            }
            engineDetectionPage: Component {
                PageSettingsBuckBoostEngineDetection {
                    bindPrefix: root.bindPrefix
                    items: root.items
                }
            }
            alternatorPage: Component {
                PageSettingsBuckBoostAlternator {
                    bindPrefix: root.bindPrefix
                    items: root.items
                }
            }
        }
    }

    headerExtraItems: TabBar {
        id: tabBar
        objectName: "tabBar"
        width: parent ? parent.width : 0
        visible: root.tabBarShown
        enabled: root.connected && visible
        height: visible ? 48 : 0
        Material.background: VStyle.toolbarColor
        Material.foreground: VStyle.titleTextColor
        Material.accent: VStyle.tamseloAccentColor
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
            height: 48
            visible: tabBar.enabled
            Material.accent: "#ffffff"
        }
        DeviceTabButton {
            id: graphTab
            objectName: "graphTab"
            text: qsTr("Graph")
            height: 48
            Material.accent: "#ffffff"
        }
        DeviceTabButton {
            id: historyTab
            objectName: "historyTab"
            text: qsTr("History")
            height: 48
            Material.accent: "#ffffff"
        }
        DeviceTabButton {
            id: trendsTab
            objectName: "trendsTab"
            text: qsTr("Trends")
            height: 48
            Material.accent: "#ffffff"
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
                objectName: "mainWidgetPane"
                width: parent.width - landscapePane.width
                z: 1
                icon: "qrc:/theme/ic_state.svg"
                description: qsTr("State")
                maxHeight: root.large && !root.showPsuValuesAndSettings && !root.isEmergencyChargeInProgress
                           ? Math.max(250, statusPage.height - 290) : 280
                minHeight: 56
                isContractable: !root.large
                showSeparator: !root.large || root.showPsuValuesAndSettings
                expandedTopMargin: height * 0.1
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
                        state: root.pageState
                        showTest: root.testShown
                        showRecondition: root.reconditionShown
                        isLithiumBattery: root.lithium
                        reconditionText: qsTr("Equalization")
                        offDescription: ""
                        emergencyChargeItems: root.items ? root.items.emergency_charge : null

                        IconButton {
                            objectName: "chargerOffReasonButton"
                            y: 160
                            anchors.horizontalCenter: parent.horizontalCenter
                            visible: root.showOffReason
                            flat: true
                            iconName: "info"
                            iconColor: VStyle.titleTextColor
                            text: qsTr("Why is the charger off?")
                            onClicked: root.showOffReasonPopupAlarm(offReasonDrawer)
                        }
                    }

                    Item {
                        objectName: "psuPanel"
                        visible: !root.inChargerMode
                        width: Math.min(310, mainWidget.width)
                        height: root.large ? 380 : 360
                        anchors.horizontalCenter: parent.horizontalCenter

                        Column {
                            width: parent.width
                            spacing: 10

                            Image {
                                width: 150
                                height: 115
                                anchors.horizontalCenter: parent.horizontalCenter
                                fillMode: Image.PreserveAspectFit
                                source: "qrc:/theme/ic_psu_mode_dc_dc.svg"
                            }
                            VLabel {
                                objectName: "psuStateText"
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                font.pixelSize: 32
                                font.styleName: "Light"
                                fontSizeMode: Text.HorizontalFit
                                minimumPointSize: 26
                                color: VStyle.titleTextColor
                                text: root.stateText
                            }
                            IconButtonRow {
                                objectName: "psuOffReasonButton"
                                width: parent.width
                                visible: root.showOffReason
                                flat: true
                                Material.background: "transparent"
                                iconName: "info"
                                iconColor: VStyle.titleTextColor
                                text: qsTr("Why is the power supply off?")
                                onClicked: root.showOffReasonPopupAlarm(offReasonDrawer)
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
                }
                contractedWidget: IconValueRow {
                    objectName: "contractedState"
                    x: 16
                    width: mainWidget.width - 32
                    description: qsTr("State")
                    source: "qrc:/theme/ic_state.svg"
                    text: root.stateText
                }

                Loader {
                    objectName: "networkButton"
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: 4
                    source: root._optional("ButtonDaRaruzNetworking.qml")
                    onLoaded: item.appliesToOutputBattery = true
                }

                ButtonEmergencyCharging {
                    objectName: "emergencyChargeButton"
                    deviceItems: root.items
                }
            }

            Loader {
                objectName: "largeCurve"
                anchors.top: mainWidget.bottom
                width: mainWidget.width
                height: 290
                active: root.itemsLoadAllowed && VStyle.isLargeScreen
                visible: root.large && root.inChargerMode && !root.isEmergencyChargeInProgress
                sourceComponent: WidgetChargeCurve {
                    state: root._stateValid && !root.showOffReason ? root._rawState : 0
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
                width: statusPage.width - (root.showPsuValuesAndSettings ? landscapePane.width : 0)

                FlickableLiveData {
                    id: portraitFlickable
                    objectName: "portraitFlickable"
                    contractableWidget: mainWidget
                    visible: !root.large || root.showPsuValuesAndSettings
                    enabled: visible
                    contentHeight: valuesLoader.item ? valuesLoader.item.height + 30 : 0

                    Loader {
                        id: valuesLoader
                        objectName: "valuesLoader"
                        width: portraitFlickable.width
                        active: root.itemsLoadAllowed
                        sourceComponent: liveValues
                    }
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
                Material.elevation: root.settingsPageIsActive ? 16 : 0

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
                        width: landscapePane.width
                        active: root.itemsLoadAllowed && root.large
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
                objectName: "mainGraphComponent"
                width: parent.width
                active: root.showGraphAsExtraPage
                sourceComponent: Column {
                    width: graphPage.width
                    spacing: 20

                    WidgetChargeCurve {
                        width: parent.width
                        height: 280
                        state: root._stateValid ? root._rawState : 0
                        showTest: root.testShown
                        showRepAbs: root.showRepAbs
                    }
                    WidgetKPLState {
                        objectName: "graphStateWidget"
                        width: parent.width - 32
                        height: 200
                        anchors.horizontalCenter: parent.horizontalCenter
                        showIcon: false
                        state: root.pageState
                        showTest: root.testShown
                        showRecondition: root.reconditionShown
                        isLithiumBattery: root.lithium
                        reconditionText: qsTr("Equalization")
                        emergencyChargeItems: root.items ? root.items.emergency_charge : null
                        offDescription: root._offReasonValue !== undefined && Number(root._offReasonValue) !== 0
                                        ? qsTr("Charge is disabled due to:<br> %1").arg(root.getShortOffReason(root._offReasonValue))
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
            Material.elevation: 0

            Loader {
                objectName: "historyLoader"
                anchors.fill: parent
                active: root.showHistory && root.historyEverShown
                sourceComponent: PageHistoryChargeCycle {
                    bindPrefix: root.bindPrefix
                    items: root.items
                    historyGraphStartVoltLabel: qsTr("V<sub>begin</sub>")
                    productFamily: root.product && root.product.family ? String(root.product.family) : ""
                    settingsPageIsActive: root.settingsPageIsActive
                }
            }
        }

        Pane {
            id: trendsPage
            objectName: "trendsPage"
            padding: 0

            Loader {
                objectName: "trendsLoader"
                anchors.fill: parent
                active: root.showTrends
                sourceComponent: PageGraphsBuckBoost {
                    items: root.items
                    connected: root.connected
                    inChargerMode: root.inChargerMode
                }
            }
        }
    }

    SwipeView {
        id: mainSwipe
        objectName: "mainSwipe"
        anchors.fill: parent
        interactive: !VStyle.isDesktop && root.showGraphAsExtraPage && !portraitFlickable.moving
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

        BuckBoostLiveValues {
            objectName: "liveValues"
            width: root.large ? landscapePane.width : portraitFlickable.width
            items: root.items
            inChargerMode: root.inChargerMode
        }
    }

    AlertNotificationDrawer {
        id: offReasonDrawer
        objectName: "offReasonPanel"
        z: 10
        anchors.right: parent ? parent.right : undefined
        width: root.large ? Math.max(360, mainSwipe.width) : (parent ? parent.width : 0)
        title: root.inChargerMode ? qsTr("Charger off reason") : qsTr("Power supply off reason")
        showNumberOfAlers: true
        popOnNotificationAdded: true
        clearOnClose: true
        showTime: false
        useSystemToolbarHeight: false
        visible: root.connected && root.items !== null
        enabled: visible
    }
}
