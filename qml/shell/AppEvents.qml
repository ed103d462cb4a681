import QtQuick
import QtQuick.Controls
import com.tamselo.tamselo_connect 1.0
import com.tamselo.bytearrayhelper 1.0 as ScriptHelpers
import qml

// The window's answers to back-end events that concern the whole program: a
// quick-connect link cuts the stack back to the device list, a release-notes
// link opens the firmware page as a preview, a file opened from outside is
// reported, a self-update download shows its progress, a web link that no
// browser took says where its page is, and gateway and portal errors are
// reported. A window without a sender (a test's) leaves its
// connection waiting for nothing.
Item {
    id: root

    // The application window: its stack and pushPage.
    property var window: null

    // The dialogs are made at their first use: most runs need none, and the
    // window's first frame should not wait for them.
    readonly property var genericDialog: genericLoader.item
    readonly property var updateInProgressDialog: updateLoader.item
    readonly property var mqttError: mqttErrorLoader.item

    function ensureDialogs() {
        genericLoader.active = true
        updateLoader.active = true
        mqttErrorLoader.active = true
    }

    // The senders, overridable so that scripted ones can stand in.
    property var quickConnect: QuickConnectFromQR
    property var fileHandler: FileHandler
    property var mqttController: MqttController
    property var urlHandler: UrlHandler
    property var selfUpdateChecker: updateChecker
    property var profileManager: ProfileManager
    // Every web link of the pages leaves through it (see Utils.openWebPage).
    property var webLinks: ScriptHelpers.WebLinks
    // Absent where no program made it (a page's test).
    property var preferences: typeof Preferences !== "undefined" ? Preferences : null
    // The file-type values of the file manager; fixed by its enumeration.
    readonly property int firmwareFileType: FileManager.FirmwareFile
    readonly property int settingsFileType: FileManager.SettingsFile

    // The device list takes over the search: everything above it goes, without
    // asking the pages (a link is the user's explicit wish).
    function cutStackBack() {
        const stack = window ? window.stackView : null
        if (!stack)
            return
        for (let n = stack.depth - 1; n > 0; --n)
            stack.pop(StackView.Immediate)
    }

    function openReleaseNotes(productId, firmwareVersion, releaseNotes) {
        const details = Products.getDeviceDetails(productId)
        window.pushPage(window.pageArgument(details.firmwareUpdatePage, {
            productId: productId,
            toVersion: firmwareVersion,
            fromVersion: firmwareVersion,
            releaseNotes: releaseNotes,
            isDemoPage: true
        }))
    }

    // The window's message in rich text, for what outlives the page it
    // concerns (a settings restore whose page closed) or concerns no page. A
    // message that comes while another is open is shown once that one is
    // closed: none replaces another unread.
    property var _waitingMessages: []

    function tell(text, title) {
        genericLoader.active = true
        const dialog = genericLoader.item
        if (dialog.visible) {
            _waitingMessages.push({ text: text, title: title })
            return
        }
        dialog.title = title === undefined ? "" : title
        dialog.text = text
        dialog.open()
    }

    function reportIncomingFile(path, type) {
        genericLoader.active = true
        // The file manager hands over a URL: the name is shown as on disk.
        const local = DialogFiles.pathOf(path)
        const name = genericLoader.item.escapeHtml((local !== "" ? local : String(path)).split("/").pop())
        if (type === firmwareFileType)
            tell(qsTr("File \"%1\" added to the firmware library.<br><br>To use it, connect to the desired product, go to the <b>Product Info</b> page, and click the firmware update button.<br><br>After that, a page will be opened showing all available files for the product. There, choose the one you want to install.").arg(name),
                 qsTr("Firmware file"))
        else if (type === settingsFileType)
            tell(qsTr("File \"%1\" added to the settings library").arg(name), qsTr("Settings file"))
    }

    // The program's preferences file could not take a change (its old text
    // stays): told once, with the file and the system's reason.
    function reportPreferencesNotKept(reason, file) {
        genericLoader.active = true
        const dialog = genericLoader.item
        tell(qsTr("A change to the program's preferences could not be saved to %1: %2.")
             .arg(dialog.escapeHtml(file)).arg(dialog.escapeHtml(reason.replace(/\.$/, ""))),
             qsTr("Preferences"))
    }

    // A window that cannot listen for links (its folder taken by another
    // user, say) never gets those opened elsewhere: each opens a window of
    // its own. Said once, as the window opens.
    function reportLinksCannotReach() {
        const problem = urlHandler ? urlHandler.listenProblem : undefined
        if (!problem)
            return
        genericLoader.active = true
        tell(qsTr("Links opened elsewhere (in a browser or another program) cannot reach this window: %1<br><br>Each such link opens a window of its own.")
             .arg(genericLoader.item.escapeHtml(problem)), qsTr("Links"))
    }

    // A web link that no browser took, from whichever page, dialog or menu
    // row: the user still learns where it leads, in the window's message,
    // over what the link was on. (The text was the menu's first, and keeps
    // its translations there.)
    function reportNoBrowser(address) {
        genericLoader.active = true
        tell(qsTranslate("LeftPanel", "No web browser could be opened on this computer. The page is at:")
             + "<br><br>" + genericLoader.item.escapeHtml(address))
    }

    // A link asked for another profile: it changes only when the user agrees.
    function askProfileChange() {
        if (!profileManager || !profileManager.profileRequestPending)
            return
        profileLoader.active = true
        const dialog = profileLoader.item
        const name = profileManager.requestedProfileName
        dialog.title = qsTr("Change profile")
        dialog.text = name !== ""
                ? qsTr("A link asks to switch to the profile \"%1\". Switch now?").arg(dialog.escapeHtml(name))
                : qsTr("A link asks to switch the active profile off. Switch it off now?")
        dialog.open()
    }

    function _codeLine(errorCode) {
        return errorCode !== undefined && errorCode !== null && errorCode !== ""
                ? "\nError Code: " + errorCode : ""
    }

    // Error messages come from the network and the gateways: shown as text,
    // never as markup.
    function _showMqttError(title, text) {
        mqttErrorLoader.active = true
        const mqttError = mqttErrorLoader.item
        mqttError.title = title
        mqttError.message = text
        mqttError.text = mqttError.escapeHtml(text).replace(/\n/g, "<br>")
        mqttError.open()
    }

    function reportDbusMqttBrokerError(errorCode, errorMessage) {
        _showMqttError(qsTr("DBUS-MQTT"),
                       qsTr("Error connecting to the Dbus broker. Live updates will not be available. ")
                       + errorMessage + _codeLine(errorCode))
    }

    function reportMqttRpcBrokerError(errorCode, errorMessage) {
        if (errorCode === "#R999")
            _showMqttError(qsTr("MQTT-RPC"),
                           qsTr("Unable to retrieve the list of devices, the attempt timed out."))
        else
            _showMqttError(qsTr("MQTT-RPC"),
                           qsTr("Unable to connect to the RPC broker. Configuring the device is not possible. ")
                           + errorMessage + _codeLine(errorCode))
    }

    function reportQpnError(errorCode) {
        const signedOut = errorCode === "#R204"
        mqttErrorLoader.active = true
        if (signedOut)
            mqttErrorLoader.item.shouldSignOut = true
        let text = qsTr("An error occured attempting to connect to the QPN portal.")
        text += signedOut ? "\nPlease sign in to QPN again."
                          : "\nPlease check your network connection and try again."
        if (errorCode !== undefined && errorCode !== null && errorCode !== "")
            text += _codeLine(errorCode) + "."
        _showMqttError(qsTr("QPN"), text)
    }

    function reportMqttUpdateError() {
        _showMqttError(qsTr("Remote Update"),
                       qsTr("An error occured attempting to update the device."))
    }

    Connections {
        target: root.quickConnect
        ignoreUnknownSignals: true
        function onStartDiscovery() {
            if (root.quickConnect.serialNumber !== "")
                root.cutStackBack()
        }
        function onRemoteInstallationChanged() {
            if (root.quickConnect.remoteInstallation !== ""
                    && root.quickConnect.remoteInstallationId !== "")
                root.cutStackBack()
        }
    }

    Connections {
        target: root.urlHandler
        ignoreUnknownSignals: true
        function onReleaseNotes(productId, fwVersion, releaseNotes) {
            root.openReleaseNotes(productId, fwVersion, releaseNotes)
        }
    }

    Connections {
        target: root.profileManager
        ignoreUnknownSignals: true
        function onProfileRequestChanged() { root.askProfileChange() }
    }

    Connections {
        target: root.preferences
        ignoreUnknownSignals: true
        function onNotKept(reason, file) { root.reportPreferencesNotKept(reason, file) }
    }

    Connections {
        target: root.webLinks
        ignoreUnknownSignals: true
        function onNotOpened(address) { root.reportNoBrowser(address) }
    }

    Connections {
        target: root.fileHandler
        ignoreUnknownSignals: true
        function onIncomingURL(path, type) { root.reportIncomingFile(path, type) }
    }

    Connections {
        target: root.selfUpdateChecker
        ignoreUnknownSignals: true
        function onSignalUpdateDownloadStarted(version) {
            console.log("TamseloConnect: downloading new version " + version)
            updateLoader.active = true
            updateLoader.item.open()
        }
        function onSignalUpdateAvailable(version) {
            console.log("TamseloConnect: update available. Version: "
                        + root.selfUpdateChecker.newVersionAvailable + " - isNew? "
                        + root.selfUpdateChecker.isThereANewVersion)
        }
    }

    Connections {
        target: root.mqttController
        ignoreUnknownSignals: true
        function onDbusMqttBrokerError(errorCode, errorMessage) {
            root.reportDbusMqttBrokerError(errorCode, errorMessage)
        }
        function onMqttRpcBrokerError(errorCode, errorMessage) {
            root.reportMqttRpcBrokerError(errorCode, errorMessage)
        }
        function onQpnError(errorCode) { root.reportQpnError(errorCode) }
        function onMqttUpdateError() { root.reportMqttUpdateError() }
    }

    // By file, not inline: the dialogs' types load only when one is needed.
    Loader {
        id: genericLoader
        active: false
        source: "AppMessageDialog.qml"
    }

    Connections {
        target: genericLoader.item
        function onClosed() {
            const next = root._waitingMessages.shift()
            if (next)
                root.tell(next.text, next.title)
        }
    }

    Loader {
        id: profileLoader
        active: false
        sourceComponent: VMessageDialog {
            standardButtons: Dialog.Yes | Dialog.No
            onAccepted: root.profileManager.confirmProfileRequest()
            onRejected: root.profileManager.rejectProfileRequest()
        }
    }

    Loader {
        id: updateLoader
        active: false
        source: "UpdateProgressDialog.qml"
        onLoaded: item.checker = Qt.binding(() => root.selfUpdateChecker)
    }

    // A request made by the start link came before the window.
    Component.onCompleted: {
        reportLinksCannotReach()
        askProfileChange()
    }

    Loader {
        id: mqttErrorLoader
        active: false
        source: "PortalErrorDialog.qml"
        onLoaded: item.controller = Qt.binding(() => root.mqttController)
    }
}
