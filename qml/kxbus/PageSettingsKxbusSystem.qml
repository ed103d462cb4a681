import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml
import "KxbusNames.js" as KxbusNames
import "../devicelist/DevicePages.js" as DevicePages

// The settings of a wired bus system of several units: the units listed by
// phase, each leading to its own settings page, the system reset that
// changed settings ask for, and the settings files of the whole system once
// every unit's settings are read.
DeviceSettingsPage {
    id: root

    readonly property var product: items && items.common ? DevicePages.details(items.common.productId.value) : null
    readonly property bool oldMicroprocessor: fwVersionItem.valid && (String(fwVersionItem.value).substring(0, 2) === "20"
                                                                      || String(fwVersionItem.value).substring(0, 2) === "19")
    property var unitsSystemResetRequired: ({})
    property bool systemResetRequired: false
    property int numOfFetchedUnits: 0
    // The units counted in numOfFetchedUnits: a unit's row can report its
    // settings fetched more than once (a row made again, a value that comes
    // back), and each unit counts once.
    property var _fetchedUnits: ({})
    readonly property bool allUnitsFetched: items !== null && numOfFetchedUnits >= Number(items.live_data.numOfDorvas.value)
    readonly property int numOfPhases: items && items.live_data.numOfPhases.valid ? Number(items.live_data.numOfPhases.value) : 0
    readonly property int numOfUnits: items && items.live_data.numOfDorvas.valid ? Number(items.live_data.numOfDorvas.value) : 0
    readonly property bool _demo: typeof isDemoProduct !== "undefined" && isDemoProduct === true
    readonly property bool _panelActive: typeof settingsPageIsActive !== "undefined" && settingsPageIsActive === true
    readonly property bool _systemConfigOffered: typeof systemConfigOffered !== "undefined" && systemConfigOffered === true
    readonly property var _settingsManager: SettingsManager
    readonly property bool _debugBuild: PlatformHelper.isDebugBuild === true
    readonly property bool _gateway: items !== null && items.isMqttConnection === true

    // The short ids of the mask, phase by phase (id mod 3), each ascending.
    function orderedUnits(mask) {
        var ids = Utils.getKxBusAvailableDevices(mask)
        var list = []
        for (var phase = 0; phase < 3; ++phase) {
            for (var i = 0; i < ids.length; ++i) {
                if (ids[i] % 3 === phase)
                    list.push({ "shortId": ids[i], "phase": qsTr("Phase %1").arg(phase + 1) })
            }
        }
        return list
    }

    function rebuildUnits() {
        numOfFetchedUnits = 0
        _fetchedUnits = ({})
        unitModel.clear()
        var list = orderedUnits(shortIdsItem.valid ? shortIdsItem.value : undefined)
        for (var i = 0; i < list.length; ++i)
            unitModel.append(list[i])
    }

    function unitFetched(shortId) {
        if (_fetchedUnits[shortId] === true)
            return
        var copy = Object.assign({}, _fetchedUnits)
        copy[shortId] = true
        _fetchedUnits = copy
        numOfFetchedUnits += 1
    }

    function reportReset(shortId, required) {
        var copy = Object.assign({}, unitsSystemResetRequired)
        copy[shortId] = required
        unitsSystemResetRequired = copy
        if (_demo)
            return
        var any = false
        for (var id in copy)
            any = any || copy[id] === true
        systemResetRequired = any
    }

    function startSystemConfig() {
        if (typeof startKxbusSystemConfig === "function")
            startKxbusSystemConfig()
        else
            console.info("PageSettingsKxbusSystem: the system configuration wizard is not available here")
        if (stackView)
            stackView.safePop()
    }

    title: qsTr("Settings")
    requirePassword: !_demo
    remoteSettingsDisabled: _gateway
    // Over a gateway these settings stay off whatever the password: the
    // frame would open them once the password is given.
    settingsEnabled: !requirePassword && noUpdateNeededForSettings && !remoteSettingsDisabled
    noUpdateNeededForSettings: true
    warnBeforePop: systemResetRequired ? qsTr("Modified settings require a system reset to work properly.<br> Do you want to continue and close this page?") : ""
    passwordProtectionCard.description: qsTr("Features provided in this menu are powerful tools intended for use by Tamselo-trained Engineers, Installers and Dealers. Its usage must not be attempted by system Owners and Users. Configuring our Inverter/chargers, such as Dorvas and Felmars, requires both training and experience. Tamselo offers no direct support for un-trained individuals carrying-out configuration.")
    remoteSettingsDisabledCard.description: qsTr("This product does not support viewing or modifying settings over remote connections. <br><br>To access the settings, connect locally using an JD3-USB interface.")

    onAllUnitsFetchedChanged: {
        if (allUnitsFetched && _settingsManager)
            _settingsManager.requestSettings(bindPrefix)
    }

    header: ToolBarSettingsRoot {
        title: root.title
        bindPrefix: root.bindPrefix
        stackView: root.stackView
        actions.hasSettingsFiles: !root.requirePassword && root.allUnitsFetched
        actions.hasResetFuntion: false
        actions.enableFirmwareUpdate: root.settingsEnabled && !root.oldMicroprocessor
    }

    ZUdiItem {
        id: shortIdsItem
        bind: Utils.path(root.bindPrefix, "/ShortIds")
        onValueChanged: root.rebuildUnits()
    }
    ZUdiItem { id: systemResetItem; bind: Utils.path(root.bindPrefix, "/SystemReset") }
    ZUdiItem { id: fwVersionItem; bind: Utils.path(root.bindPrefix, "/FirmwareVersion") }

    Component.onCompleted: rebuildUnits()

    ListModel {
        id: unitModel
    }

    CardSettingsNotification {
        objectName: "systemTypeCard"
        width: parent.width
        visible: !settingsFileCard.visible && !resetCard.visible
        title: root.numOfPhases === 1 ? qsTr("Parallel system")
                                      : root.numOfPhases === 2 ? qsTr("Split phase system")
                                                               : root.numOfPhases === 3 ? qsTr("Three phase system") : ""
        imageSource: root.numOfPhases === 1 ? "qrc:/theme/sine_single.svg"
                                            : root.numOfPhases === 2 ? "qrc:/theme/sine_split_120.svg"
                                                                     : root.numOfPhases === 3 ? "qrc:/theme/sine_three_phase.svg" : ""
        description: qsTr("Each unit must be configured accordingly to the system type and the installation requirements")
        buttons: FlatButton {
            text: qsTr("Read manual")
            visible: true
            onClicked: Utils.openLinkInBrowser(Utils.shortLink(KxbusNames.systemTypesPath))
        }
    }

    CardSettingsNotification {
        id: settingsFileCard
        objectName: "settingsFileCard"
        width: parent.width
        visible: root._settingsManager !== null && root._settingsManager.settingsLoaded === true
        title: qsTr("Settings file imported")
        description: qsTr("All differences are marked up in orange, check the changes and apply or discard them.")
        standardButtons: Dialog.Apply | Dialog.Discard
        onAccepted: root._settingsManager.commitSettings()
        onCanceled: root._settingsManager.discardSettings()
    }

    CardSettingsNotification {
        id: resetCard
        objectName: "resetCard"
        width: parent.width
        visible: root.systemResetRequired
        iconName: "info"
        title: qsTr("Device must be reset")
        description: qsTr("One or more of the modified settings require a system reset to work properly. This will interrupt AC output power for a few seconds.<br>")
        buttons: FlatButton {
            objectName: "resetNowButton"
            text: qsTr("Reset now")
            visible: true
            onClicked: systemResetItem.setValue(1)
        }
    }

    Item {
        objectName: "unitColumn"
        width: parent.width
        height: 80 * unitModel.count + 32 * root.numOfPhases + 16

        ListView {
            id: unitList
            objectName: "unitList"
            anchors.fill: parent
            anchors.topMargin: root.numOfPhases > 1 ? 0 : 16
            interactive: false
            clip: true
            cacheBuffer: 100000
            model: unitModel
            section.property: root.numOfPhases > 1 ? "phase" : ""
            section.delegate: Item {
                width: unitList.width
                height: 32
                VLabel {
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 6
                    font.pixelSize: 14
                    font.bold: true
                    color: Qt.rgba(0, 0, 0, 128 / 255)
                    text: section
                }
            }
            delegate: DelegateSettingsKxbusSystemConfig {
                width: unitList.width
                bindPrefix: root.bindPrefix
                items: root.items
                stackView: root.stackView
                shortId: model.shortId
                product: root.product
                onePhase: root.numOfPhases <= 1
                countFetchedAtOnce: root._gateway
                onFetched: root.unitFetched(shortId)
                onResetRequiredReported: (id, required) => root.reportReset(id, required)
            }
        }
    }

    ItemsGroup {
        visible: !root._demo && root._systemConfigOffered
        SettingItemText {
            objectName: "setupRow"
            name: qsTr("Setup ZI.Var system")
            enabled: root.numOfUnits <= 3
            description: root.numOfUnits > 3
                         ? qsTr("System setup is limited to a maximum of three units. Use %1 application for larger systems")
                           .arg(KxbusNames.systemConfigTool)
                         : ""
            onClicked: root.startSystemConfig()
        }
    }

    VDialog {
        objectName: "writeProgressDialog"
        parent: Overlay.overlay
        modal: true
        standardButtons: Dialog.NoButton
        closePolicy: Popup.NoAutoClose
        width: 300
        visible: !root._demo && root._settingsManager !== null && root._settingsManager.requestedSettings > 0
                 && root._panelActive
        title: root._debugBuild && root._settingsManager
               ? qsTr("Writing setting %1/%2").arg(root._settingsManager.fetchedSettings)
                 .arg(root._settingsManager.requestedSettings)
               : qsTr("Writing settings")
        ProgressBar {
            width: parent.width
            from: 0
            to: root._settingsManager ? root._settingsManager.requestedSettings : 1
            value: root._settingsManager ? root._settingsManager.fetchedSettings : 0
        }
    }
}
