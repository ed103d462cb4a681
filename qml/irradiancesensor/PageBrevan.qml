import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import com.tamselo.tamselo_connect 1.0
import qml

// The irradiance sensor's page: a gauge of the irradiance, or of the
// installation's estimated power once its peak power is set, today's yield
// and the sensor's temperature, and the History and Trends tabs (as tabs in
// the title bar, or in a side pane on a large screen). A sensor that says it
// is not configured brings up an advice the user can silence for good.
DevicePage {
    id: root

    readonly property bool installationPeakPowerSet: items !== null
                                                     && items.settings.pvArrayPower.valid
    readonly property bool configurationIncomplete: items !== null
                                                    && items.alarms.configurationIncomplete.valid
                                                    && !!Number(items.alarms.configurationIncomplete.value)
    readonly property bool allSettingsFetched: items !== null && items.allSettingsFetched
    readonly property bool productDetailsFetched: items !== null && items.productDetailsFetched
    property bool everActive: false
    // The history page reads the sensor's long history over the line: the
    // side pane makes its own only once the wide layout has been shown, so a
    // narrow window does not run a second, hidden fetch beside the tab's.
    property bool sideHistoryWanted: VStyle.useLargeScreenLayout
    onSideHistoryWantedChanged: sideHistoryWanted = true
    property bool isAdviceAccepted: false
    readonly property bool itemsLoaded: itemsLoadAllowed && items !== null

    // Parts of other areas of the program, by file name; "" while the
    // program does not have them.
    function _optional(fileName) {
        return ProductsHelper.pageUrl(fileName)
    }

    function _productStore() {
        return ProductDB
    }

    function checkUnconfiguredDeviceWarning() {
        if (!configurationIncomplete || !allSettingsFetched || !productDetailsFetched)
            return
        var store = _productStore()
        var serial = String(items.common.serialNumber.value)
        if (store && store.checkDeviceState(serial, ProductDbDeviceStates.AcceptUnconfiguredDevice))
            return
        if (!adviceDialog.opened)
            adviceDialog.open()
    }

    function checkOkEnabledState() {
        isAdviceAccepted = adviceCheckBox.checked
        var ok = adviceButtons.standardButton(Dialog.Ok)
        if (ok)
            ok.enabled = adviceCheckBox.checked
    }

    onConfigurationIncompleteChanged: checkUnconfiguredDeviceWarning()
    onAllSettingsFetchedChanged: checkUnconfiguredDeviceWarning()
    onProductDetailsFetchedChanged: checkUnconfiguredDeviceWarning()

    itemsComponent: ZUdiItemsBrevan {
        bindPrefix: root.bindPrefix
        connected: root.connected
    }

    settingsPage: PageSettingsBrevan {
        bindPrefix: root.bindPrefix
        items: root.items
    }

    headerExtraItems: TabBar {
        id: portraitTabs
        objectName: "portraitTabs"

        width: parent ? parent.width : 0
        height: VStyle.useLargeScreenLayout ? 0 : 48
        y: VStyle.useLargeScreenLayout ? -48 : 0
        visible: !VStyle.useLargeScreenLayout
        enabled: root.connected && !VStyle.useLargeScreenLayout
        currentIndex: portraitSwipe.currentIndex
        Material.background: VStyle.toolbarColor
        Material.foreground: VStyle.titleTextColor
        Material.accent: VStyle.tamseloAccentColor

        onVisibleChanged: {
            if (!visible)
                currentIndex = 0
        }
        onCurrentIndexChanged: {
            portraitSwipe.currentIndex = currentIndex
            if (currentIndex === 1)
                root.everActive = true
        }

        DeviceTabButton {
            objectName: "statusTab"
            text: qsTr("Status")
            visible: portraitTabs.enabled
            Material.accent: "white"
        }
        DeviceTabButton {
            objectName: "historyTab"
            text: qsTr("History")
            visible: portraitTabs.enabled
            Material.accent: "white"
        }
        DeviceTabButton {
            objectName: "trendsTab"
            text: qsTr("Trends")
            Material.accent: "white"
        }
    }

    SwipeView {
        id: portraitSwipe
        objectName: "portraitSwipe"

        anchors.fill: parent
        anchors.rightMargin: sidePane.width
        enabled: root.connected
        interactive: !VStyle.isDesktop && !VStyle.useLargeScreenLayout && !portraitFlickable.moving
        clip: true

        onCurrentIndexChanged: portraitTabs.currentIndex = currentIndex

        Pane {
            id: livePane
            objectName: "livePane"
            padding: 0
            clip: true
            Material.background: VStyle.devicePaneColor

            ExpandableDeviceWidget {
                id: gauge
                objectName: "gauge"

                width: parent.width
                maxHeight: VStyle.useLargeScreenLayout ? livePane.height : 210
                minHeight: 56
                isContractable: !VStyle.useLargeScreenLayout
                showDescriptionAtBottom: VStyle.useLargeScreenLayout
                icon: "qrc:/theme/ic_panel_power.svg"
                description: root.installationPeakPowerSet ? qsTr("Estimated power") + " (W)"
                                                           : qsTr("Irradiance") + " (W/m2)"

                expandedWidget: [
                    VDial {
                        objectName: "irradianceDial"
                        width: VStyle.useLargeScreenLayout ? 320 : 190
                        height: width * 0.8
                        anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                        visible: !root.installationPeakPowerSet
                        bind: Utils.path(root.bindPrefix, "/Irradiance")
                        maxValue: 1000
                        showInvalid: true
                    },
                    VDial {
                        objectName: "powerDial"
                        width: VStyle.useLargeScreenLayout ? 320 : 190
                        height: width * 0.8
                        anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                        visible: root.installationPeakPowerSet
                        bind: Utils.path(root.bindPrefix, "/InstallationPower")
                        // The peak power in kWp as the dial's full scale in W.
                        maxValue: root.installationPeakPowerSet
                                  ? 1000 * Number(root.items.settings.pvArrayPower.value) : 0
                    }
                ]
                contractedWidget: [
                    IconValueRow {
                        objectName: "irradianceBar"
                        anchors.fill: parent
                        visible: !root.installationPeakPowerSet
                        description: qsTr("Irradiance")
                        source: "qrc:/theme/ic_panel_power.svg"
                        item: root.items ? root.items.live_data.irradiance : null
                        valueFont.pixelSize: 34
                    },
                    IconValueRow {
                        objectName: "powerBar"
                        anchors.fill: parent
                        visible: root.installationPeakPowerSet && item !== null && item.valid
                        description: qsTr("Estimated power")
                        source: "qrc:/theme/ic_panel_power.svg"
                        item: root.items ? root.items.live_data.panelPower : null
                        valueFont.pixelSize: 34
                    }
                ]
            }

            FlickableLiveData {
                id: portraitFlickable
                objectName: "portraitFlickable"

                anchors.top: gauge.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                contractableWidget: gauge

                Loader {
                    id: valuesLoader
                    objectName: "valuesLoader"
                    width: portraitFlickable.width
                    active: root.itemsLoadAllowed
                    sourceComponent: statusList
                }
            }
        }

        Loader {
            objectName: "portraitHistoryLoader"
            active: root.itemsLoaded && !VStyle.useLargeScreenLayout && root.everActive
            sourceComponent: historyPage
        }

        Loader {
            objectName: "portraitTrendsLoader"
            active: root.itemsLoaded && !VStyle.useLargeScreenLayout
            asynchronous: !SwipeView.isCurrentItem
            sourceComponent: trendsPage
        }
    }

    Pane {
        id: sidePane
        objectName: "sidePane"

        anchors.right: parent.right
        height: parent.height
        width: VStyle.useLargeScreenLayout ? 360 : 0
        visible: VStyle.useLargeScreenLayout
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
            id: sideTabs
            objectName: "sideTabs"

            width: parent.width
            currentIndex: sideSwipe.currentIndex
            Material.background: VStyle.toolbarColor
            Material.foreground: VStyle.titleTextColor
            Material.accent: VStyle.tamseloAccentColor

            onCurrentIndexChanged: sideSwipe.currentIndex = currentIndex

            DeviceTabButton {
                text: qsTr("Status")
                Material.accent: "white"
            }
            DeviceTabButton {
                text: qsTr("History")
                Material.accent: "white"
            }
            DeviceTabButton {
                text: qsTr("Trends")
                Material.accent: "white"
            }
        }

        SwipeView {
            id: sideSwipe
            objectName: "sideSwipe"

            anchors.top: sideTabs.bottom
            anchors.bottom: parent.bottom
            // The alert drawer lies over this pane: its last rows stay above
            // the drawer's bar and cards.
            anchors.bottomMargin: root.alertsCoveredHeight
            width: parent.width
            interactive: !VStyle.isDesktop
            clip: true

            onCurrentIndexChanged: sideTabs.currentIndex = currentIndex

            ScrollView {
                contentWidth: availableWidth

                Loader {
                    objectName: "sideStatusLoader"
                    width: sidePane.width
                    active: root.itemsLoadAllowed && VStyle.useLargeScreenLayout
                    sourceComponent: statusList
                }
            }
            Loader {
                objectName: "sideHistoryLoader"
                active: root.itemsLoaded && root.sideHistoryWanted
                sourceComponent: historyPage
            }
            Loader {
                objectName: "sideTrendsLoader"
                active: root.itemsLoaded && VStyle.useLargeScreenLayout
                asynchronous: !SwipeView.isCurrentItem
                sourceComponent: trendsPage
            }
        }
    }

    Component {
        id: statusList

        ColumnLayout {
            objectName: "statusList"
            spacing: 16

            LiveDataSection {
                Layout.fillWidth: true

                IconValueRow {
                    objectName: "irradianceRow"
                    Layout.fillWidth: true
                    description: qsTr("Irradiance")
                    source: "qrc:/theme/ic_panel_power.svg"
                    item: root.items.live_data.irradiance
                    visible: item.valid && root.installationPeakPowerSet
                }
                IconValueRow {
                    objectName: "yieldTodayRow"
                    Layout.fillWidth: true
                    description: qsTr("Yield today")
                    source: "qrc:/theme/ic_panel_power.svg"
                    item: root.items.history.yieldToday
                    text: Utils.scaleEnergyUnitFromKwh(item.valid ? Number(item.value)
                                                                  : undefined)
                }
                IconValueRow {
                    objectName: "panelTemperatureRow"
                    Layout.fillWidth: true
                    description: qsTr("Temperature")
                    source: "qrc:/theme/ic_temperature.svg"
                    item: root.items.live_data.panelTemperature
                }
            }

            // Diagnostics, only in builds for developers.
            LiveDataSection {
                Layout.fillWidth: true
                visible: root._debugBuild
                description: qsTr("Internal battery")
                showDetails: false
                enableDetailsHiding: true

                IconValueRow {
                    Layout.fillWidth: true
                    description: qsTr("Voltage")
                    source: "qrc:/theme/ic_battery_voltage.svg"
                    item: root.items.live_data.batteryVoltage
                }
                IconValueRow {
                    Layout.fillWidth: true
                    description: qsTr("Temperature")
                    source: "qrc:/theme/ic_battery_voltage_temp_white.svg"
                    item: root.items.live_data.batteryTemperature
                }
            }
            LiveDataSection {
                Layout.fillWidth: true
                visible: root._debugBuild
                description: qsTr("Other data")
                showDetails: false
                enableDetailsHiding: true

                IconValueRow {
                    Layout.fillWidth: true
                    description: qsTr("Up-time")
                    source: "qrc:/theme/ic_time.svg"
                    item: root.items.live_data.uptime
                    visible: item.valid
                }
                IconValueRow {
                    Layout.fillWidth: true
                    description: qsTr("Time since last sunlight")
                    source: "qrc:/theme/ic_time.svg"
                    item: root.items.live_data.timeSinceLastSun
                    visible: item.valid
                }
                IconValueRow {
                    Layout.fillWidth: true
                    description: qsTr("Radio Power")
                    source: "qrc:/theme/ic_ac_power.svg"
                    item: root.items.live_data.txPowerLevel
                    visible: item.valid
                }
            }
        }
    }

    readonly property bool _debugBuild: PlatformHelper.isDebugBuild === true

    // The history and trends pages belong to other parts of the program;
    // until they exist the tabs say so.
    Component {
        id: historyPage

        Loader {
            anchors.fill: parent

            Component.onCompleted: {
                var url = root._optional("PageHistoryBrevan.qml")
                if (url === "")
                    sourceComponent = notAvailable
                else
                    setSource(url, {
                                  "bindPrefix": root.bindPrefix,
                                  "items": root.items
                              })
            }
        }
    }

    Component {
        id: trendsPage

        Loader {
            anchors.fill: parent

            Component.onCompleted: {
                var url = root._optional("PageGraphsBrevan.qml")
                if (url === "")
                    sourceComponent = notAvailable
                else
                    setSource(url, {
                                  "items": root.items,
                                  "connected": Qt.binding(function () {
                                      return root.connected
                                  })
                              })
            }
        }
    }

    Component {
        id: notAvailable

        Item {
            objectName: "notAvailable"

            VLabel {
                anchors.centerIn: parent
                width: parent.width - 32
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: qsTr("Not available in this version of the app.")
                color: VStyle.titleTextColor
                opacity: 0.7
            }
        }
    }

    VMessageDialog {
        id: adviceDialog
        objectName: "adviceDialog"

        modal: true
        title: qsTr("Device not configured")
        text: qsTr("In order to estimate the solar installation power and energy data, set the installation peak power in the settings.")

        footer: ColumnLayout {
            spacing: 0

            CheckBox {
                id: adviceCheckBox
                objectName: "adviceCheckBox"
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                text: qsTr("Do not warn me again for this product")
                onCheckedChanged: root.checkOkEnabledState()
                onVisibleChanged: root.checkOkEnabledState()
            }
            DialogButtonBox {
                id: adviceButtons
                objectName: "adviceButtons"
                Layout.fillWidth: true
                standardButtons: Dialog.Ok | Dialog.Cancel

                Component.onCompleted: standardButton(Dialog.Ok).enabled = false
                onAccepted: {
                    if (adviceCheckBox.checked)
                        adviceDialog.accept()
                    else
                        adviceDialog.reject()
                }
                onRejected: adviceDialog.reject()
            }
        }

        onAccepted: {
            var store = root._productStore()
            if (root.isAdviceAccepted && store)
                store.setDeviceState(String(root.items.common.serialNumber.value),
                                     ProductDbDeviceStates.AcceptUnconfiguredDevice)
        }
        onClosed: adviceCheckBox.checked = false
    }
}
