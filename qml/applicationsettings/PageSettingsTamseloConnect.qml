import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import qml

// The application's own settings: the partner-profile and about card with
// the maker's links, the service report, the portal account, the saved
// product passwords and the preferences. Every choice is applied and stored
// by its back end at the moment it is made; the page keeps nothing itself.
SettingsPage {
    id: root

    // Back ends by their context names; overridable so that a test can put
    // objects of its own in their place.
    property var profileManager: ProfileManager
    property var selfUpdateChecker: updateChecker
    property var portal: MqttController
    property var pinStore: PinManager
    property var logHandler: LogHandler
    property var fileHandler: FileHandler
    property var platform: PlatformHelper
    property var translations: Translations
    property var trends: trendsManager
    // The main window's store of theme mode and screen keeping.
    property var appSettings: appWindow ? appWindow.settings : null
    property string appVersion: AppVersion

    readonly property string tamseloMainPage: Utils.makerHomePage
    readonly property var tamseloCustomUrls: Utils.makerLinks
    readonly property var tamseloSocialMedia: Utils.makerSocialMedia

    readonly property var profile: profileManager ? profileManager.activeProfile : ({})
    readonly property bool isDebugBuild: platform !== null && platform.isDebugBuild === true
    readonly property bool signedIn: portal !== null && portal.isSignedIntoQpn === true
    readonly property int savedPasswordCount: pinStore && pinStore.productsPin
                                              ? pinStore.productsPin.length : 0

    // The plain text of the last report read back (debug builds).
    property string logFile: ""

    property alias headerCard: aboutCard.card
    property alias tamseloLinksDialog: tamseloLinksDialog
    property alias profileCustomLinksDialog: profileCustomLinksDialog
    property alias saveDialog: saveDialog
    property alias loadDialog: loadDialog
    property alias savePlainTextDialog: savePlainTextDialog
    property alias dialogConfirmSignOut: dialogConfirmSignOut
    property alias qpnInfoDialog: qpnInfoDialog
    property alias acceptanceCredentialsDialog: acceptanceCredentialsDialog
    property alias reportNotSavedDialog: reportNotSavedDialog

    // "CREATE": on the desktop the report is taken when the file is chosen,
    // so it holds every line up to then; elsewhere it goes to the share sheet.
    function createServiceReport() {
        console.info("[APPSET] Service report requested")
        if (VStyle.isDesktop) {
            saveDialog.open()
            return
        }
        const path = String(fileHandler.getTempLocation()) + "/" + "TamseloConnect_report.log"
        if (saveReport(logHandler.getCompressedLog(), path) && platform)
            platform.shareFile(path.replace("file://", ""))
    }

    // Writes a report (or its text) and tells the user, with the system's
    // reason, when it could not be written: a full disk, a read-only folder.
    function saveReport(bytes, fileUrl) {
        const failure = fileHandler.writeFileFailure(bytes, fileUrl)
        if (failure === "")
            return true
        const shown = DialogFiles.pathOf(fileUrl)
        reportNotSavedDialog.text = qsTr("The service report could not be saved to %1: %2.")
                .arg(reportNotSavedDialog.escapeHtml(shown !== "" ? shown : String(fileUrl)))
                .arg(reportNotSavedDialog.escapeHtml(failure.replace(/\.$/, "")))
        reportNotSavedDialog.open()
        return false
    }

    function readReport(url) {
        logFile = logHandler ? logHandler.readCompressedLog(url) : ""
        savePlainTextDialog.open()
    }

    // The languages the list offers, each named in its own language; one
    // shows only while its translation is among the resources.
    readonly property var languageTable: [
        ["Auto", "auto"], ["Čeština", "cs"], ["Dansk", "da"], ["Deutsch", "de"],
        ["English", "en"], ["Español", "es"], ["Français", "fr"], ["Italiano", "it"],
        ["日本語", "ja"], ["한국어", "ko"], ["Nederlands", "nl"], ["Polski", "pl"],
        ["Русский", "ru"], ["Türkçe", "tr"], ["Українська", "uk"], ["Tiếng Việt", "vi"],
        ["中文", "zh"]
    ]

    // Appended to texts that follow a language change at once: a call, so
    // that each binding depends on the change signal itself.
    function _tr() {
        return translations ? translations.translationEvent : ""
    }

    function languageAvailable(code) {
        return code === "auto" || (fileHandler !== null
                                    && fileHandler.fileExists("qrc:/i18n/tamseloconnect_" + code + ".qm"))
    }

    title: qsTr("Settings") + _tr()
    toolBarPrimaryColor: VStyle.toolbarProfileColor
    toolBarSecondaryColor: VStyle.primaryProfileContrastColor

    // --- Header card -----------------------------------------------------------

    AppSettingsAboutCard {
        id: aboutCard
        width: parent ? parent.width : 0
        profile: root.profile
        profileManager: root.profileManager
        selfUpdateChecker: root.selfUpdateChecker
        appVersion: root.appVersion
        makerSocialMedia: root.tamseloSocialMedia
        makerLinksDialog: tamseloLinksDialog
        profileLinksDialog: profileCustomLinksDialog
        translationEvent: root._tr()
    }

    // --- Group 1: service report -----------------------------------------------

    ActionRowItem {
        objectName: "readLogRow"
        visible: root.isDebugBuild
        name: qsTr("Read log") + root._tr()
        description: ""
        ButtonFlat {
            objectName: "readLogButton"
            text: qsTr("READ") + root._tr()
            Material.foreground: VStyle.backgroundProfileContrastColor
            onClicked: loadDialog.open()
        }
    }

    ActionRowItem {
        objectName: "serviceReportRow"
        name: qsTr("Service report") + root._tr()
        description: qsTr("Create a service report to ask for support")
        ButtonFlat {
            objectName: "createReportButton"
            text: qsTr("CREATE")
            Material.foreground: VStyle.backgroundProfileContrastColor
            onClicked: root.createServiceReport()
        }
    }

    // --- Group 2: portal account -----------------------------------------------

    ActionRowItem {
        objectName: "accountRow"
        visible: root.signedIn
        name: qsTr("QPN Account") + root._tr()
        description: root.portal ? String(root.portal.qpnUsername) : ""
        ButtonFlat {
            objectName: "signOutButton"
            text: qsTr("Sign out") + root._tr()
            Material.foreground: VStyle.backgroundProfileContrastColor
            onClicked: dialogConfirmSignOut.open()
        }
    }

    ActionRowItem {
        objectName: "signInRow"
        visible: !root.signedIn
        name: qsTr("Sign in to QPN") + root._tr()
        description: qsTr("Connect your QPN account to remotely access devices") + root._tr()
        ButtonFlat {
            objectName: "signInButton"
            text: qsTr("Sign in") + root._tr()
            Material.foreground: VStyle.backgroundProfileContrastColor
            onClicked: root.portal.qpnSignIn()
        }
        ButtonFlat {
            objectName: "qpnInfoButton"
            text: ""
            implicitWidth: 32
            Material.foreground: VStyle.backgroundProfileContrastColor
            contentItem: IconFont {
                name: "info"
                size: 24
                color: VStyle.backgroundProfileContrastColor
            }
            onClicked: qpnInfoDialog.open()
        }
    }

    ActionRowItem {
        objectName: "createAccountRow"
        visible: !root.signedIn
        name: qsTr("Create an account") + root._tr()
        description: qsTr("Sign up to remotely access and configure your devices") + root._tr()
        ButtonFlat {
            objectName: "createAccountButton"
            text: qsTr("Create account") + root._tr()
            Material.foreground: VStyle.backgroundProfileContrastColor
            onClicked: root.portal.qpnSignUp()
        }
    }

    // --- Group 3: portal environment (debug builds, fixed texts) --------------

    SettingItemRadioButtonDialog {
        id: environmentRow
        objectName: "environmentRow"
        show: root.isDebugBuild
        name: "QPN server"
        description: root.portal ? String(root.portal.qpnWebHost).replace("https://", "") : ""
        buttonMinWidth: 100
        checkValidValue: false
        dialogAccentColor: VStyle.backgroundProfileContrastColor
        item: ZUdiItem {
            value: root.portal ? Number(root.portal.qpnEnvironment) : 0
        }
        values: ListModel {
            ListElement { text: "Automatic"; value: 0 }
            ListElement { text: "production"; value: 1 }
            ListElement { text: "beta"; value: 2 }
            ListElement { text: "acceptance"; value: 3 }
        }

        function onAcceptedAction() {
            if (currentIndex < 0)
                return
            const chosen = values.get(currentIndex).value
            if (chosen === 3)
                acceptanceCredentialsDialog.open()
            else
                root.portal.qpnEnvironment = chosen
        }
    }

    // --- Group 4: saved product passwords --------------------------------------

    ActionRowItem {
        objectName: "savedPasswordsRow"
        visible: root.savedPasswordCount > 0
        name: qsTr("Saved product passwords") + root._tr()
        ButtonFlat {
            objectName: "showPasswordsButton"
            text: qsTr("Show") + root._tr()
            Material.foreground: VStyle.backgroundProfileContrastColor
            onClicked: {
                const window = appWindow
                const page = Utils.pageOrPlaceholder(ProductsHelper,
                                                     window, "PageSettingsSavedProductPasswords.qml")
                if (window)
                    window.pushPage(page)
                else if (root._stackView)
                    root._stackView.push(page)
            }
        }
    }

    // --- Group 5: preferences --------------------------------------------------

    SettingItemRadioButtonDialog {
        id: languageRow
        objectName: "languageRow"
        name: qsTr("Language") + root._tr()
        buttonMinWidth: 100
        checkValidValue: false
        dialogAccentColor: VStyle.backgroundProfileContrastColor
        item: ZUdiItem {
            // Empty until a translation has loaded: the system's language then.
            value: root.translations && root.translations.selectedLanguage !== ""
                   ? root.translations.selectedLanguage : "auto"
        }
        values: ListModel {
            id: languageModel
        }

        function setValueConversion(code) {
            root.translations.selectLanguage(code)
            return code
        }

        Component.onCompleted: {
            for (let i = 0; i < root.languageTable.length; ++i) {
                const entry = root.languageTable[i]
                if (root.languageAvailable(entry[1]))
                    languageModel.append({ text: entry[0], value: entry[1] })
            }
        }
    }

    SettingItemRadioButtonDialog {
        id: temperatureRow
        objectName: "temperatureRow"
        name: qsTr("Display temperature unit") + root._tr()
        buttonMinWidth: 100
        checkValidValue: false
        dialogAccentColor: VStyle.backgroundProfileContrastColor
        item: ZUdiItem {
            value: TemperatureUnitConverter.getTemperatureUnit()
        }
        values: ListModel {
            ListElement { text: QT_TR_NOOP("Celsius (°C)"); value: 0 }
            ListElement { text: QT_TR_NOOP("Fahrenheit (°F)"); value: 1 }
        }

        // The store first: the trends follow the unit it holds.
        function setValueConversion(unit) {
            TemperatureUnitConverter.setTemperatureUnit(unit)
            if (root.trends)
                root.trends.temperatureUnit = unit
            return unit
        }
    }

    SettingItemRadioButtonDialog {
        id: themeRow
        objectName: "themeRow"
        name: qsTr("Theme mode") + root._tr()
        buttonMinWidth: 100
        checkValidValue: false
        dialogAccentColor: VStyle.backgroundProfileContrastColor
        item: ZUdiItem {
            value: root.appSettings ? root.appSettings.themeMode : VStyle.themeMode
        }
        values: ListModel {
            ListElement { text: QT_TR_NOOP("Auto"); value: 0 }
            ListElement { text: QT_TR_NOOP("Light"); value: 1 }
            ListElement { text: QT_TR_NOOP("Dark"); value: 2 }
        }

        function setValueConversion(mode) {
            if (root.appSettings)
                root.appSettings.themeMode = mode
            VStyle.themeMode = mode
            return mode
        }
    }

    SettingItemSwitch {
        objectName: "keepScreenOnRow"
        show: VStyle.isAndroid || VStyle.isIos
        name: qsTr("Keep screen on") + root._tr()
        description: qsTr("Prevents your device from turning its screen off") + root._tr()
        valueKnown: true
        checked: root.appSettings !== null && root.appSettings.keepScreenOn === true
        onToggled: {
            root.appSettings.keepScreenOn = switchControl.checked
            root.platform.keepScreenOn = root.appSettings.keepScreenOn
        }
    }

    SettingItemSwitch {
        id: backgroundNotificationsSwitch
        objectName: "backgroundNotificationsRow"
        show: VStyle.isAndroid
        name: qsTr("Background notifications") + root._tr()
        description: qsTr("Notify you about alarms and errors from nearby products") + root._tr()
        valueKnown: true
        checked: root.platform !== null && root.platform.backgroundNotificationsEnabled()
        onToggled: {
            const on = switchControl.checked
            root.platform.setBackgroundNotificationsEnabled(on)
            if (on && !root.platform.backgroundNotificationsEnabled())
                root.platform.requestNotificationPermission()
        }

        // The system may refuse or withdraw the permission at any time.
        Timer {
            interval: 500
            repeat: true
            running: backgroundNotificationsSwitch.visible && root.StackView.status === StackView.Active
            onTriggered: backgroundNotificationsSwitch.checked = root.platform.backgroundNotificationsEnabled()
        }
    }

    // --- Group 6: automatic updates -------------------------------------------

    SettingItemSwitch {
        objectName: "autoUpdateRow"
        show: VStyle.isWindows
        name: qsTr("Automatic updates") + root._tr()
        description: qsTr("Automatically download and install updates when TamseloConnect starts") + root._tr()
        valueKnown: true
        checked: root.selfUpdateChecker !== null && root.selfUpdateChecker.autoUpdateEnabled === true
        onToggled: root.selfUpdateChecker.autoUpdateEnabled = switchControl.checked
    }

    // --- Group 7: logo band ------------------------------------------------------

    Rectangle {
        objectName: "logoBand"
        width: parent ? parent.width : 0
        height: 56
        color: VStyle.primaryProfileColor

        Image {
            objectName: "logoBandImage"
            anchors.centerIn: parent
            width: parent.width - 32
            height: parent.height - 24
            source: VStyle.tamseloLogoPath
            sourceSize: Qt.size(width, height)
            fillMode: Image.PreserveAspectFit
            visible: status === Image.Ready
        }
    }

    // --- Dialogs -------------------------------------------------------------------

    VMessageDialog {
        id: qpnInfoDialog
        title: qsTr("QPN")
        text: qsTr("Connecting your QPN account to the TamseloConnect app allows you to access your devices remotely.")
        standardButtons: Dialog.Ok
        Material.accent: VStyle.backgroundProfileContrastColor
    }

    VMessageDialog {
        id: reportNotSavedDialog
        objectName: "reportNotSavedDialog"
        title: qsTr("Service report")
        standardButtons: Dialog.Ok
        Material.accent: VStyle.backgroundProfileContrastColor
    }

    VDialog {
        id: acceptanceCredentialsDialog
        objectName: "acceptanceCredentialsDialog"
        readonly property string hostLabel: "acceptance"
        title: hostLabel
        width: Math.min(VStyle.windowWidth - 40, 360)
        standardButtons: Dialog.Ok | Dialog.Cancel
        Material.accent: VStyle.backgroundProfileContrastColor
        entry: acceptanceUserField

        onAboutToShow: {
            acceptanceUserField.text = root.portal ? String(root.portal.acceptanceUser) : ""
            acceptancePasswordField.text = ""
        }
        onAccepted: {
            root.portal.setAcceptanceCredentials(acceptanceUserField.text, acceptancePasswordField.text)
            root.portal.qpnEnvironment = 3
        }
        onRejected: environmentRow.currentIndex = environmentRow._actualValueIndex

        ColumnLayout {
            width: parent.width
            VLabel {
                text: "HTTP user and password of " + acceptanceCredentialsDialog.hostLabel
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            TextField {
                id: acceptanceUserField
                objectName: "acceptanceUserField"
                placeholderText: "User"
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                Layout.fillWidth: true
            }
            TextField {
                id: acceptancePasswordField
                objectName: "acceptancePasswordField"
                placeholderText: "Password (empty keeps the saved one)"
                echoMode: TextInput.Password
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
                Layout.fillWidth: true
            }
        }
    }

    VMessageDialog {
        id: dialogConfirmSignOut
        objectName: "dialogConfirmSignOut"
        destructive: true
        title: qsTr("QPN")
        text: qsTr("Are you sure you want to disconnect your QPN account? You will not be able to access your devices remotely if you do.")
        Material.accent: VStyle.backgroundProfileContrastColor
        onAccepted: root.portal.qpnSignOut()
    }

    // File dialogs are costly to make and seldom used: each is made when it
    // first opens.
    FileChooser {
        id: saveDialog
        objectName: "reportSaveDialog"
        kind: "report"
        title: qsTr("Service report")
        fileMode: FileDialog.SaveFile
        nameFilters: [qsTr("TamseloConnect report (*.log)")]
        onChosen: (fileUrl, path) => root.saveReport(root.logHandler.getCompressedLog(), fileUrl)
    }

    FileChooser {
        id: loadDialog
        objectName: "reportLoadDialog"
        kind: "report"
        title: qsTr("Service report")
        fileMode: FileDialog.OpenFile
        nameFilters: [qsTr("TamseloConnect report (*.log)")]
        onChosen: (fileUrl, path) => root.readReport(fileUrl)
    }

    FileChooser {
        id: savePlainTextDialog
        objectName: "reportTextSaveDialog"
        kind: "reportText"
        title: qsTr("Service report")
        fileMode: FileDialog.SaveFile
        nameFilters: [qsTr("Plain text (*.txt)")]
        onChosen: (fileUrl, path) => root.saveReport(root.logFile, fileUrl)
    }

    CustomLinksDialog {
        id: tamseloLinksDialog
        objectName: "tamseloLinksDialog"
        title: Utils.makerName
        mainUrl: root.tamseloMainPage
        customLinksData: root.tamseloCustomUrls
    }

    CustomLinksDialog {
        id: profileCustomLinksDialog
        objectName: "profileCustomLinksDialog"
        title: root.profile.name !== undefined ? String(root.profile.name) : ""
        mainUrl: root.profile.url !== undefined ? String(root.profile.url) : ""
        customLinksData: root.profile.relatedUrls
    }
}
