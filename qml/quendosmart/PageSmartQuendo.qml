import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The device page of a Quendo Smart DC-DC converter: its state as a charger
// or as a power supply, why it is off, its input and output voltages and,
// on a narrow window in charger mode, the charge curve as a second tab. The
// page writes nothing itself; its settings pages do.
DevicePage {
    id: root

    readonly property bool large: VStyle.useLargeScreenLayout
    readonly property var _live: items ? items.live_data : null
    readonly property bool inChargerMode: items !== null && items.settings.deviceFunction.valid
                                          && items.settings.deviceFunction.value === 0
    readonly property bool showPsuValuesAndSettings: !inChargerMode && settingsPageIsActive
    readonly property int _state: _live !== null && _live.state.valid ? Number(_live.state.value) : 0
    readonly property bool _offReasonSet: _live !== null && _live.deviceOffReason.valid
                                          && Number(_live.deviceOffReason.value) !== 0
    readonly property string whyIsTheDeviceOffText: qsTr("Why is the device off?")
    readonly property string chargerOffDescription: _offReasonSet
                                                    ? qsTr("Charge is disabled due to:<br> %1").arg(getOffReason())
                                                    : qsTr("Charge is disabled.")
    readonly property string psuDescription: _offReasonSet
                                             ? qsTr("Output is disabled due to:<br> %1").arg(getOffReason())
                                             : qsTr("Output voltage is kept constant and current limited to the configured values on the settings page.")
    readonly property alias offReasonPanel: offReasonDrawer

    readonly property DeviceOffReasons deviceOffReasonsHandler: DeviceOffReasons {
        offReasonRawValue: root._live !== null && root._live.deviceOffReason.valid
                           ? Number(root._live.deviceOffReason.value) : 0
        r1Enabled: true
        r1Name: qsTr("#1: Low input voltage")
        r1Description: qsTr("The device disabled because the input voltage is too low.")
        r1Advice: qsTr("Check the input power supply has enough power.")
        r2Enabled: true
        r2Name: qsTr("#2: Physical switch off")
        r2Description: qsTr("The device is disabled to make configuration changes.")
        r2Advice: qsTr("Close the settings menu to resume the normal operation.")
        r3Enabled: true
        r3Name: qsTr("#3: Disabled in settings")
        r3Description: qsTr("The device has been disabled in the settings.")
        r3Advice: qsTr("Check the \"Output enabled\" setting in the main settings page.")
        r4Enabled: true
        r4Advice: qsTr("Check if the H/L wires are tied together, are connected to VCC and GND, respectively, or, if they are connected properly to the BMS. In this case no action is required by the user.")
        r5Enabled: true
        r7Enabled: true
        r7Description: qsTr("For systems with Lithium batteries and a BMS, this is common and usually means that the BMS has disabled the charger because the batteries are fully charged.")
        r7Advice: qsTr("The charging will automatically resume when battery conditions are met.")
        r8Enabled: true
        r10Enabled: true
    }

    // The short list of what keeps the device off, from the bit items; the
    // argument is not read.
    function getOffReason(offReason) {
        if (!items)
            return ""
        var live = items.live_data
        var rows = [[live.offReasonNoInputPower, qsTr("Input voltage lock-out")],
                    [live.offReasonSoftwareSwitch, qsTr("Disabled in settings")],
                    [live.offReasonRemoteInput, qsTr("Remote input inactive")],
                    [live.offReasonInternalReason, qsTr("Internal reason")],
                    [live.offReasonEngineShutdownDetected, qsTr("Engine shutdown detected")]]
        var texts = []
        for (var i = 0; i < rows.length; ++i) {
            if (rows[i][0].valid && Number(rows[i][0].value) === 1)
                texts.push(rows[i][1])
        }
        return texts.join(", ")
    }

    itemsComponent: ZUdiItemsSmartQuendo {
        bindPrefix: root.bindPrefix
        connected: root.connected
    }

    settingsPage: Component {
        PageSettingsSmartQuendo {
            bindPrefix: root.bindPrefix
            items: root.items
            isDemoProduct: root.isDemoProduct
            connected: root.connected
            batterySettingsPage: Component {
                PageSettingsSmartQuendoBattery {
                    bindPrefix: root.bindPrefix
                    items: root.items
                    isDemoProduct: root.isDemoProduct
                }
            }
            engineDetectionPage: Component {
                PageSettingsSmartQuendoEngineDetection {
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
        readonly property bool shown: root.inChargerMode && !root.large
        visible: shown
        enabled: root.connected && shown
        height: shown ? 48 : 0
        y: shown ? 0 : -48
        currentIndex: swipeView.currentIndex
        Material.background: VStyle.toolbarColor
        Material.foreground: VStyle.titleTextColor
        Material.accent: VStyle.tamseloAccentColor
        onShownChanged: {
            if (!shown)
                currentIndex = 0
        }
        onCurrentIndexChanged: swipeView.currentIndex = currentIndex

        DeviceTabButton {
            objectName: "statusTab"
            text: qsTr("Status")
            height: 48
            Material.accent: "#ffffff"
        }
        DeviceTabButton {
            objectName: "graphTab"
            text: qsTr("Graph")
            height: 48
            Material.accent: "#ffffff"
        }
    }

    SwipeView {
        id: swipeView
        objectName: "swipeView"
        anchors.fill: parent
        anchors.rightMargin: landscapePane.width
        enabled: root.connected
        interactive: !VStyle.isDesktop && root.inChargerMode && !root.large && !portraitFlickable.moving
        clip: true
        onCurrentIndexChanged: tabBar.currentIndex = currentIndex

        Pane {
            id: statusPage
            objectName: "statusPage"
            padding: 0
            Material.background: VStyle.devicePaneColor

            ExpandableDeviceWidget {
                id: mainWidget
                objectName: "mainWidgetPane"
                width: parent.width
                z: 1
                icon: "qrc:/theme/ic_state.svg"
                description: qsTr("State")
                maxHeight: root.large && !root.showPsuValuesAndSettings ? Math.max(250, statusPage.height - 290) : 280
                height: maxHeight
                minHeight: 56
                isContractable: false
                showSeparator: !root.large || root.showPsuValuesAndSettings
                expandedTopMargin: height * 0.1

                expandedWidget: Item {
                    width: mainWidget.width
                    height: childrenRect.height

                    WidgetKPLState {
                        objectName: "statusStateWidget"
                        visible: root.inChargerMode
                        width: Math.min(310, mainWidget.width)
                        anchors.horizontalCenter: parent.horizontalCenter
                        state: root._state
                        showTest: false
                        showRecondition: false
                        showStorage: false
                        isLithiumBattery: false
                        offDescription: root.chargerOffDescription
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
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                font.pixelSize: 32
                                font.styleName: "Light"
                                color: VStyle.titleTextColor
                                text: qsTr("Power Supply Mode")
                            }
                            VLabel {
                                objectName: "psuDescription"
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.WordWrap
                                font.pixelSize: 14
                                lineHeightMode: Text.FixedHeight
                                lineHeight: 18
                                color: VStyle.titleTextColor
                                text: root.psuDescription
                            }
                        }
                    }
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
                    state: root._state
                    showTest: false
                    showRecondition: false
                    showStorage: false
                    backgroundColor: "transparent"
                }
            }

            Rectangle {
                objectName: "underWidget"
                anchors.top: mainWidget.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                visible: !root.large || !root.inChargerMode
                color: root.large && !root.showPsuValuesAndSettings ? VStyle.secondaryColor : "transparent"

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
                        active: root.itemsLoadAllowed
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

            Column {
                width: graphPage.width
                spacing: 20

                WidgetChargeCurve {
                    width: parent.width
                    height: 280
                    state: root._state
                    showTest: false
                    showRecondition: false
                    showStorage: false
                }
                WidgetKPLState {
                    objectName: "graphStateWidget"
                    width: parent.width - 32
                    height: 200
                    anchors.horizontalCenter: parent.horizontalCenter
                    showIcon: false
                    showRepeatedAbsorption: false
                    state: root._state
                    showTest: false
                    showRecondition: false
                    showStorage: false
                    isLithiumBattery: false
                    offDescription: root.chargerOffDescription
                }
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

            Loader {
                id: rightValues
                objectName: "rightValuesLoader"
                width: landscapePane.width
                active: root.itemsLoadAllowed && VStyle.isLargeScreen
                sourceComponent: liveValues
            }
        }
    }

    Component {
        id: liveValues

        ColumnLayout {
            objectName: "liveValues"
            width: root.large ? landscapePane.width : portraitFlickable.width
            spacing: 16

            LiveDataSection {
                objectName: "offReasonSection"
                Layout.fillWidth: true
                description: qsTr("Off reasons")
                visible: root.deviceOffReasonsHandler.offReasonValue !== 0

                IconButtonRow {
                    objectName: "offReasonButton"
                    Layout.fillWidth: true
                    Layout.maximumWidth: (root.large ? landscapePane.width : portraitFlickable.width) - 40
                    flat: true
                    Material.background: "transparent"
                    iconName: "info"
                    iconColor: "white"
                    text: root.whyIsTheDeviceOffText
                    onClicked: root.deviceOffReasonsHandler.showOffReasonPopupAlarm(offReasonDrawer)
                }
            }
            LiveDataSection {
                Layout.fillWidth: true
                description: qsTr("Input")

                IconValueRow {
                    objectName: "inputVoltageRow"
                    Layout.fillWidth: true
                    description: qsTr("Voltage")
                    source: "qrc:/theme/ic_battery_voltage.svg"
                    text: root.items ? root.items.live_data.inputVoltage.text : "--"
                }
            }
            LiveDataSection {
                Layout.fillWidth: true
                description: qsTr("Output")

                IconValueRow {
                    objectName: "outputVoltageRow"
                    Layout.fillWidth: true
                    description: qsTr("Voltage")
                    source: "qrc:/theme/ic_battery_voltage.svg"
                    text: root.items ? root.items.live_data.batteryVoltage.text : "--"
                }
            }
        }
    }

    AlertNotificationDrawer {
        id: offReasonDrawer
        objectName: "offReasonPanel"
        z: 10
        anchors.right: parent ? parent.right : undefined
        width: root.large ? Math.max(360, landscapePane.width) : (parent ? parent.width : 0)
        title: qsTr("Device off reason")
        showNumberOfAlers: true
        popOnNotificationAdded: true
        clearOnClose: false
        showTime: false
        useSystemToolbarHeight: false
        visible: root.connected && root.items !== null
        enabled: visible
    }
}
