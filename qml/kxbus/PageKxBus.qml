import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The device page of a bus inverter/charger: the single-line overview with
// its state block, and the detailed values (state, grid switch-over, AC
// input and output per line, battery); in a wide window the details stand
// in a side pane of 360. A unit switched off keeps /Connected false while
// the link works, so mode Off counts as connected. The settings page is
// chosen once, by the connection and the number of units. The
// system-configuration wizard is a component (`wizardComponent`, the bus
// configuration wizard by default); set to null, nothing offers it, and a
// call that would open it says so in the log.
DevicePage {
    id: root

    readonly property bool large: VStyle.useLargeScreenLayout
    readonly property var _items: items && items.alarmsAndErrors !== undefined ? items : null
    readonly property var _live: _items ? _items.live_data : null
    fwVersion: _items && _items.live_data.fwVersion.isSynchronized ? Number(_items.live_data.fwVersion.value) : 0
    readonly property bool compatibleFwVersion: fwVersion === 0 || fwVersion > 0x414
    readonly property alias incompatibleFwVersionDialog: incompatibleFwVersionDialog
    readonly property int _interfaceMode: _live && _live.kxbusInterfaceOperatingMode.valid
                                          ? Number(_live.kxbusInterfaceOperatingMode.value) : -1
    readonly property int numOfPhases: _live && _live.numOfPhases.valid ? Number(_live.numOfPhases.value) : 1
    readonly property bool limited: _items !== null && _items.limitedSecondaryMode
    readonly property bool wiredBus: _connectionItem.valid && _connectionItem.value === "ZI.Var"
    readonly property var _shortIds: _live ? _live.shortIds : null
    readonly property var _numOfDorvas: _live ? _live.numOfDorvas : null
    property int kxbusError: connected && _items !== null && _shortIds.valid && _items.alarms.kxbusError.valid
                             ? Number(_items.alarms.kxbusError.value) : 0
    property bool systemConfigDiscarded: false
    property bool isNewSystem: _items !== null && _items.alarms.kxbusError.valid && _shortIds.valid
                               && Number(_items.alarms.kxbusError.value) === 3 && Number(_shortIds.value) === 1
    readonly property bool settingsReadyToLoad: (isDemoProduct && connected)
                                                || (_items !== null && _connectionItem.valid
                                                    && _numOfDorvas.requestFinished === true)
    // The bus system-configuration wizard (bindPrefix, newSystem, open(),
    // closed(), backToDeviceList); null: not offered.
    property Component wizardComponent: Component {
        WizardKxbusSystemConfig {}
    }
    readonly property bool systemConfigOffered: wizardComponent !== null
    property var _wizards: []
    // The wizard shown over the page: leaving the page while it is there
    // closes it only after its question, and closing the window counts
    // what the wizard would lose.
    property var _shownWizard: null
    property bool _leaveAfterWizard: false
    customBackAction: _shownWizard !== null
    onBackPressed: {
        _leaveAfterWizard = true
        _shownWizard.closeAsked()
    }
    closeCost: _shownWizard !== null ? _shownWizard.closeConfirmationDialog.text : ""

    // Opens a new wizard each time; false when none can be opened.
    function startKxbusSystemConfig() {
        if (!wizardComponent) {
            console.info("PageKxBus: the system configuration wizard is not available in this build")
            return false
        }
        var wizard = wizardComponent.createObject(root, {
                                                      "bindPrefix": root.bindPrefix,
                                                      "newSystem": Qt.binding(function () {
                                                          return root._shortIds !== null && root._shortIds.valid
                                                                 && Number(root._shortIds.value) === 1
                                                      })
                                                  })
        if (!wizard) {
            console.warn("PageKxBus: the system configuration wizard could not be made")
            return false
        }
        wizard.visibleChanged.connect(function () {
            root.blurPage = wizard.visible
            if (wizard.visible)
                root._shownWizard = wizard
            else if (root._shownWizard === wizard)
                root._shownWizard = null
        })
        wizard.closed.connect(function () {
            var leave = root._leaveAfterWizard || wizard.backToDeviceList === true
            root._leaveAfterWizard = false
            // Once the wizard is gone the page no longer holds the back key.
            if (leave && root._appWindow && typeof root._appWindow.back === "function")
                Qt.callLater(root._appWindow.back)
        })
        _wizards.push(wizard)
        wizard.open()
        return true
    }

    // Which settings page suits the system; decided once per page life.
    function chooseSettingsPage() {
        if (!wiredBus)
            return smartDorvaSettingsComponent
        if (_numOfDorvas.valid && Number(_numOfDorvas.value) > 1)
            return systemSettingsComponent
        return unitSettingsComponent
    }

    function onAlertLink(link) {
        if (String(link) === "kxbusconfigurator")
            startKxbusSystemConfig()
        else
            Utils.openLinkInBrowser(link)
    }

    function _nonZero(item) {
        return item && item.valid && item.value !== null && Number(item.value) !== 0
    }
    function _zero(item) {
        return item && item.valid && item.value !== null && Number(item.value) === 0
    }
    function _sw(kind, n) {
        return _items ? _items["switchOverInfo" + kind + "L" + n] : null
    }
    function reasonText(n) {
        var flags = _sw("ErrorFlags", n)
        // The cell shows plain text: the line break after the first reason
        // is a line feed.
        return flags ? String(flags.text).replace(",", "\n") : ""
    }

    itemsComponent: ZUdiItemsSmartKxBus {
        bindPrefix: root.bindPrefix
        connected: root.connected
    }

    onCompatibleFwVersionChanged: {
        if (!compatibleFwVersion)
            incompatibleFwVersionDialog.open()
    }

    onSettingsReadyToLoadChanged: {
        if (settingsReadyToLoad && settingsPage === null)
            settingsPage = chooseSettingsPage()
    }

    // A new system (units answer but were never configured together) gets
    // the wizard once, over the wire only and only while it can configure
    // the system (up to three units).
    onKxbusErrorChanged: {
        if (_numOfDorvas && _numOfDorvas.valid && Number(_numOfDorvas.value) > 3)
            return
        if (!wiredBus || systemConfigDiscarded)
            return
        if (_shortIds.valid && Number(_shortIds.value) === 1 && kxbusError === 3 && systemConfigOffered) {
            isNewSystem = true
            startKxbusSystemConfig()
            systemConfigDiscarded = true
        }
    }

    Component.onCompleted: notifications.linkHandler = onAlertLink

    ZUdiItem {
        id: _modeItem
        bind: Utils.path(root.bindPrefix, "/Mode")
    }

    ZUdiItem {
        id: _connectionItem
        bind: Utils.path(root.bindPrefix, "/Mgmt/Connection")
    }

    Component {
        id: unitSettingsComponent
        PageSettingsKxBus {
            objectName: "pageSettingsKxBus"
            bindPrefix: root.bindPrefix
            items: root.items
        }
    }

    Component {
        id: systemSettingsComponent
        PageSettingsKxbusSystem {
            objectName: "pageSettingsKxbusSystem"
            bindPrefix: root.bindPrefix
            items: root.items
        }
    }

    Component {
        id: smartDorvaSettingsComponent
        PageSettingsSmartDorva {
            objectName: "pageSettingsSmartDorva"
            bindPrefix: root.bindPrefix
            items: root.items
        }
    }

    // A unit switched off never reports itself connected: its mode Off
    // stands in for that once, for the rest of the page's life.
    Timer {
        id: offModeTimer
        objectName: "offModeTimer"
        interval: 1000
        repeat: true
        running: true
        onTriggered: {
            if (!_modeItem.valid || Number(_modeItem.value) !== 4)
                return
            root.connected = true
            root.connectionProgress = 1
            root.itemsLoadAllowed = true
            if (root.items)
                root.items.connected = true
            repeat = false
        }
    }

    VMessageDialog {
        id: incompatibleFwVersionDialog
        objectName: "incompatibleFwVersionDialog"
        parent: Overlay.overlay
        width: Math.min(VStyle.isDesktop ? 0.8 * VStyle.windowWidth : 320, 0.9 * VStyle.windowWidth)
        title: qsTr("Incompatible firmware version")
        textFormat: Text.RichText
        text: qsTr("Current firmware version is <b>%1</b> and it is not compatible with all the functionalities in TamseloConnect.<br>")
              .arg(Utils.firmwareVersion(root.fwVersion, "kxbus"))
              + qsTr("Contact your installer to update your Dorva/Felmar to firmware version <b>%2</b> or higher").arg(415)
    }

    headerExtraItems: TabBar {
        id: tabBar
        objectName: "tabBar"
        width: parent ? parent.width : 0
        height: root.large ? 0 : 48
        visible: !root.large
        enabled: root.connected && !root.large
        currentIndex: swipeView.currentIndex
        Material.background: VStyle.toolbarColor
        Material.foreground: VStyle.titleTextColor
        Material.accent: VStyle.tamseloAccentColor
        onVisibleChanged: {
            if (!visible)
                swipeView.currentIndex = 0
        }
        DeviceTabButton {
            text: qsTr("Overview")
            visible: tabBar.enabled
            Material.accent: "#ffffff"
        }
        DeviceTabButton {
            text: qsTr("Detailed")
            visible: tabBar.enabled
            Material.accent: "#ffffff"
        }
    }

    SwipeView {
        id: swipeView
        objectName: "swipeView"
        anchors.fill: parent
        anchors.rightMargin: sidePane.width
        enabled: root.connected
        interactive: !VStyle.isDesktop && !root.large
        currentIndex: tabBar.currentIndex
        clip: true

        Pane {
            objectName: "overviewPane"
            padding: 0
            Material.background: VStyle.devicePaneColor

            Loader {
                objectName: "networkButton"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 4
                z: 1
                source: ProductsHelper.pageUrl("ButtonDaRaruzNetworking.qml")
            }

            WidgetKxBusOverview {
                id: overview
                objectName: "overview"
                y: 30
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, 360)
                height: 0.8 * width
                icon: stateWidget.stateIcon()
            }
            KxBusStateWidget {
                id: stateWidget
                objectName: "stateWidget"
                anchors.top: overview.bottom
                anchors.topMargin: 36
                width: parent.width
                bindPrefix: root.bindPrefix
                switchState: _modeItem.valid ? Number(_modeItem.value) : 3
                interfaceOperatingMode: root._interfaceMode
            }
        }

        Pane {
            objectName: "detailedPane"
            padding: 0
            Material.background: VStyle.devicePaneColor
            visible: !root.large

            FlickableLiveData {
                id: detailFlickable
                anchors.fill: parent
                contentHeight: detailLoader.item ? detailLoader.item.height + 30 : 0
                Loader {
                    id: detailLoader
                    objectName: "detailLoader"
                    width: detailFlickable.width
                    active: root.itemsLoadAllowed && root._items !== null
                    sourceComponent: detailColumn
                }
            }
        }
    }

    Pane {
        id: sidePane
        objectName: "sidePane"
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
        // Not a FlickableLiveData: that one belongs to the single-pane
        // layout and hides itself in this one.
        Flickable {
            id: sideFlickable
            objectName: "sideFlickable"
            anchors.fill: parent
            contentHeight: sideLoader.item ? sideLoader.item.height + 30 : 0
            flickableDirection: Flickable.VerticalFlick
            clip: true
            ScrollBar.vertical: ScrollBar {
                readonly property bool needed: sideFlickable.contentHeight > sideFlickable.height
                interactive: VStyle.isDesktop && (hovered || pressed)
                policy: VStyle.isDesktop && needed ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
            }
            Loader {
                id: sideLoader
                objectName: "sideLoader"
                width: sidePane.width
                active: root.itemsLoadAllowed && root.large && VStyle.isLargeScreen && root._items !== null
                sourceComponent: detailColumn
            }
        }
    }

    Component {
        id: detailColumn

        ColumnLayout {
            objectName: "detailColumn"
            spacing: 16

            VLabel {
                Layout.fillWidth: true
                Layout.margins: 8
                Layout.bottomMargin: 0
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                color: VStyle.titleTextColor
                text: qsTr("ZI.Var Smart Dongle is running in secondary mode because there is ")
                      + qsTr("a remote panel connected to the ZI.Var, for example a Fendra NQ.")
                visible: root._interfaceMode === 2
            }

            LiveDataSection {
                objectName: "statusSection"
                Layout.fillWidth: true
                description: qsTr("Status")
                IconValueRow {
                    objectName: "stateRow"
                    description: qsTr("State")
                    source: "qrc:/theme/ic_state.svg"
                    text: root._live && (root._live.state.valid || root._live.kxbusInterfaceOperatingMode.valid)
                          ? stateTable.text : "--"
                    SystemStateKxBus {
                        id: stateTable
                        bind: Utils.path(root.bindPrefix, "/State")
                        overrideState: root._live && root._live.overridenState.value !== undefined
                                       ? Number(root._live.overridenState.value) : -1
                        interfaceOperatingMode: root._interfaceMode
                    }
                }
                IconValueRow {
                    text: qsTr("AC input 1 ignored")
                    visible: root._nonZero(root._items ? root._items.ignoreAcInput1Status : null)
                }
                IconValueRow {
                    text: qsTr("AC input 2 ignored")
                    visible: root._nonZero(root._items ? root._items.ignoreAcInput2Status : null)
                }
            }

            LiveDataSectionGrid {
                objectName: "switchingSection"
                Layout.fillWidth: true
                description: qsTr("Switching to grid")
                columns: 3
                visible: root._nonZero(root._sw("Connecting", 1)) || root._nonZero(root._sw("Connecting", 2))
                         || root._nonZero(root._sw("Connecting", 3))
                Repeater {
                    model: 3
                    delegate: IconValueGridItem {
                        id: cell
                        readonly property int line: index + 1
                        objectName: "switching" + line
                        description: "L" + line
                        text: ""
                        visible: root._sw("Delay", line) !== null && root._sw("Delay", line).valid
                                 && root._nonZero(root._sw("Connecting", line))
                        ProgressBarKxbusGridDelay {
                            item: root._sw("Delay", cell.line)
                            width: Math.max(cell.width / 2, 80)
                            height: 5
                        }
                    }
                }
            }

            LiveDataSectionGrid {
                objectName: "reasonSection"
                Layout.fillWidth: true
                description: qsTr("Grid disconect reason")
                columns: 1
                visible: (root._nonZero(root._sw("ErrorFlags", 1)) || root._nonZero(root._sw("ErrorFlags", 2))
                          || root._nonZero(root._sw("ErrorFlags", 3)))
                         && (root._zero(root._sw("Connecting", 1)) || root._zero(root._sw("Connecting", 2))
                             || root._zero(root._sw("Connecting", 3)))
                Repeater {
                    model: 3
                    delegate: IconValueGridItem {
                        readonly property int line: index + 1
                        objectName: "reason" + line
                        description: "L" + line
                        text: root.reasonText(line)
                        visible: root._nonZero(root._sw("ErrorFlags", line)) && root._zero(root._sw("Connecting", line))
                    }
                }
            }

            Repeater {
                model: 6
                delegate: LiveDataSectionGrid {
                    readonly property bool input: index < 3
                    readonly property int line: index % 3 + 1
                    objectName: (input ? "acInput" : "acOutput") + line
                    Layout.fillWidth: true
                    description: (input ? qsTr("AC INPUT") : qsTr("AC OUTPUT")) + " L" + line
                    columns: 2
                    visible: !root.limited && line <= root.numOfPhases
                             && (!input || (root._items !== null && root._items.isInverterCharger))
                    IconValueGridItem {
                        description: qsTr("Voltage")
                        text: root._live ? root._live[(input ? "acActiveInVoltageL" : "acVoltageL") + line].text : ""
                    }
                    IconValueGridItem {
                        description: qsTr("Power")
                        text: root._live ? root._live[(input ? "acActiveInPowerL" : "acOutputPowerL") + line].text : ""
                    }
                    IconValueGridItem {
                        description: qsTr("Current")
                        text: root._live ? root._live[(input ? "acActiveInCurrentL" : "acOutputCurrentL") + line].text : ""
                    }
                    IconValueGridItem {
                        description: qsTr("Frequency")
                        text: root._live ? root._live[(input ? "acActiveInFreqL" : "acOutputFreqL") + line].text : ""
                    }
                }
            }

            LiveDataSectionGrid {
                objectName: "batterySection"
                Layout.fillWidth: true
                description: qsTr("Battery")
                columns: 2
                IconValueGridItem {
                    description: qsTr("Voltage")
                    text: root._live ? root._live.batteryVoltage.text : ""
                }
                IconValueGridItem {
                    description: qsTr("Current")
                    text: root._live ? root._live.batteryCurrent.text : ""
                    visible: !root.limited
                }
                IconValueGridItem {
                    description: qsTr("SOC")
                    text: root._live ? root._live.batterySoc.text : ""
                    visible: root._live !== null && root._live.batterySoc.valid && !root.limited
                }
                IconValueGridItem {
                    description: qsTr("Temperature")
                    text: root._live ? root._live.batteryTemp.text : ""
                    visible: root._live !== null && root._live.batteryTemp.valid
                }
            }
        }
    }
}
