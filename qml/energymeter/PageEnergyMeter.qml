import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import com.tamselo.kxlib 1.0
import qml

// The device page of an AC energy meter: the total power on a dial, the
// values common to the meter and one section per phase (Status), the energy
// counters per direction and phase with the confirmed counter reset
// (Energy). On a large screen the two tabs stand in a side pane of 360 and
// the dial fills the rest.
DevicePage {
    id: root

    readonly property bool large: VStyle.useLargeScreenLayout
    readonly property var _settings: items && items.settings !== undefined ? items.settings : null
    readonly property var _role: _settings && _settings.role ? _settings.role.value : 0

    // A producer's forward counter is its production, a consumer's its
    // consumption; a grid meter and an unknown role keep the plain names.
    readonly property string forwardEnergyName: isProducerRole() ? qsTr("Production")
                                                                 : isConsumerRole() ? qsTr("Consumption") : qsTr("Forward")
    readonly property string reverseEnergyName: isProducerRole() ? qsTr("Consumption")
                                                                 : isConsumerRole() ? qsTr("Production") : qsTr("Reverse")
    property int phaseCount: {
        var v = _settings ? _settings.phaseConfiguration.value : undefined
        if (v !== undefined && v !== null && Number(v) < 3)
            return 1
        if (v !== undefined && v !== null && Number(v) === 4)
            return 2
        return 3
    }
    property bool showL1Data: phaseCount > 0
    property bool showL2Data: phaseCount > 1
    property bool showL3Data: phaseCount > 2
    property bool ipSettingsPendingItemLoaded: _settings !== null && _settings.ipv4editMode.valid
    property bool ipSettingsPendingToSet: false

    // The word the meter's counter-reset command takes, as hexadecimal
    // digits; the meter ignores any other value.
    readonly property string counterResetGuard: DeviceGuardWords.energyMeterCountersReset

    // The role's value compared strictly: a text or an unread role is no role.
    function isGridMeterRole() {
        return _role === 0
    }
    function isProducerRole() {
        return _role === 1 || _role === 2
    }
    function isConsumerRole() {
        return _role === 3 || _role === 4 || _role === 5 || _role === 6 || _role === 7
    }

    function resetEnergyCounters() {
        if (_settings)
            _settings.energyCountersReset.setValue(Utils.fromHexStringToByteArray(counterResetGuard))
    }

    onIpSettingsPendingItemLoadedChanged: {
        if (!ipSettingsPendingItemLoaded)
            return
        ipSettingsPendingToSet = _settings.ipv4editMode.value === 0x01
        if (ipSettingsPendingToSet) {
            var dialog = ipSettingsPendingComponent.createObject(root)
            dialog.open()
            ipSettingsPendingToSet = false
        }
    }

    warnDefaultPinCode: false

    itemsComponent: ZUdiItemsEnergyMeter {
        bindPrefix: root.bindPrefix
        connected: root.connected
    }

    settingsPage: PageSettingsEnergyMeter {
        bindPrefix: root.bindPrefix
        items: root.items
        meterPage: root
    }

    headerExtraItems: TabBar {
        id: tabBar
        objectName: "tabBar"

        width: parent ? parent.width : 0
        height: root.large ? 0 : 48
        y: root.large ? -48 : 0
        visible: !root.large
        enabled: root.connected && !root.large
        currentIndex: swipeView.currentIndex
        Material.background: VStyle.toolbarColor
        Material.foreground: VStyle.titleTextColor
        Material.accent: VStyle.tamseloAccentColor

        onVisibleChanged: {
            if (!visible)
                currentIndex = 0
        }
        onCurrentIndexChanged: swipeView.currentIndex = currentIndex

        DeviceTabButton {
            objectName: "statusTab"
            text: qsTr("Status")
            visible: tabBar.enabled
            Material.accent: "white"
        }
        DeviceTabButton {
            objectName: "energyTab"
            text: qsTr("Energy")
            Material.accent: "white"
        }
    }

    SwipeView {
        id: swipeView
        objectName: "swipeView"

        anchors.fill: parent
        anchors.rightMargin: landscapePane.width
        enabled: root.connected
        interactive: !VStyle.isDesktop && !root.large && !portraitFlickable.moving
        clip: true

        onCurrentIndexChanged: tabBar.currentIndex = currentIndex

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
                description: qsTr("Total Power")
                icon: "qrc:/theme/ic_ac_power.svg"
                maxHeight: root.large ? livePane.height : 210
                minHeight: 56
                isContractable: !root.large
                showDescriptionAtBottom: root.large
                expandedTopMargin: height * 0.12

                expandedWidget: VDial {
                    id: dial
                    objectName: "dial"

                    width: root.large ? 210 : 190
                    height: width * 0.8
                    y: 10
                    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
                    bind: root.items ? root.items.live_data.acRealPower.bind : ""
                    decimals: 0
                    unit: "W"
                    hasNegativeValues: true

                    // The range only widens, symmetric about zero.
                    onValueChanged: {
                        if (value > maxValue) {
                            maxValue = value + 10
                            minValue = -value - 10
                        }
                        if (value < minValue) {
                            maxValue = Math.abs(value) + 10
                            minValue = value - 10
                        }
                    }
                }
                contractedWidget: IconValueRow {
                    objectName: "meterRow"
                    anchors.fill: parent
                    description: qsTr("Meter")
                    source: "qrc:/theme/ic_ac_power.svg"
                    bind: root.items ? root.items.live_data.acRealPower.bind : ""
                    decimals: 0
                    unit: "W"
                    valueFont.pixelSize: 34
                }
            }

            FlickableLiveData {
                id: portraitFlickable
                objectName: "portraitFlickable"

                anchors.top: mainWidgetPane.bottom
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                contractableWidget: mainWidgetPane
                contentHeight: valuesLoader.height + 30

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
            objectName: "portraitEnergyLoader"
            active: root.itemsLoadAllowed && root.items !== null && !root.large
            sourceComponent: energyCountersComponent
        }
    }

    Page {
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

        header: TabBar {
            id: rightPanelTabBar
            objectName: "rightPanelTabBar"

            currentIndex: rightPanelSwipeView.currentIndex
            Material.background: VStyle.toolbarColor
            Material.foreground: VStyle.titleTextColor
            Material.accent: VStyle.tamseloAccentColor

            onCurrentIndexChanged: rightPanelSwipeView.currentIndex = currentIndex

            DeviceTabButton {
                text: qsTr("Status")
                Material.accent: "white"
            }
            DeviceTabButton {
                text: qsTr("Energy")
                Material.accent: "white"
            }
        }

        SwipeView {
            id: rightPanelSwipeView
            objectName: "rightPanelSwipeView"

            anchors.fill: parent
            interactive: !VStyle.isDesktop
            clip: true

            onCurrentIndexChanged: rightPanelTabBar.currentIndex = currentIndex

            Flickable {
                contentWidth: width
                contentHeight: sideValuesLoader.height
                flickableDirection: Flickable.VerticalFlick
                clip: true

                Loader {
                    id: sideValuesLoader
                    objectName: "sideValuesLoader"
                    width: landscapePane.width
                    active: root.itemsLoadAllowed && root.large
                    sourceComponent: liveDataValues
                }
            }
            Loader {
                objectName: "sideEnergyLoader"
                active: root.itemsLoadAllowed && VStyle.isLargeScreen && root.items !== null
                sourceComponent: energyCountersComponent
            }
        }
    }

    Component {
        id: liveDataValues

        ColumnLayout {
            objectName: "liveDataValues"
            spacing: 16

            readonly property var live: root.items.live_data

            LiveDataSection {
                Layout.fillWidth: true
                description: qsTr("Common")

                IconValueRow {
                    objectName: "frequencyRow"
                    Layout.fillWidth: true
                    description: qsTr("Frequency")
                    source: "qrc:/theme/ic_frequency.svg"
                    item: live.acFreq
                    visible: item.valid
                }
                IconValueRow {
                    Layout.fillWidth: true
                    description: qsTr("Protective Earth Voltage")
                    source: "qrc:/theme/ic_pe_voltage.svg"
                    item: live.peVolt
                    visible: item.valid
                }
                IconValueRow {
                    Layout.fillWidth: true
                    description: qsTr("Neutral Current")
                    source: "qrc:/theme/ic_battery_current.svg"
                    item: live.neutralCurrent
                    visible: item.valid
                }
                IconValueRow {
                    Layout.fillWidth: true
                    description: qsTr("Power factor")
                    source: "qrc:/theme/ic_power_factor.svg"
                    item: live.powerFactor
                    visible: item.valid
                }
                IconValueRow {
                    objectName: "phaseSequenceRow"
                    Layout.fillWidth: true
                    description: qsTr("Phase sequence")
                    source: "qrc:/theme/ic_phase_sequence.svg"
                    item: live.phaseSequence
                    visible: item.valid
                    text: item.value === 0 ? "L1-L2-L3" : item.value === 1 ? "L1-L3-L2" : "-"
                }
            }

            Repeater {
                model: [
                    { "phase": 1, "toPhase": 2 },
                    { "phase": 2, "toPhase": 3 },
                    { "phase": 3, "toPhase": 1 }
                ]

                delegate: LiveDataSection {
                    objectName: "phaseSection" + modelData.phase
                    readonly property string l: "L" + modelData.phase

                    Layout.fillWidth: true
                    description: l
                    visible: modelData.phase === 1 ? root.showL1Data : modelData.phase === 2 ? root.showL2Data
                                                                                             : root.showL3Data

                    IconValueRow {
                        Layout.fillWidth: true
                        description: qsTr("Voltage")
                        source: "qrc:/theme/ic_ac_voltage.svg"
                        item: live["acIn" + l + "Volt"]
                        visible: item.valid
                    }
                    IconValueRow {
                        Layout.fillWidth: true
                        description: qsTr("Voltage to L%1").arg(modelData.toPhase)
                        source: "qrc:/theme/ic_ac_voltage.svg"
                        item: live["acIn" + l + "VoltLL"]
                        visible: item.valid
                    }
                    IconValueRow {
                        Layout.fillWidth: true
                        description: qsTr("Current")
                        source: "qrc:/theme/ic_battery_current.svg"
                        item: live["acIn" + l + "Curr"]
                    }
                    IconValueRow {
                        Layout.fillWidth: true
                        description: qsTr("Power")
                        source: "qrc:/theme/ic_ac_power.svg"
                        item: live["acIn" + l + "Power"]
                    }
                    IconValueRow {
                        Layout.fillWidth: true
                        description: qsTr("Power factor")
                        source: "qrc:/theme/ic_power_factor.svg"
                        item: live["acIn" + l + "PowerFactor"]
                        visible: item.valid
                    }
                }
            }
        }
    }

    Component {
        id: energyCountersComponent

        EnergyMeterCounters {
            bindPrefix: root.bindPrefix
            items: root.items
            forwardEnergyName: root.forwardEnergyName
            reverseEnergyName: root.reverseEnergyName
            showL1Data: root.showL1Data
            showL2Data: root.showL2Data
            showL3Data: root.showL3Data
            onResetAccepted: root.resetEnergyCounters()
        }
    }

    Component {
        id: ipSettingsPendingComponent

        VMessageDialog {
            objectName: "ipSettingsPendingDialog"
            title: qsTr("IP settings pending")
            textFormat: Text.RichText
            text: qsTr("<br>Last manual network IP configuration was not saved properly.<br><br>Check the network values are correct or set them again if required<br>")
            standardButtons: Dialog.Ok
            onClosed: destroy()
        }
    }
}
