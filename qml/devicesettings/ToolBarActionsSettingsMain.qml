import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Dialogs
import qml
import "../devicelist/DevicePages.js" as DevicePages
import "RestoreAbandonedTexts.js" as RestoreAbandonedTexts

// The actions at the right of a device's top settings page: the settings
// lock, and a menu to import, save or share settings files, show the
// product information and reset the device. It also reports what the
// settings manager answers to file operations. `items`, `isDemoProduct`,
// `product`, `noUpdateNeededForSettings` and `stackView` come from the
// pages around it.
RowLayout {
    id: root

    property string bindPrefix: ""
    property bool sharing: false
    property bool settingsFetched: _isDemo || (_items !== null && _items.allSettingsFetched === true)
    property bool checkSettingsThresolds: false
    property bool hasSettingsFiles: _items !== null && _items.settingsFilesSupported === true
    property bool hasResetFuntion: true
    property bool hasProductInfo: true
    property bool enableFirmwareUpdate: true
    property bool hasSettingsLock: _lock !== null && _lock.hasSettingsLock === true
    property bool settingsLockNoSet: _lock !== null && _lock.settingsUnlocked === true
    property bool settingsLockEnabletButLocked: _lock !== null && _lock.settingsLocked === true
    property bool settingsLockEnabletButUnlocked: _lock !== null && _lock.settingsLock_EnabledOrPinUnlocked === true
    property bool disableToolBarSettingsManagerConnections: false
    readonly property int settingsLockStatus: !hasSettingsLock ? 0
                                                               : settingsLockNoSet ? 1
                                                                                   : settingsLockEnabletButLocked ? 2
                                                                                                                  : settingsLockEnabletButUnlocked ? 3 : 0
    readonly property alias menu: menu
    readonly property alias messageDialog: messageDialog
    readonly property alias resetDialog: resetDialog
    readonly property alias saveNameDialog: saveNameDialog
    readonly property alias replaceDialog: replaceDialog

    readonly property string fileExtension: ".vozo"
    readonly property var _items: typeof items !== "undefined" ? items : null
    readonly property var _lock: _items !== null && _items.lockSettingsController ? _items.lockSettingsController : null
    readonly property bool _isDemo: typeof isDemoProduct !== "undefined" && isDemoProduct === true
    readonly property bool _noUpdateNeeded: typeof noUpdateNeededForSettings === "undefined"
                                            || noUpdateNeededForSettings === true
    readonly property bool _settingsLoaded: SettingsManager.settingsLoaded === true
    readonly property var _stack: stackView
    readonly property var _fileHandler: FileHandler
    readonly property var _trends: trendsManager
    property string _pendingPath: ""
    property bool _savedDuringCall: false
    // A save of this bar's is under way (the manager answers during the call).
    property bool _saving: false
    // This bar loaded the file being restored: it reports the restore even
    // when its page is not on show.
    property bool _restoreStartedHere: false
    // A restore of this bar's device waits for the device to come back.
    // Only the device's own story ends it (its return, or why it will not
    // go on, or a new file for it): what the user does on other devices'
    // pages meanwhile does not, and the page's way out tells it.
    property bool _waitingHere: false
    // The bar is on its way out: its dialogs go with it.
    property bool _closing: false

    function loadFile(file, checkThresholds) {
        _restoreStartedHere = true
        _waitingHere = false
        SettingsManager.setMessageOwner(root)
        SettingsManager.loadSettings(bindPrefix, file, checkThresholds === true)
        SettingsManager.setMessageOwner(null)
    }

    function withExtension(path) {
        var text = String(path)
        return text.toLowerCase().endsWith(fileExtension) ? text : text + fileExtension
    }

    // A typed name becomes one file inside the library folder: nothing that
    // names another folder, a hidden file or the folder itself.
    function isSafeFileName(name) {
        var text = String(name === undefined || name === null ? "" : name)
        if (text.trim() === "" || text.startsWith("."))
            return false
        if (/[\/\\]/.test(text) || text.indexOf("..") !== -1)
            return false
        return !/[\u0000-\u001f\u007f]/.test(text)
    }

    function shareFileName() {
        var p = typeof product !== "undefined" && product ? product : { family: "", model: "" }
        return (String(p.family || "") + String(p.model || "")).replace(/[\/ ]/g, "_") + fileExtension
    }

    // Setting names come from a file: shown as text, never as markup.
    function missingSettingsText(missing) {
        var lines = []
        for (var i = 0; i < missing.length; ++i)
            lines.push(" - " + messageDialog.escapeHtml(missing[i]))
        return qsTr("File created for a product running an older firmware version which doesn't support the following settings. Check it before applying the changes.")
                + "<br><br>" + lines.join("<br>")
    }

    function _settingsList(names) {
        var lines = []
        for (var i = 0; i < names.length; ++i)
            lines.push(" - " + messageDialog.escapeHtml(names[i]))
        return lines.join("<br>")
    }

    // A restore the device does not hold in full: what it took and what it
    // did not, by the names the settings file gives them. `resumes`: the rest
    // is written once the device is back.
    function restoreIncompleteText(written, notWritten, resumes) {
        var text = SettingsManager.errorDescription(3)
        if (written.length > 0)
            text += "<br><br>" + qsTr("Written to the device:") + "<br>" + _settingsList(written)
        text += "<br><br>" + qsTr("Not written to the device:") + "<br>" + _settingsList(notWritten)
        if (resumes === true)
            text += "<br><br>" + qsTr("The device stopped answering. Once it is back, the settings not written are written.")
        return text
    }

    // The device of an interrupted restore came back and was written the rest.
    function restoreResumedText(written, notWritten) {
        if (notWritten.length > 0)
            return restoreIncompleteText(written, notWritten, false)
        return qsTr("The device is back and the settings file is restored in full.")
                + "<br><br>" + qsTr("Written to the device:") + "<br>" + _settingsList(written)
    }

    // The settings manager is one for every page: each of its messages is
    // shown once, by the bar whose action it answers or else by one on show.
    function _tell(mine, text, title) {
        if ((mine || root.visible) && SettingsManager.takeMessage(root))
            _message(text, title)
    }

    // The window's message: for the end of a story that outlives this bar's
    // page.
    function _tellWindow(text) {
        const events = typeof appWindow !== "undefined" && appWindow ? appWindow.appEventsItem : null
        if (events)
            events.tell(text, _deviceName())
        else if (!_closing)
            _message(text)
    }

    // The device as its page names it, with its serial number (two of a
    // model look alike), for a message that may be read elsewhere than on
    // its page.
    function _deviceName() {
        const common = _items !== null && _items.common ? _items.common : null
        const custom = common && common.customName && common.customName.valid
                ? String(common.customName.value) : ""
        let name = custom
        if (name === "" && typeof product !== "undefined" && product)
            name = DevicePages.productName(product)
        else if (name === "" && common && common.productId.valid)
            name = DevicePages.productName(DevicePages.details(common.productId.value))
        const serial = common && common.serialNumber && common.serialNumber.valid
                ? String(common.serialNumber.value) : ""
        return serial === "" ? name : name === "" ? serial : name + " (" + serial + ")"
    }

    // Another device's page is on show in the window: a message of this
    // device's names it.
    function _titleHere() {
        const window = typeof appWindow !== "undefined" && appWindow ? appWindow : null
        const shown = window && window.stackView ? window.stackView.currentItem : null
        return shown && shown.bindPrefix !== undefined && String(shown.bindPrefix) !== bindPrefix
                ? _deviceName() : undefined
    }

    // The end of this device's waiting restore, told by this bar.
    function _tellOwnEnd(text) {
        const mine = _restoreStartedHere || _waitingHere
        _restoreStartedHere = false
        _waitingHere = false
        if ((mine || root.visible) && SettingsManager.takeMessage(root))
            _message(text, _titleHere())
    }

    // An interrupted restore whose rest will not be written after all.
    function restoreAbandonedText(reason, notWritten) {
        return RestoreAbandonedTexts.cause(reason)
                + "<br><br>" + qsTr("Not written to the device:") + "<br>" + _settingsList(notWritten)
    }

    function _message(text, title) {
        messageDialog.title = title === undefined ? "" : title
        messageDialog.text = text
        messageDialog.open()
    }

    // The settings manager writes before it returns and says so only on
    // success: silence after the call is a failure.
    function saveTo(path) {
        _savedDuringCall = false
        _saving = true
        var manager = SettingsManager
        if (manager && typeof manager.saveSettingsFromDevice === "function") {
            manager.setMessageOwner(root)
            if (_trends && _trends.trendsFetched)
                manager.saveSettingsFromDevice(bindPrefix, path, _trends.getJson())
            else
                manager.saveSettingsFromDevice(bindPrefix, path)
            manager.setMessageOwner(null)
        }
        _saving = false
        if (!_savedDuringCall) {
            sharing = false
            // As the user typed it, not as the URL's text ("#" as %23).
            var shown = messageDialog.escapeHtml(DialogFiles.pathOf(path) !== "" ? DialogFiles.pathOf(path) : String(path))
            var reason = manager && typeof manager.writeFailure === "function" ? manager.writeFailure() : ""
            if (reason !== "")
                _message(qsTr("The settings could not be saved to %1: %2.")
                         .arg(shown).arg(messageDialog.escapeHtml(reason.replace(/\.$/, ""))))
            else
                _message(qsTr("The settings could not be saved to %1.").arg(shown))
        }
        return _savedDuringCall
    }

    function saveWithName(name) {
        if (!isSafeFileName(name)) {
            _message(qsTr("A file name may not contain \"/\", \"\\\", \"..\" or control characters, nor start with a dot."))
            return
        }
        var folder = _fileHandler ? String(_fileHandler.getSettingsLocation()) : ""
        saveAsking(withExtension(folder + "/" + name), withExtension(name))
    }

    // The desktop's file dialog asked about the name chosen; the extension
    // added to it may name another file, which is then asked about here, by
    // the name as the user typed it: the URL's text would show "#" as %23.
    function saveChosen(chosen) {
        var path = withExtension(chosen)
        saveFileDialog.willWrite(path)
        if (path === String(chosen)) {
            saveTo(path)
        } else {
            var local = DialogFiles.pathOf(path)
            saveAsking(path, local.substring(local.lastIndexOf("/") + 1))
        }
    }

    // An existing file is replaced only after the user said yes.
    function saveAsking(path, shownName) {
        if (_fileHandler && _fileHandler.fileExists(path)) {
            _pendingPath = path
            replaceDialog.text = qsTr("A settings file named %1 already exists. Replace it?")
                .arg(messageDialog.escapeHtml(shownName))
            replaceDialog.open()
            return
        }
        saveTo(path)
    }

    function share() {
        sharing = true
        var folder = _fileHandler ? String(_fileHandler.getTempLocation()) : ""
        var path = (folder + "/" + shareFileName()).replace("file://", "")
        if (saveTo(path))
            PlatformHelper.shareFile(path)
    }

    function importSettings() {
        if (settingsLockEnabletButLocked)
            return
        if (VStyle.isDesktop) {
            importFileDialog.open()
            return
        }
        var list = Utils.pageOrPlaceholder(ProductsHelper,
                                           appWindow,
                                           "PageListSettingsFiles.qml", {
                                               "title": qsTr("Load settings file"),
                                               "productIdFilter": _items ? _items.common.productId.value : 0
                                           })
        if (!_stack || !list)
            return
        var page = _stack.safePush(list)
        if (page && page.fileSelected)
            page.fileSelected.connect(function (file, pid) {
                root.loadFile(file, root.checkSettingsThresolds)
                root._stack.pop()
            })
    }

    function saveSettings() {
        if (VStyle.isDesktop)
            saveFileDialog.open()
        else
            saveNameDialog.open()
    }

    function openProductInfo() {
        if (_stack)
            _stack.push(["qrc:/qml/devicesettings/PageProductInfo.qml", {
                             "bindPrefix": root.bindPrefix,
                             "enableFirmwareUpdate": root.enableFirmwareUpdate
                         }])
    }

    function lockClicked() {
        if (!_items || !parent)
            return
        for (var p = parent; p; p = p.parent) {
            if (p instanceof StackView) {
                _lock.lockedIconSettingsClicked(p)
                return
            }
        }
    }

    // A restore this bar loaded and that waits for its device is not
    // resumed once the page is gone: nobody would see it happen. The user
    // was told the rest would follow, and hears here that it will not; the
    // message is this bar's alone, shown by the window.
    Component.onDestruction: {
        if (!_restoreStartedHere && !_waitingHere)
            return
        _restoreStartedHere = false
        _waitingHere = false
        _closing = true
        SettingsManager.setMessageOwner(root)
        const notWritten = SettingsManager.forgetRestore(bindPrefix)
        SettingsManager.setMessageOwner(null)
        if (notWritten.length > 0)
            _tellWindow(restoreAbandonedText(2, notWritten))
    }

    anchors.right: parent ? parent.right : undefined
    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    spacing: 0

    Connections {
        target: SettingsManager
        enabled: !root.disableToolBarSettingsManagerConnections && !root._closing
        ignoreUnknownSignals: true

        function onError(code) {
            // Also the answer to a mere support check: never shown. A file
            // that loaded but was not written in full is told by
            // restoreIncomplete, which comes first.
            if (code === 8 || code === 3)
                return
            const mine = root._restoreStartedHere
            root._restoreStartedHere = false
            root._tell(mine, qsTr("Error loading file:") + "<br><br>" + SettingsManager.errorDescription(code))
        }
        // A restore's story is told by the bar of its device; another
        // device's only by a bar on show that nobody else told it.
        function onRestoreIncomplete(service, written, notWritten, resumes) {
            const text = root.restoreIncompleteText(written, notWritten, resumes)
            if (service !== root.bindPrefix) {
                root._tell(false, text)
                return
            }
            // The bar that loaded the file also tells the end of a resumed
            // restore.
            const mine = root._restoreStartedHere
            root._restoreStartedHere = mine && resumes === true
            root._waitingHere = mine && resumes === true
            root._tell(mine, text)
        }
        function onRestoreResumed(service, written, notWritten) {
            const text = root.restoreResumedText(written, notWritten)
            if (service !== root.bindPrefix)
                root._tell(false, text)
            else
                root._tellOwnEnd(text)
        }
        function onRestoreAbandoned(service, reason, notWritten) {
            const text = root.restoreAbandonedText(reason, notWritten)
            if (service !== root.bindPrefix) {
                root._tell(false, text)
                return
            }
            // The user's next file ended it: what follows is that file's
            // restore, still this bar's own.
            if (reason === 4) {
                root._tell(root._restoreStartedHere, text)
                return
            }
            // A device that left the list takes its page along: the window
            // tells it, and this bar's message of the restore is over.
            if (reason === 3) {
                const mine = root._restoreStartedHere || root._waitingHere
                root._restoreStartedHere = false
                root._waitingHere = false
                if (!(mine || root.visible) || !SettingsManager.takeMessage(root))
                    return
                messageDialog.close()
                root._tellWindow(text)
                return
            }
            root._tellOwnEnd(text)
        }
        function onSettingsFetched(service) {
            root.settingsFetched = true
        }
        function onSettingsConfirmed(service, filePath) {
            if (service === root.bindPrefix)
                root._restoreStartedHere = false
        }
        function onNoChangesFound() {
            const mine = root._restoreStartedHere
            root._restoreStartedHere = false
            root._tell(mine, qsTr("No settings differences found in selected file"))
        }
        function onSettingsSaved() {
            const mine = root._saving
            if (mine)
                root._savedDuringCall = true
            if (root.sharing && mine) {
                root.sharing = false
                SettingsManager.takeMessage(root)
                return
            }
            root._tell(mine, VStyle.isDesktop
                          ? qsTr("This file can be used to restore the saved settings in this or other -same model- device.<br><br>To open it for inspection, do it from the drawer menu in the devices list page.")
                          : qsTr("This file can be used to restore the saved settings in this or other -same model- device.<br><br>To share it or open for inspection, use the settings manager located in the device list page menu."),
                          qsTr("Settings saved"))
        }
        function onMissingSettings(missing) {
            root._tell(root._restoreStartedHere, root.missingSettingsText(missing))
        }
        function onSettingOutOfBoundaries() {
            root._tell(root._restoreStartedHere, qsTr("One or more settings in the file are out of boundaries, values are automatically adapted to a valid ones."))
        }
    }

    ToolButton {
        objectName: "lockButton"
        visible: root.settingsLockStatus > 0
        contentItem: IconFont {
            anchors.centerIn: parent
            color: "white"
            name: root.settingsLockStatus === 1 ? "lock_open" : root.settingsLockStatus === 2 ? "lock" : "lock_outline"
        }
        onClicked: root.lockClicked()
    }

    ToolButton {
        objectName: "moreButton"
        visible: root.hasSettingsFiles || root.hasResetFuntion || root.hasProductInfo
        contentItem: IconFont {
            anchors.centerIn: parent
            name: "more_vert"
            color: VStyle.titleTextColor
        }
        onClicked: menu.open()

        VMenu {
            id: menu

            Material.background: VStyle.backgroundPrimaryColor
            Material.foreground: VStyle.normalTextColor

            MenuItem {
                objectName: "importEntry"
                text: qsTr("Import settings from file")
                readonly property bool shown: !root._isDemo && root.hasSettingsFiles
                visible: shown
                height: shown ? implicitHeight : 0
                enabled: root.settingsFetched && root._noUpdateNeeded
                opacity: !enabled || root.settingsLockEnabletButLocked ? 0.3 : 1
                onTriggered: root.importSettings()
            }
            MenuItem {
                objectName: "saveEntry"
                text: qsTr("Save settings to file")
                readonly property bool shown: root.hasSettingsFiles
                visible: shown
                height: shown ? implicitHeight : 0
                enabled: !root._settingsLoaded && root.settingsFetched && root._noUpdateNeeded
                opacity: enabled ? 1 : 0.3
                onTriggered: root.saveSettings()
            }
            MenuItem {
                objectName: "shareEntry"
                text: qsTr("Share settings")
                readonly property bool shown: !VStyle.isDesktop && root.hasSettingsFiles
                visible: shown
                height: shown ? implicitHeight : 0
                enabled: !root._settingsLoaded && root.settingsFetched
                opacity: enabled ? 1 : 0.3
                onTriggered: root.share()
            }
            MenuItem {
                objectName: "productInfoEntry"
                text: qsTr("Product info")
                readonly property bool shown: root.hasProductInfo
                visible: shown
                height: shown ? implicitHeight : 0
                onTriggered: root.openProductInfo()
            }
            MenuItem {
                objectName: "resetEntry"
                text: qsTr("Reset to defaults")
                readonly property bool shown: root.hasResetFuntion
                visible: shown
                height: shown ? implicitHeight : 0
                enabled: !root._settingsLoaded && !root._isDemo
                opacity: enabled ? 1 : 0.3
                onTriggered: resetDialog.open()
            }
        }
    }

    VMessageDialog {
        id: messageDialog
        objectName: "messageDialog"
        standardButtons: Dialog.Ok
        onClosed: title = ""
    }

    VMessageDialog {
        id: resetDialog
        objectName: "resetDialog"
        destructive: true
        title: qsTr("Restore device?")
        text: qsTr("All settings will reset to factory defaults.")
        standardButtons: Dialog.Yes | Dialog.No
        onAccepted: {
            if (root._items)
                root._items.settings_common.restoreDefaults.setValue(1)
        }
    }

    VMessageDialog {
        id: replaceDialog
        objectName: "replaceDialog"
        destructive: true
        title: qsTr("Replace file?")
        standardButtons: Dialog.Yes | Dialog.No
        onAccepted: root.saveTo(root._pendingPath)
        onClosed: root._pendingPath = ""
    }

    // Only phones and tablets name their files in the application.
    Loader {
        id: saveNameDialog

        function open() {
            active = true
            item.open()
        }

        active: false
        sourceComponent: DialogInputText {
            objectName: "saveNameDialog"
            title: qsTr("Save settings to file")
            description: qsTr("File will be stored in the settings files library")
            placeholderText: qsTr("Name")
            width: Math.min(Math.max(VStyle.windowWidth - 20, 280), 400)
            onAccepted: root.saveWithName(text)
        }
    }

    // A settings file is remembered by the folder it came from or went to.
    FileChooser {
        id: importFileDialog
        objectName: "settingsFileDialog"
        kind: "settings"
        title: qsTr("Open settings file")
        nameFilters: [qsTr("TamseloConnect settings file (*.vozo)")]
        onChosen: (fileUrl, path) => root.loadFile(String(fileUrl))
    }

    FileChooser {
        id: saveFileDialog
        objectName: "settingsSaveDialog"
        kind: "settings"
        title: qsTr("Save settings to file")
        fileMode: FileDialog.SaveFile
        nameFilters: [qsTr("TamseloConnect settings file (*.vozo)")]
        onChosen: (fileUrl, path) => root.saveChosen(String(fileUrl))
    }
}
