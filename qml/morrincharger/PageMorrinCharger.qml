import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml
import "../js/TabPages.js" as TabPages

// The device page of a Morrin mains charger: the charge state with its
// stage dots, or the power-supply panel while the battery type is 9; the
// charge curve; the live values per output, battery, relay and AC input.
// Tabs Status and Graph (narrow window, charger mode); the Graph view is
// built the first time it is wanted and then kept.
DevicePage {
    id: root

    readonly property bool large: VStyle.useLargeScreenLayout
    readonly property var _battery: items ? items.battery_settings : null
    readonly property bool lithiumBattery: _battery !== null && _battery.batteryType.valid
                                           && Number(_battery.batteryType.value) === 7
    // A battery type without a value counts as charger mode.
    readonly property bool chargerMode: _battery === null || !_battery.batteryType.valid
                                        || Number(_battery.batteryType.value) !== 9
    readonly property bool hasEqualization: _battery !== null && _battery.equalizationVoltage.valid
                                            && Number(_battery.equalizationVoltage.value) > 0
    readonly property bool hasStorage: _battery !== null && _battery.storageMode.valid
                                       && Number(_battery.storageMode.value) === 1
    readonly property bool hasRepeatedAbsorption: hasStorage && _battery.repAbsInterval.valid
                                                  && Number(_battery.repAbsInterval.value) > 0
    readonly property bool showPsuValuesAndSettings: !chargerMode && settingsPageIsActive
    readonly property int liveState: items && items.live_data.state.valid ? Number(items.live_data.state.value) : 0
    readonly property bool graphTabShown: !large && chargerMode
    readonly property bool tabBarShown: !large && chargerMode

    // The Status view is view 0 from creation on; the Graph view is view 1
    // while its tab is shown.
    property bool _viewsPlaced: false

    function arrangePages() {
        if (!_viewsPlaced)
            return
        var hasGraph = mainSwipe.count > 1
        if (graphTabShown && !hasGraph) {
            graphLoader.wanted = true
            mainSwipe.insertItem(1, graphPage)
            tabBar.insertItem(1, graphTab)
        } else if (!graphTabShown && hasGraph) {
            if (mainSwipe.currentIndex === 1)
                mainSwipe.currentIndex = 0
            mainSwipe.takeItem(1).parent = pageShelf
            tabBar.takeItem(1).parent = tabShelf
        }
        TabPages.showCurrent(tabBar, mainSwipe.currentIndex)
    }

    onGraphTabShownChanged: arrangePages()
    onTabBarShownChanged: {
        if (!tabBarShown)
            tabBar.currentIndex = 0
    }
    Component.onCompleted: {
        mainSwipe.addItem(statusPage)
        tabBar.addItem(statusTab)
        _viewsPlaced = true
        arrangePages()
    }

    itemsComponent: ZUdiItemsMorrinCharger {
        bindPrefix: root.bindPrefix
        productRecord: root.product
    }

    settingsPage: Component {
        PageSettingsMorrinCharger {
            bindPrefix: root.bindPrefix
            items: root.items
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
            height: 48
            visible: tabBar.enabled
        }
        DeviceTabButton {
            id: graphTab
            objectName: "graphTab"
            text: qsTr("Graph")
            height: 48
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
                maxHeight: root.large && !root.showPsuValuesAndSettings ? Math.max(250, statusPage.height - 290) : 280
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
                        visible: root.chargerMode
                        width: Math.min(310, mainWidget.width)
                        anchors.horizontalCenter: parent.horizontalCenter
                        state: root.liveState
                        showTest: false
                        showRecondition: root.hasEqualization
                        showStorage: root.hasStorage
                        isLithiumBattery: root.lithiumBattery
                        offDescription: ""
                        reconditionText: qsTr("Equalize")
                    }

                    Column {
                        objectName: "psuPanel"
                        visible: !root.chargerMode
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
                            objectName: "psuStateText"
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            font.pixelSize: 32
                            font.styleName: "Light"
                            fontSizeMode: Text.HorizontalFit
                            color: VStyle.titleTextColor
                            text: statusState.getState().text
                        }
                        VLabel {
                            objectName: "psuStateDescription"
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
            }

            Loader {
                objectName: "largeCurve"
                anchors.top: mainWidget.bottom
                width: mainWidget.width
                height: 290
                active: root.itemsLoadAllowed && VStyle.isLargeScreen
                visible: root.large && root.chargerMode
                sourceComponent: ChargeCurve {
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
                z: root.settingsPageIsActive ? 2 : 0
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
                sourceComponent: Column {
                    width: graphPage.width
                    spacing: 20

                    ChargeCurve {
                        width: parent.width
                        height: 280
                    }
                    WidgetKPLState {
                        objectName: "graphStateWidget"
                        width: parent.width - 32
                        height: 200
                        anchors.horizontalCenter: parent.horizontalCenter
                        showIcon: false
                        state: root.liveState
                        showTest: false
                        showRecondition: root.hasEqualization
                        showStorage: root.hasStorage
                        isLithiumBattery: root.lithiumBattery
                        reconditionText: qsTr("Equalize")
                        offDescription: qsTr("Charge is disabled.")
                    }
                }
            }
        }
    }

    SwipeView {
        id: mainSwipe
        objectName: "mainSwipe"
        anchors.fill: parent
        interactive: !VStyle.isDesktop && !root.large && root.chargerMode && !portraitFlickable.moving
        enabled: root.connected
        clip: true
        onCurrentIndexChanged: tabBar.currentIndex = currentIndex
    }

    Component {
        id: liveValues

        MorrinChargerLiveValues {
            objectName: "liveValues"
            width: root.large && !root.showPsuValuesAndSettings ? rightPane.width : portraitFlickable.width
            items: root.items
        }
    }

    component ChargeCurve: WidgetChargeCurve {
        state: root.liveState
        showTest: false
        showRecondition: root.hasEqualization
        showStorage: root.hasStorage
        showRepAbs: root.hasRepeatedAbsorption
        reconditionText: qsTr("Eq")
    }
}
