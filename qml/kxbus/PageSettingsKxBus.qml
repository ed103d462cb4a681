import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml
import "KxbusNames.js" as KxbusNames

// The settings of one unit of a wired bus system: behind the installer
// password, the unit's configuration level and the device page's firmware
// check. It shows the bus library's read and write progress, offers to put
// back settings that a firmware update saved and could not restore, and
// leads to the unit's sub-pages. With several units the system page opens
// one per unit (`deviceId`, no password: the system page asked for it).
DeviceSettingsPage {
    id: root

    readonly property int configLevel: 11
    property int deviceId: 0
    readonly property int numOfDorvas: _numOfDorvas && _numOfDorvas.valid ? Number(_numOfDorvas.value) : 1
    readonly property bool isInverterCharger: items !== null && items.isInverterCharger === true
    // Only a count of 0 tells that the unit has no AC input; a count not
    // known (a bus that does not carry it) keeps the inverter/charger rows.
    readonly property bool _maybeInverterCharger: isInverterCharger
                                                  || !(_numOfAcInputs && _numOfAcInputs.valid)
    readonly property alias helpTexts: helpTextsObject
    readonly property bool settingsChanged: resetRequiredItem.valid && (resetRequiredItem.value === true
                                                                        || Number(resetRequiredItem.value) === 1)
    readonly property int voltageScale: getDcVoltageScale(floatVoltageItem.defaultValue)
    readonly property bool oldMicroprocessor: isOldMicroprocessor(versionItem.valid ? versionItem.value : undefined)
    readonly property bool settingsReadDone: !readProgressItem.valid || Number(readProgressItem.value) === 100
    readonly property bool connected: items !== null && items.connected === true
    readonly property bool configLevelAllowed: requiredConfigLevelItem.valid
                                               && Number(requiredConfigLevelItem.value) <= configLevel
    readonly property var popupPage: stackView && stackView.popupPage ? stackView.popupPage : null
    readonly property alias settingNotSupported: settingNotSupportedDialog
    readonly property bool settingsGroupEnabled: !fetchingGroup.visible && settingsEnabled && _compatible
                                                 && configLevelAllowed

    // Names of the device page around this one, looked up once; each stands
    // in for itself when the page is made elsewhere.
    readonly property bool _demo: typeof isDemoProduct !== "undefined" && isDemoProduct === true
    readonly property bool _compatible: typeof compatibleFwVersion === "undefined" || compatibleFwVersion === true
    readonly property bool _panelActive: typeof settingsPageIsActive !== "undefined" && settingsPageIsActive === true
    readonly property var _fwDialog: typeof incompatibleFwVersionDialog !== "undefined" ? incompatibleFwVersionDialog
                                                                                        : null
    readonly property bool _systemConfigOffered: typeof systemConfigOffered !== "undefined" && systemConfigOffered === true
    readonly property var _settingsManager: SettingsManager
    readonly property var _files: FileHandler
    readonly property var _numOfDorvas: items && items.live_data ? items.live_data.numOfDorvas : null
    readonly property var _numOfAcInputs: items && items.live_data ? items.live_data.numOfAcInputs : null
    readonly property int _kxbusError: items && items.alarms && items.alarms.kxbusError.valid
                                       ? Number(items.alarms.kxbusError.value) : 0
    readonly property bool _debugBuild: PlatformHelper.isDebugBuild === true
    readonly property string _recoveringFile: recoveringFileItem.valid && recoveringFileItem.value !== null
                                              ? String(recoveringFileItem.value) : ""
    readonly property bool _gateway: items !== null && items.isMqttConnection === true

    function _p(path) {
        return Utils.path(bindPrefix, "/Devices/" + deviceId + path)
    }

    // 12 V, 24 V or 48 V from the float voltage's default, over 12.
    function getDcVoltageScale(floatDefault) {
        if (floatDefault === undefined || floatDefault === null || isNaN(Number(floatDefault)))
            return 1
        var volts = 12
        if (Number(floatDefault) > 20)
            volts = 24
        if (Number(floatDefault) > 40)
            volts = 48
        return volts / 12
    }

    // Units of the first processor generation cannot take a firmware update
    // from this program: their version numbers start with 19 or 20.
    function isOldMicroprocessor(version) {
        if (version === undefined || version === null || version === "")
            return false
        var head = String(version).substring(0, 2)
        return head === "20" || head === "19"
    }

    function startSystemConfig() {
        if (typeof startKxbusSystemConfig === "function")
            startKxbusSystemConfig()
        else
            console.info("PageSettingsKxBus: the system configuration wizard is not available here")
    }

    function restoreClicked() {
        if (Number(recoveringConfigLevelItem.value) === Number(requiredConfigLevelItem.value))
            restoreDialog.open()
        else
            incompatibleSettingsDialog.open()
    }

    // The saved file goes only once the device has shown that it holds the
    // file's values (read back after the commit, or held already), never
    // when the file could not be loaded or the device kept a value of its
    // own; and only inside the folder the update page saves to.
    function restoreSavedSettings() {
        var file = _recoveringFile
        if (file === "" || _gateway || !_settingsManager)
            return false
        restoreWatch.failed = false
        restoreWatch.unchanged = false
        restoreWatch.enabled = true
        _settingsManager.loadSettings(bindPrefix, file)
        restoreWatch.enabled = false
        if (!restoreWatch.failed && _settingsManager.settingsLoaded === true) {
            // The answer may come within the commit itself.
            commitWatch.enabled = true
            _settingsManager.commitSettings()
            return true
        }
        if (!restoreWatch.unchanged) {
            console.warn("PageSettingsKxBus: saved settings not restored, the file stays:", file)
            return false
        }
        forgetSavedSettings()
        return true
    }

    function forgetSavedSettings() {
        if (_gateway)
            return
        if (_files && typeof _files.removeTempFile === "function")
            _files.removeTempFile("file:" + _recoveringFile)
        recoveringFileItem.setValue("")
    }

    title: qsTr("Settings")
    requirePassword: !_demo
    // A level not read yet (or that the bus never carries) is not one this
    // program cannot take: the settings stay disabled without a card that
    // blames the firmware.
    firmwareIsSupported: !requiredConfigLevelItem.valid || configLevelAllowed
    noUpdateNeededForSettings: true
    remoteSettingsDisabled: _gateway
    // Over a gateway these settings stay off whatever the password: the
    // frame would open them once the password is given.
    settingsEnabled: !requirePassword && noUpdateNeededForSettings && !remoteSettingsDisabled
    warnBeforePop: settingsChanged ? qsTr("Modified settings require a system reset to work properly.<br> Do you want to continue and close this page?") : ""

    passwordProtectionCard.description: qsTr("Features provided in this menu are powerful tools intended for use by Tamselo-trained Engineers, Installers and Dealers. Its usage must not be attempted by system Owners and Users. Configuring our Inverter/chargers, such as Dorvas and Felmars, requires both training and experience. Tamselo offers no direct support for un-trained individuals carrying-out configuration.")
    unsupportedFirmwareCard.description: qsTr("The Dorva/Felmar is running a firmware version that is not fully supported by TamseloConnect.<br><br>Update TamseloConnect to the latest available version to enable settings.")
    remoteSettingsDisabledCard.description: qsTr("This product does not support viewing or modifying settings over remote connections. <br><br>To access the settings, connect locally using an JD3-USB interface.")

    onSettingsEnabledChanged: {
        if (!_compatible && _fwDialog)
            _fwDialog.open()
    }
    onConnectedChanged: {
        if (!connected && stackView && stackView.currentItem === root)
            stackView.pop()
    }

    Component.onCompleted: {
        if (_settingsManager && _settingsManager.settingsLoaded !== true)
            _settingsManager.requestSettings(bindPrefix)
    }

    header: VToolBar {
        title: root.title

        ToolButton {
            objectName: "backButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            contentItem: IconFont {
                anchors.centerIn: parent
                color: VStyle.titleTextColor
                name: root.stackView && root.stackView.depth > 1 ? "arrow_back" : "close"
            }
            onClicked: {
                if (!root.stackView)
                    return
                if (root.numOfDorvas === 1)
                    root.stackView.safePop()
                else
                    root.stackView.pop()
            }
        }
        ToolBarActionsSettingsMain {
            objectName: "toolBarActions"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            bindPrefix: root.bindPrefix
            hasSettingsFiles: root.settingsGroupEnabled && root.numOfDorvas === 1
            settingsFetched: root.settingsGroupEnabled && root.settingsEnabled
            hasResetFuntion: false
            enableFirmwareUpdate: root.settingsEnabled && !root.oldMicroprocessor
            checkSettingsThresolds: true
            disableToolBarSettingsManagerConnections: recoveringProgressItem.valid
                                                      && Number(recoveringProgressItem.value) > -1
        }
    }

    HelpTextsKxBus {
        id: helpTextsObject
    }

    ZUdiItem { id: floatVoltageItem; bind: root._p("/Settings/FloatVoltage") }
    ZUdiItem { id: resetRequiredItem; bind: root._p("/Settings/ResetRequired") }
    ZUdiItem { id: systemResetItem; bind: Utils.path(root.bindPrefix, "/SystemReset") }
    ZUdiItem { id: readProgressItem; bind: root._p("/Settings/ReadProgress") }
    ZUdiItem { id: writeProgressItem; bind: root._p("/Settings/WriteProgress") }
    ZUdiItem { id: versionItem; bind: root._p("/Version") }
    ZUdiItem { id: requiredConfigLevelItem; bind: root._p("/Settings/RequiredConfigLevel") }
    ZUdiItem { id: preferRenewableItem; bind: root._p("/Settings/PreferRenewableEnergy") }
    ZUdiItem { id: recoveringFileItem; bind: Utils.path(root.bindPrefix, "/RecoveringSettings/FileName") }
    ZUdiItem { id: recoveringConfigLevelItem; bind: Utils.path(root.bindPrefix, "/RecoveringSettings/RequiredConfigLevel") }
    ZUdiItem { id: recoveringProgressItem; bind: Utils.path(root.bindPrefix, "/RecoveringSettings/Progress") }

    // What the settings manager says while the saved file is loaded.
    Connections {
        id: restoreWatch
        property bool failed: false
        property bool unchanged: false
        target: root._settingsManager
        enabled: false
        ignoreUnknownSignals: true
        function onError(code) {
            restoreWatch.failed = true
        }
        function onNoChangesFound() {
            restoreWatch.unchanged = true
        }
    }

    // What the device says of the committed file.
    Connections {
        id: commitWatch
        target: root._settingsManager
        enabled: false
        ignoreUnknownSignals: true
        function onSettingsConfirmed(service, filePath) {
            if (service !== root.bindPrefix || filePath !== root._recoveringFile)
                return
            commitWatch.enabled = false
            root.forgetSavedSettings()
        }
        function onError(code) {
            commitWatch.enabled = false
            console.warn("PageSettingsKxBus: the unit did not take the saved settings, the file stays:",
                         root._recoveringFile)
        }
    }

    CardSettingsNotification {
        objectName: "demoCard"
        width: parent.width
        visible: root._demo
        iconName: "info"
        title: qsTr("JD3-USB required")
        description: Qt.platform.os === "ios"
                     ? qsTr("These settings are available only when connected via an JD3-USB (wired) connection.")
                     : qsTr("These settings are available only when connected via an JD3-USB (wired) connection.<br><br><b>Note:</b> JD3-USB interface isn't supported on iOS.")
    }

    CardSettingsNotification {
        objectName: "resetCard"
        width: parent.width
        visible: root.settingsChanged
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

    CardSettingsNotification {
        objectName: "unconfiguredCard"
        width: parent.width
        visible: root.settingsEnabled && (root._kxbusError === 3 || root._kxbusError === 4 || root._kxbusError === 17)
        iconName: "info"
        title: qsTr("Unconfigured ZI.Var system")
        description: qsTr("This is an unconfigured or faulty ZI.Var system. Check all the comunication cables and make sure that all the units are switched on.")
        buttons: FlatButton {
            objectName: "configureButton"
            text: qsTr("Configure ZI.Var System")
            visible: root._systemConfigOffered
            onClicked: root.startSystemConfig()
        }
    }

    CardSettingsNotification {
        objectName: "settingsFileCard"
        width: parent.width
        visible: root._settingsManager !== null && root._settingsManager.settingsLoaded === true
        title: qsTr("Settings file imported")
        description: qsTr("All differences are marked up in orange, check the changes and apply or discard them.")
        standardButtons: Dialog.Apply | Dialog.Discard
        onAccepted: root._settingsManager.commitSettings()
        onCanceled: root._settingsManager.discardSettings()
    }

    ItemsGroup {
        objectName: "restoreGroup"
        visible: root.settingsReadDone && root._recoveringFile !== ""

        SettingItem {
            objectName: "restoreRow"
            name: qsTr("Restore settings")
            description: qsTr("Restore lost settings during last update")
            acceptMouseEvents: false

            VButton {
                objectName: "restoreButton"
                text: qsTr("Restore")
                Layout.minimumWidth: 80
                Layout.alignment: Qt.AlignLeft
                enabled: root.settingsEnabled && root._compatible && root.configLevelAllowed && !root._gateway
                onClicked: root.restoreClicked()
            }
        }
    }

    ItemsGroup {
        id: fetchingGroup
        objectName: "fetchingGroup"
        visible: !root.settingsReadDone

        ColumnLayout {
            width: parent.width
            spacing: 8

            VLabel {
                Layout.fillWidth: true
                Layout.topMargin: 12
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 14
                text: qsTr("Fetching settings")
            }
            ProgressBar {
                objectName: "readProgressBar"
                Layout.fillWidth: true
                Layout.margins: 16
                from: 0
                to: 100
                value: readProgressItem.valid ? Number(readProgressItem.value) : 0
            }
        }
    }

    // The unit's configuration level comes with its settings, which no bus
    // frame known to this program carries: the rows below then stay off,
    // and this line says why instead of leaving them greyed without a word.
    ItemsGroup {
        objectName: "noConfigLevelGroup"
        visible: root.settingsEnabled && !root._demo && root.settingsReadDone
                 && !requiredConfigLevelItem.valid && !root.unsupportedFirmwareCard.visible

        VLabel {
            objectName: "noConfigLevelLine"
            width: parent.width
            leftPadding: 16
            rightPadding: 16
            topPadding: 12
            bottomPadding: 12
            wrapMode: Text.WordWrap
            font.pixelSize: 14
            text: qsTr("These settings cannot be changed over this link.")
        }
    }

    ItemsGroup {
        objectName: "settingsGroup"
        enabled: root.settingsGroupEnabled

        SubpageItem {
            objectName: "generalRow"
            name: qsTr("General")
            safePush: false
            subPage: generalPage
        }
        SubpageItem {
            objectName: "gridRow"
            name: qsTr("Grid")
            safePush: false
            visible: root._maybeInverterCharger
            subPage: gridPage
        }
        SubpageItem {
            objectName: "inverterRow"
            name: qsTr("Inverter")
            safePush: false
            subPage: inverterPage
        }
        SubpageItem {
            objectName: "chargerRow"
            name: qsTr("Charger")
            safePush: false
            visible: root._maybeInverterCharger
            subPage: chargerPage
        }
        SubpageItem {
            objectName: "acInputControlRow"
            name: qsTr("AC input control")
            safePush: false
            visible: root._maybeInverterCharger
            subPage: virtualSwitchPage
        }
        SubpageItem {
            objectName: "advancedRow"
            name: qsTr("Advanced")
            safePush: false
            visible: preferRenewableItem.valid
            subPage: advancedPage
        }
    }

    ItemsGroup {
        SubpageItem {
            objectName: "helpRow"
            name: qsTr("Help & Manuals")
            subPage: helpManualsPage
        }
    }

    Component {
        id: generalPage
        PageSettingsKxBusGeneral {
            bindPrefix: root.bindPrefix
            items: root.items
            unitPage: root
        }
    }
    Component {
        id: gridPage
        PageSettingsKxBusGrid {
            bindPrefix: root.bindPrefix
            items: root.items
            unitPage: root
        }
    }
    Component {
        id: inverterPage
        PageSettingsKxBusInverter {
            bindPrefix: root.bindPrefix
            items: root.items
            unitPage: root
        }
    }
    Component {
        id: chargerPage
        PageSettingsKxBusCharger {
            bindPrefix: root.bindPrefix
            items: root.items
            unitPage: root
        }
    }
    Component {
        id: virtualSwitchPage
        PageSettingsKxBusVirtualSwitch {
            bindPrefix: root.bindPrefix
            items: root.items
            unitPage: root
        }
    }
    Component {
        id: advancedPage
        PageSettingsKxBusAdvanced {
            bindPrefix: root.bindPrefix
            items: root.items
            unitPage: root
        }
    }
    Component {
        id: helpManualsPage
        PageHelpManualsKxBus {
            bindPrefix: root.bindPrefix
        }
    }

    VDialog {
        id: writeProgressDialog
        objectName: "writeProgressDialog"
        parent: Overlay.overlay
        modal: true
        standardButtons: Dialog.NoButton
        closePolicy: Popup.NoAutoClose
        width: 300
        visible: !root._demo && root._panelActive && writeProgressItem.valid && Number(writeProgressItem.value) < 100
        title: root._debugBuild && root._settingsManager
               ? qsTr("Writing setting %1/%2").arg(root._settingsManager.fetchedSettings)
                 .arg(root._settingsManager.requestedSettings)
               : qsTr("Writing settings")

        ProgressBar {
            width: parent.width
            from: 0
            to: 100
            value: writeProgressItem.valid ? Number(writeProgressItem.value) : 0
        }
    }

    VMessageDialog {
        id: restoreDialog
        objectName: "restoreDialog"
        parent: Overlay.overlay
        title: qsTr("Restore settings")
        textFormat: Text.RichText
        text: qsTr("During the last firmware update, settings could not be restored.<br><br>Click on OK to restore saved settings now.")
        onAccepted: root.restoreSavedSettings()
    }

    VMessageDialog {
        id: incompatibleSettingsDialog
        objectName: "incompatibleSettingsDialog"
        parent: Overlay.overlay
        title: qsTr("Incompatible settings")
        standardButtons: Dialog.Ok
        text: qsTr("Settings can not be restored because saved settings are incompatible with the current firmware.")
        onAccepted: root.forgetSavedSettings()
    }

    VMessageDialog {
        id: settingNotSupportedDialog
        objectName: "settingNotSupported"
        parent: Overlay.overlay
        title: ""
        standardButtons: Dialog.Ok
        text: qsTr("This setting is not supported in TamseloConnect yet, use %1 to configure it.").arg(KxbusNames.configTool)
    }
}
