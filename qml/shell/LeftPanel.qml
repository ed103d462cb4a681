import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import Qt.labs.settings
import qml

// The program's main menu, in the window's left-hand drawer: the device list,
// the tools and the settings under the maker's (and a partner's) logo. It
// also keeps the onboarding flags, starts the general onboarding at the first
// start, opens a settings file as a demo device on desktops, and reports the
// settings manager's results while it is shown.
Page {
    id: leftPanel

    property bool isDrawer: false
    // The drawer that holds the panel, given by the host.
    property var drawer: null
    property alias currentIndex: listView.currentIndex
    property bool onBoardingPostponed: false
    readonly property bool featHighLightRunning: typeof featuresHighlightIsOpen !== "undefined"
                                                 ? featuresHighlightIsOpen : false
    // Desktop or phone and tablet rows; overridable so both can be checked.
    property bool desktopRows: VStyle.isDesktop
    property alias onboardingSettings: onboardingSettings
    property alias listView: listView
    // Made at the first report.
    readonly property var infoDialog: infoLoader.item

    // Overridable so that a manager of a test's own can stand in.
    property var settingsManager: SettingsManager
    property var selfUpdateChecker: updateChecker

    // The user manual on the short-link host; the link opener adds the language.
    readonly property string manualLink: Utils.manualLink

    // Row badges by page: a list model cannot hold functions.
    readonly property var badgeConditions: ({
        "PageSettingsTamseloConnect.qml": function () {
            return leftPanel.selfUpdateChecker !== null
                    && leftPanel.selfUpdateChecker.isThereANewVersion === true
        }
    })

    readonly property ListModel rowModel: desktopRows ? listModelDesktop : listModel

    width: desktopRows ? 256 : 320

    function _window() {
        return appWindow
    }

    // --- Onboarding -------------------------------------------------------------

    function showGeneralOnboarding() {
        const window = _window()
        if (!window)
            return
        const popup = window.onboardingPopupItem
        const loader = window.onboardingLoaderItem
        popup.x = Qt.binding(() => VStyle.useLargeScreenLayout ? 281 : 0)
        popup.width = Qt.binding(() => VStyle.useLargeScreenLayout ? 320 : VStyle.windowWidth)
        popup.rightPadding = 13
        popup.height = 300
        popup.y = Qt.binding(() => VStyle.useLargeScreenLayout ? 80
                                                              : VStyle.windowHeight - popup.height)
        const file = VStyle.isDesktop ? "OnboardingGeneralDesktop.qml" : "OnboardingGeneralMobile.qml"
        console.info("[SHELL ] Onboarding shown:", file)
        loader.setSource(Qt.resolvedUrl(file), { listView: listView, settings: onboardingSettings,
                                                 setting: "onboardingGeneralSeen" })
        const set = loader.item
        if (set) {
            const pointer = set.rectangle
            pointer.anchors.horizontalCenter = undefined
            pointer.anchors.top = set.contentItem.top
            pointer.anchors.topMargin = Qt.binding(() => _currentRowLevel(set, popup) - pointer.height / 2)
            pointer.anchors.right = set.contentItem.left
        }
        if (drawer)
            drawer.open()
        popup.open()
    }

    // The vertical centre of the current row in the coordinates of the set's
    // content, where the general set's pointer stands. The popup's top and the
    // rows' top differ by the panel's header (taller with a partner's logo),
    // so the pointer follows the row itself, not a multiple of its height. A
    // mapping is no binding: the touched values are those that move the row
    // or the popup, and the popup and the drawer are placed in the window
    // only as they open.
    function _currentRowLevel(set, popup) {
        const row = listView.currentItem
        if (!row)
            return 0
        void [row.y, row.height, listView.contentY, leftPanel.contentItem.y, popup.y, popup.topPadding,
              popup.opened, set.topPadding, drawer ? drawer.opened : false]
        return row.mapToItem(set.contentItem, 0, row.height / 2).y
    }

    // A row's own set, the first time the row becomes current after the
    // general set has been seen.
    function startRowOnboarding(row) {
        if (!onboardingSettings.onboardingGeneralSeen || !row.highlighted
                || row.onboarding === "" || row.setting === ""
                || onboardingSettings[row.setting] !== false)
            return
        const window = _window()
        if (!window)
            return
        // No tour of a page this build does not have: it would point at the
        // placeholder that says so.
        if (String(row.source).endsWith(".qml") && typeof window.pageComponent === "function"
                && !window.pageComponent(row.source))
            return
        const popup = window.onboardingPopupItem
        const loader = window.onboardingLoaderItem
        popup.width = Qt.binding(() => VStyle.windowWidth)
        popup.x = 0
        popup.rightPadding = Qt.binding(() => VStyle.useLargeScreenLayout && VStyle.windowWidth > 960
                                        ? VStyle.windowWidth * 0.2 : 13)
        popup.height = Qt.binding(() => VStyle.useLargeScreenLayout ? 220 : 270)
        popup.y = Qt.binding(() => VStyle.windowHeight - popup.height)
        console.info("[SHELL ] Onboarding shown:", row.onboarding)
        loader.setSource(Qt.resolvedUrl(row.onboarding),
                         { settings: onboardingSettings, setting: row.setting })
        const set = loader.item
        if (set) {
            const pointer = set.rectangle
            pointer.anchors.right = undefined
            pointer.anchors.horizontalCenter = set.contentItem.horizontalCenter
            pointer.anchors.topMargin = -40
        }
        popup.open()
    }

    // The debug build's way to see the sets again.
    function resetOnboarding() {
        onboardingSettings.onboardingGeneralSeen = false
        onboardingSettings.onboardingDevicesSeen = false
        onboardingSettings.onboardingDemoSeen = false
        onboardingSettings.onboardingSettingsFilesSeen = false
        onboardingSettings.onboardingOrlinLogConverterSeen = false
        showGeneralOnboarding()
    }

    onFeatHighLightRunningChanged: {
        if (!featHighLightRunning && onBoardingPostponed)
            showGeneralOnboarding()
    }

    Component.onCompleted: {
        // A list element holds constants only: the link is put in here.
        for (const model of [listModelDesktop, listModel]) {
            // The rows' QT_TR_NOOP() titles, in the current language.
            Translations.followTexts(model, ["title"])
            for (let i = 0; i < model.count; ++i) {
                if (model.get(i).source === "userManual")
                    model.setProperty(i, "source", manualLink)
            }
        }
        if (onboardingSettings.onboardingGeneralSeen)
            return
        if (featHighLightRunning)
            onBoardingPostponed = true
        else
            showGeneralOnboarding()
    }

    // --- Settings file as a demo device --------------------------------------------

    function handleAction(action) {
        if (action !== "openSettingsFile" || !desktopRows)
            return
        fileDialogLoader.open()
    }

    // `file` is the chosen file's URL as text.
    function openSettingsFile(file) {
        const manager = settingsManager
        if (!manager)
            return
        // Ask first, so that a file of several products builds no demo device.
        const ids = typeof manager.settingsInfo === "function"
                ? String(manager.settingsInfo(file).prodIds) : ""
        if (ids.indexOf(",") !== -1) {
            _report(qsTr("This settings file holds the settings of several products (%1). A demo device can be opened from a file of one product only.")
                    .arg(ids))
            return
        }
        if (typeof manager.setMessageOwner === "function")
            manager.setMessageOwner(leftPanel)
        const prefix = manager.createFakeTarget(file)
        if (typeof manager.setMessageOwner === "function")
            manager.setMessageOwner(null)
        if (prefix === "")
            return
        const details = Products.getDeviceDetails(ids)
        LockedScreenController.enterDemoScreen(file, ids)
        const window = _window()
        if (window)
            window.pushPage(window.pageArgument(details.page, { bindPrefix: prefix }))
        if (isDrawer && drawer)
            drawer.close()
    }

    function _take() {
        const manager = leftPanel.settingsManager
        return typeof manager.takeMessage !== "function" || manager.takeMessage(leftPanel)
    }

    function _report(text) {
        infoLoader.active = true
        infoLoader.item.text = text
        infoLoader.item.open()
    }

    function _escape(text) {
        infoLoader.active = true
        return infoLoader.item.escapeHtml(text)
    }

    Connections {
        target: leftPanel.settingsManager
        enabled: leftPanel.visible
        ignoreUnknownSignals: true
        // Every page that listens hears the manager; each message is shown
        // once, by whoever takes it first. A restore that was not written in
        // full (code 3) is told by the settings page with what was written.
        function onError(code) {
            if (code === 8 || code === 3 || !leftPanel._take())
                return
            leftPanel._report(qsTr("Error loading file:") + "<br><br>"
                              + leftPanel.settingsManager.errorDescription(code))
        }
        function onNoChangesFound() {
            if (leftPanel._take())
                leftPanel._report(qsTr("No settings differences found in selected file"))
        }
        function onMissingSettings(missing) {
            if (!leftPanel._take())
                return
            let text = qsTr("File created for a product running an older firmware version which doesn't support the following settings. Check it before applying the changes.") + "<br><br>"
            for (let i = 0; i < missing.length; ++i)
                text += " - " + leftPanel._escape(missing[i]) + "<br>"
            leftPanel._report(text)
        }
    }

    FileChooser {
        id: fileDialogLoader
        objectName: "settingsFileDialog"
        kind: "settings"
        title: qsTr("Open settings file")
        fileMode: FileDialog.OpenFile
        nameFilters: [qsTr("TamseloConnect settings file (*.vozo)")]
        onChosen: (fileUrl, path) => leftPanel.openSettingsFile(String(fileUrl))
    }

    Loader {
        id: infoLoader
        active: false
        sourceComponent: VMessageDialog {
            objectName: "infoDialog"
            title: ""
            standardButtons: Dialog.Ok
        }
    }

    Settings {
        id: onboardingSettings
        property bool onboardingGeneralSeen: false
        property bool onboardingDevicesSeen: false
        property bool onboardingDemoSeen: false
        property bool onboardingSettingsFilesSeen: false
        property bool onboardingOrlinLogConverterSeen: false
    }

    ListModel {
        id: listModelDesktop
        ListElement {
            title: QT_TR_NOOP("Devices"); iconName: "view_list"; source: "DeviceList.qml"
            onboarding: "OnboardingDevicesDesktop.qml"; setting: "onboardingDevicesSeen"; section: ""
        }
        ListElement {
            title: QT_TR_NOOP("Demo library"); iconName: "play_circle_filled"; source: "PageDemoProducts.qml"
            onboarding: "OnboardingDemo.qml"; setting: "onboardingDemoSeen"; section: ""
        }
        ListElement {
            title: QT_TR_NOOP("Orlin log converter"); iconName: "code"; source: "PageToolSqliteToXlsx.qml"
            onboarding: "OnboardingOrlinLogConverter.qml"; setting: "onboardingOrlinLogConverterSeen"
            section: ""
        }
        ListElement {
            title: QT_TR_NOOP("Open settings file"); iconName: "insert_drive_file"
            source: "action:openSettingsFile"; onboarding: ""; setting: ""; section: ""
        }
        ListElement {
            title: QT_TR_NOOP("Batch program"); iconName: "view_list"; source: "PageBatchProgram.qml"
            onboarding: ""; setting: ""; section: ""
        }
        ListElement {
            title: QT_TR_NOOP("Settings"); iconName: "settings"; source: "PageSettingsTamseloConnect.qml"
            onboarding: ""; setting: ""; section: "appPages"
        }
        ListElement {
            title: QT_TR_NOOP("Help"); iconName: "help"; source: "userManual"
            onboarding: ""; setting: ""; section: "appPages"
        }
    }

    ListModel {
        id: listModel
        ListElement {
            title: QT_TR_NOOP("Devices list"); iconName: "view_list"; source: "DeviceList.qml"
            onboarding: "OnboardingDevicesMobile.qml"; setting: "onboardingDevicesSeen"; section: ""
        }
        ListElement {
            title: QT_TR_NOOP("Demo library"); iconName: "play_circle_filled"; source: "PageDemoProducts.qml"
            onboarding: "OnboardingDemo.qml"; setting: "onboardingDemoSeen"; section: ""
        }
        ListElement {
            title: QT_TR_NOOP("Settings files manager"); iconName: "insert_drive_file"
            source: "PageSettingsFilesManager.qml"; onboarding: "OnboardingMobileSettingFiles.qml"
            setting: "onboardingSettingsFilesSeen"; section: ""
        }
        ListElement {
            title: QT_TR_NOOP("Batch program"); iconName: "view_list"; source: "PageBatchProgramMobile.qml"
            onboarding: ""; setting: ""; section: ""
        }
        ListElement {
            title: QT_TR_NOOP("Settings"); iconName: "settings"; source: "PageSettingsTamseloConnect.qml"
            onboarding: ""; setting: ""; section: "appPages"
        }
        ListElement {
            title: QT_TR_NOOP("Help"); iconName: "help"; source: "userManual"
            onboarding: ""; setting: ""; section: "appPages"
        }
    }

    header: VToolBar {
        objectName: "leftPanelHeader"
        title: ""
        width: leftPanel.width
        height: VStyle.defaultToolBarHeight + (partnerLogo.visible ? 80 : 0)
        Material.background: VStyle.toolbarProfileColor
        Material.foreground: VStyle.primaryProfileContrastColor
        titleTextColor: VStyle.primaryProfileContrastColor

        Image {
            id: makerLogo
            objectName: "makerLogo"
            anchors.left: parent.left
            anchors.leftMargin: 16
            y: (VStyle.defaultToolBarHeight - VStyle.statusBarHeight - height) / 2
            width: 142
            // Kept inside the bar's band, whatever the logo's proportions.
            height: VStyle.defaultToolBarHeight - VStyle.statusBarHeight - 12
            sourceSize.width: 142
            fillMode: Image.PreserveAspectFit
            horizontalAlignment: Image.AlignLeft
            source: VStyle.tamseloLogoPath
        }

        ToolButton {
            objectName: "leftPanelCloseButton"
            anchors.right: parent.right
            y: (VStyle.defaultToolBarHeight - VStyle.statusBarHeight - height) / 2
            contentItem: IconFont {
                name: "close"
                color: VStyle.primaryProfileContrastColor
            }
            onClicked: {
                if (leftPanel.drawer)
                    leftPanel.drawer.close()
            }
            Keys.onDownPressed: {
                const row = listView.itemAtIndex(0)
                if (row)
                    row.forceActiveFocus(Qt.TabFocusReason)
            }
        }

        Image {
            id: partnerLogo
            objectName: "partnerLogo"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: makerLogo.bottom
            anchors.topMargin: 16
            width: 142
            height: 64
            sourceSize.width: 142
            sourceSize.height: 64
            fillMode: Image.PreserveAspectFit
            source: VStyle.logoPath
            visible: status === Image.Ready
        }
    }

    background: Rectangle {
        color: VStyle.backgroundSecondaryColor
    }

    ListView {
        id: listView
        objectName: "leftPanelList"
        anchors.fill: parent
        clip: true
        // The rows walk the focus themselves: the view's own keys would
        // make the next row current, which opens its tour.
        keyNavigationEnabled: false
        model: leftPanel.rowModel
        ScrollIndicator.vertical: ScrollIndicator {}
        section.property: "section"
        section.delegate: ListVerticalDivider {
            color: "transparent"
        }
        delegate: DelegateDrawer {
            rowTitle: model.title
            iconName: model.iconName
            source: model.source
            onboarding: model.onboarding
            setting: model.setting
            showBadgeCondition: leftPanel.badgeConditions[model.source] || null
            rowIndex: index
            onActionRequested: (action) => leftPanel.handleAction(action)
        }
    }

    ButtonFlat {
        objectName: "showOnboardingButton"
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        visible: PlatformHelper.isDebugBuild
        text: qsTr("Show onboarding")
        Material.foreground: Material.Blue
        opacity: 0.3
        onClicked: leftPanel.resetOnboarding()
    }
}
