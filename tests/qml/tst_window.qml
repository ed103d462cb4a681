import QtQuick
import QtQuick.Controls
import QtTest
import Qt.labs.settings
import qml

// The program's window as the program loads it: start-up, the page contract
// of Back and Escape, the first-run popups, the left panel and the answers to
// application-wide events (fed by scripted senders where the real back end
// comes with later parts of the program).
Item {
    id: root
    width: 400
    height: 300

    // The window's store, written before each window is made.
    Settings {
        id: store
    }

    Component {
        id: inputDialogComponent
        DialogInputText {}
    }

    // What the bus wizard's password slide reads of the program's window.
    QtObject {
        id: appWindow
        property bool installerKxBusPassEntered: false
    }

    Component {
        id: wizardComponent
        Wizard {
            readonly property string bindPrefix: "com.duraraverodiz.inverter.kxbus.window"
            readonly property real topFragmentNormalHeight: 100
            readonly property string topFragmentColor: "#B2C5E6"
            property alias slide: passwordSlide
            SlideKxbusSystemConfigPassword { id: passwordSlide }
            WizardSlide {}
        }
    }

    // The bus configuration wizard itself, for a new system: its first
    // slide closes, the later ones go back.
    Component {
        id: busWizardComponent
        WizardKxbusSystemConfig {
            bindPrefix: "com.duraraverodiz.inverter.kxbus.window"
            newSystem: true
        }
    }

    Component {
        id: pageComponent
        VPage {
            title: "Page"
        }
    }

    // Scripted senders, shaped like the back-end objects.
    Component {
        id: quickConnectComponent
        QtObject {
            property string serialNumber: ""
            property string remoteInstallation: ""
            property string remoteInstallationId: ""
            signal startDiscovery()
        }
    }

    Component {
        id: fileHandlerComponent
        QtObject {
            signal incomingURL(string path, int type)
        }
    }

    Component {
        id: mqttComponent
        QtObject {
            property int signOuts: 0
            function qpnSignOut() { ++signOuts }
            signal dbusMqttBrokerError(string errorCode, string errorMessage)
            signal mqttRpcBrokerError(string errorCode, string errorMessage)
            signal qpnError(string errorCode)
            signal mqttUpdateError()
        }
    }

    Component {
        id: urlHandlerComponent
        QtObject {
            signal releaseNotes(int productId, int fwVersion, string releaseNotes)
        }
    }

    Component {
        id: updateCheckerComponent
        QtObject {
            property bool isThereANewVersion: false
            property string newVersionAvailable: "v7.0"
            property int downloadUpdateProgress: 0
            property int aborts: 0
            function abortUpdateDownload() { ++aborts }
            signal signalUpdateDownloadStarted(string version)
            signal signalUpdateAvailable(string version)
        }
    }

    TestCase {
        id: testCase
        name: "Window"
        when: windowShown

        readonly property var onboardingKeys: ["onboardingGeneralSeen", "onboardingDevicesSeen",
            "onboardingDemoSeen", "onboardingSettingsFilesSeen", "onboardingOrlinLogConverterSeen"]

        function writeStore(values) {
            for (const key in values)
                store.setValue(key, values[key])
            store.sync()
        }

        function setOnboardingSeen(seen) {
            const values = {}
            for (const key of onboardingKeys)
                values[key] = seen
            writeStore(values)
        }

        function init() {
            setOnboardingSeen(true)
            writeStore({ lastSeenHighlightsVersion: "0.0", themeMode: 0, keepScreenOn: false })
        }

        function makeWindow(properties) {
            const component = Qt.createComponent("qrc:/qml/Main.qml")
            compare(component.status, Component.Ready, component.errorString())
            const window = createTemporaryObject(component, null, properties || {})
            verify(window)
            tryVerify(() => window.stackView.depth === 1 && !window.stackView.busy)
            tryVerify(() => window.shellReady && window.drawerPanelItem !== null)
            return window
        }

        function push(window, properties) {
            const page = window.pushPage([pageComponent, properties || {}])
            verify(page)
            tryVerify(() => !window.stackView.busy)
            return page
        }

        function backShortcut(window) {
            return findChild(window, "backShortcut")
        }

        function keepDialog(window) {
            return window.stackView._keepActiveDialog
        }

        function closeKeepDialog(window) {
            const dialog = keepDialog(window)
            if (dialog && dialog.visible) {
                dialog.close()
                tryVerify(() => !dialog.visible)
            }
        }

        // --- Start-up -------------------------------------------------------------

        function test_startsOnTheDeviceList() {
            writeStore({ themeMode: 2, lastSeenHighlightsVersion: "1.0" })
            const window = makeWindow()
            compare(window.stackView.depth, 1)
            verify(window.stackView.currentItem.toString().indexOf("DeviceList") === 0,
                   window.stackView.currentItem.toString())
            verify(window.featuresHLEvaluated)
            verify(!window.featuresHighlightIsOpen)
            compare(window.featureHighlightsLoaderItem.item, null, "the empty set is discarded")
            compare(window.settings.lastSeenHighlightsVersion, "1.0", "and nothing is stored")
            compare(VStyle.themeMode, 2)
            compare(VStyle.windowWidth, window.width)
            window.width = 900
            tryCompare(VStyle, "windowWidth", 900)
            verify(!backShortcut(window).enabled, "one page: Esc and Back do nothing")
            VStyle.themeMode = 0
        }

        // A phone with a partner profile plays the splash first: the device
        // list comes in beneath it before it fades, the highlights after.
        function test_phoneWithProfilePlaysTheSplash() {
            const window = makeWindow({ isDesktopPlatform: false, hasValidProfile: true })
            const order = []
            tryVerify(() => {
                if (window.stackView.depth === 1 && order.indexOf("list") === -1)
                    order.push("list")
                if (window.featuresHLEvaluated && order.indexOf("highlights") === -1)
                    order.push("highlights")
                return order.length === 2
            }, 6000)
            compare(order, ["list", "highlights"])
            verify(!findChild(window, "titleBarDragArea").enabled, "no window moving on phones")
        }

        function test_compareVersions_data() {
            return [
                { tag: "newer major", a: "7.0", b: "6.99", newer: true },
                { tag: "second part is a number", a: "6.100", b: "6.51", newer: true },
                { tag: "not newer than itself", a: "6.51", b: "6.51", newer: false },
                { tag: "longer second part", a: "6.51", b: "6.5", newer: true },
                { tag: "first start", a: "6.51", b: "0.0", newer: true },
                { tag: "older", a: "6.50", b: "6.51", newer: false },
                { tag: "missing part against a bigger major", a: "6", b: "5.9", newer: true },
                { tag: "missing part, same major", a: "6", b: "6.0", newer: false }
            ]
        }

        function test_compareVersions(data) {
            const window = makeWindow()
            compare(window.compareVersions(data.a, data.b), data.newer)
        }

        function test_highlightsOfALaterRelease() {
            const window = makeWindow()
            const loader = window.featureHighlightsLoaderItem
            loader.setSource(Qt.resolvedUrl("data/HighlightsTwoPages.qml"))
            verify(loader.item)
            window.featuresHLEvaluated = false
            verify(window.featuresHighlightIsOpen)
            window.evalFeaturesHighlights()
            tryVerify(() => window.featureHighlightsPopupItem.opened)
            verify(window.featuresHighlightIsOpen, "onboarding waits while they show")
            const next = findChild(loader.item, "featureHighlightsNextButton")
            verify(findChild(loader.item, "featureHighlightsSkipButton").visible)
            next.clicked()
            verify(loader.item, "next goes to the second page")
            next.clicked()
            compare(loader.source.toString(), "", "the set is gone after the last page")
            compare(window.settings.lastSeenHighlightsVersion, "6.60")
            tryVerify(() => !window.featuresHighlightIsOpen)
        }

        // --- Back and the page contract --------------------------------------------

        function test_back_data() {
            return [
                { tag: "plain page", pages: [{}], depth: 1, dialog: false },
                { tag: "back to the device list from deep",
                  pages: [{}, {}, { backToDeviceList: true }], depth: 1, dialog: false },
                { tag: "keep active stays with a notice", pages: [{ keepActive: "Busy" }],
                  depth: 2, dialog: true },
                { tag: "warn before pop asks", pages: [{}, { warnBeforePop: "Sure?" }], depth: 3,
                  dialog: true },
                { tag: "custom back action gets the press", pages: [{ customBackAction: true }],
                  depth: 2, dialog: false, backPressed: 1 }
            ]
        }

        function test_back(data) {
            const window = makeWindow()
            let top = null
            for (const properties of data.pages)
                top = push(window, properties)
            let pressed = 0
            top.backPressed.connect(() => ++pressed)
            verify(backShortcut(window).enabled)
            window.handleBackKey()
            tryVerify(() => !window.stackView.busy)
            compare(window.stackView.depth, data.depth)
            const dialog = keepDialog(window)
            compare(dialog !== null && dialog.visible, data.dialog)
            compare(pressed, data.backPressed || 0)
            closeKeepDialog(window)
        }

        function test_backRequestedIsOfferedFirst() {
            const window = makeWindow()
            push(window)
            let claim = true
            const listener = (event) => { if (claim) event.accepted = true }
            window.backRequested.connect(listener)
            window.handleBackKey()
            compare(window.stackView.depth, 2, "a claimed key leaves the page alone")
            claim = false
            window.handleBackKey()
            tryVerify(() => window.stackView.depth === 1)
            window.backRequested.disconnect(listener)
        }

        // Escape in a dialog with an entry cancels the dialog; the page
        // beneath it stays.
        function test_escapeInAnEntryDialogLeavesThePage() {
            const window = makeWindow()
            push(window)
            window.requestActivate()
            tryVerify(() => window.active)
            const dialog = createTemporaryObject(inputDialogComponent, window.contentItem)
            let rejected = 0
            dialog.rejected.connect(() => ++rejected)
            dialog.open()
            tryVerify(() => dialog.opened)
            verify(dialog.textItem.activeFocus)
            keyClick(Qt.Key_Escape)
            compare(rejected, 1)
            tryVerify(() => !dialog.visible)
            compare(window.stackView.depth, 2)
        }

        // The same in the bus wizard over a page: Escape in its password
        // field leaves the wizard, not the page beneath it.
        function test_escapeInTheWizardLeavesThePage() {
            const window = makeWindow()
            push(window)
            window.requestActivate()
            tryVerify(() => window.active)
            const wizard = createTemporaryObject(wizardComponent, window.contentItem)
            let closed = 0
            wizard.closed.connect(() => ++closed)
            wizard.open()
            tryVerify(() => wizard.slide.password.activeFocus)
            keyClick(Qt.Key_Escape)
            compare(closed, 1)
            verify(!wizard.visible)
            compare(window.stackView.depth, 2)
        }

        // Escape on each slide of the bus wizard does what its leave button
        // does (back a slide, or close) and never takes the page beneath it.
        function test_escapeInTheBusWizardLeavesThePage_data() {
            return [
                { tag: "first slide closes", slide: 0, title: "", index: 0, closed: 1 },
                { tag: "the password slide asks before it closes", slide: 1, title: "", index: 1, closed: 0,
                  confirms: true },
                { tag: "prepare your system goes back", slide: 2, title: "Prepare your system", index: 1,
                  closed: 0 },
            ]
        }

        function test_escapeInTheBusWizardLeavesThePage(data) {
            const window = makeWindow()
            push(window)
            window.requestActivate()
            tryVerify(() => window.active)
            const wizard = createTemporaryObject(busWizardComponent, window.contentItem)
            let closed = 0
            wizard.closed.connect(() => ++closed)
            wizard.open()
            for (let i = 0; i < data.slide; ++i)
                wizard.nextSlide()
            if (data.title !== "")
                compare(wizard.currentSlide.title, data.title)
            compare(wizard.currentItemLeaveAction, data.closed || data.confirms ? 1 : 0)
            keyClick(Qt.Key_Escape)
            compare(closed, data.closed)
            const confirmation = wizard.closeConfirmationDialog
            compare(confirmation.visible, data.confirms === true)
            if (data.confirms) {
                tryCompare(confirmation, "opened", true)
                confirmation.accept()
                compare(closed, 1)
                // A popup still closing as its window goes crashes this Qt.
                tryCompare(confirmation, "visible", false)
            }
            compare(wizard.currentIndex, data.index)
            tryVerify(() => !window.stackView.busy)
            compare(wizard.visible, !data.closed && !data.confirms)
            compare(window.stackView.depth, 2)
            // Gone before its window: this Qt crashes taking down a window
            // whose overlay still holds the wizard's slides.
            wizard.destroy()
            wait(0)
        }

        function test_backKeyDisabledPageTurnsTheShortcutOff() {
            const window = makeWindow()
            const page = push(window, { backKeyDisabled: true })
            verify(!backShortcut(window).enabled)
            page.backKeyDisabled = false
            verify(backShortcut(window).enabled)
        }

        function test_pushFromAHeldPageOpensNothing() {
            const window = makeWindow()
            push(window, { warnBeforePop: "Unsaved" })
            compare(window.pushPage([pageComponent, {}]), null)
            compare(window.stackView.depth, 2)
            closeKeepDialog(window)
        }

        function test_warnedPageIsPoppedOnOk() {
            const window = makeWindow()
            push(window, { warnBeforePop: "Unsaved" })
            window.back()
            const dialog = keepDialog(window)
            tryVerify(() => dialog.opened)
            dialog.accept()
            tryVerify(() => window.stackView.depth === 1)
        }

        function test_missingPageOpensAPlaceholder() {
            const window = makeWindow()
            const page = window.pushPage(window.pageArgument("PageNoSuchThing.qml",
                                                             { bindPrefix: "uid" }))
            verify(page)
            compare(page.missingPage, "PageNoSuchThing.qml")
            compare(page.bindPrefix, "uid")
            compare(window.pageComponent("../x; evil"), null, "only plain type names")
        }

        // --- Safe areas, overlay ---------------------------------------------------

        function test_statusBarValues_data() {
            return [
                { tag: "window not under the title bar", top: 30, bottom: 40, under: false,
                  ios: false, android: false, values: { statusBarHeight: 16 } },
                { tag: "excessive top inset is capped", top: 80, bottom: 0, under: true,
                  ios: false, android: false,
                  values: { statusBarHeight: 56, safeAreaTop: 56, safeAreaBottom: 0,
                            safeAreaBottomCustom: 0 } },
                { tag: "small bottom inset gives no band", top: 24, bottom: 15, under: true,
                  ios: false, android: true,
                  values: { statusBarHeight: 24, safeAreaTop: 24, safeAreaBottom: 0,
                            safeAreaBottomCustom: 20, maxSafeAreaBottom: 15 } },
                { tag: "android navigation band", top: 24, bottom: 48, under: true, ios: false,
                  android: true,
                  values: { statusBarHeight: 24, safeAreaTop: 24, safeAreaBottom: 48,
                            safeAreaBottomCustom: 0, maxSafeAreaBottom: 48 } },
                { tag: "ios never keeps a band", top: 47, bottom: 34, under: true, ios: true,
                  android: false,
                  values: { statusBarHeight: 47, safeAreaTop: 47, safeAreaBottom: 0,
                            safeAreaBottomCustom: 20, maxSafeAreaBottom: 34 } }
            ]
        }

        function test_statusBarValues(data) {
            const window = makeWindow()
            compare(window.statusBarValues(data.top, data.bottom, data.under, data.ios,
                                           data.android, 0), data.values)
        }

        function test_overlayActive() {
            const window = makeWindow()
            verify(!window.isOverlayActive)
            window.overlayPreparing = true
            verify(window.isOverlayActive)
            window.overlayPreparing = false
            window.appEventsItem.ensureDialogs()
            const dialog = window.appEventsItem.genericDialog
            dialog.open()
            tryVerify(() => window.isOverlayActive, 2000, "an open dialog covers the pages")
            dialog.close()
            tryVerify(() => !window.isOverlayActive)
            window._drawerItem.open()
            tryVerify(() => window.isOverlayActive, 2000, "the open drawer covers the pages")
            window._drawerItem.close()
            tryVerify(() => !window.isOverlayActive)
        }

        // --- Application-wide events ------------------------------------------------

        function test_quickConnectCutsBack_data() {
            return [
                { tag: "serial number", serial: "HQ1234", installation: "", id: "",
                  signal: "startDiscovery", depth: 1 },
                { tag: "no serial number", serial: "", installation: "", id: "",
                  signal: "startDiscovery", depth: 3 },
                { tag: "installation found", serial: "", installation: "uid", id: "42",
                  signal: "remoteInstallationChanged", depth: 1 },
                { tag: "installation without id", serial: "", installation: "uid", id: "",
                  signal: "remoteInstallationChanged", depth: 3 },
                { tag: "id without installation", serial: "", installation: "", id: "42",
                  signal: "remoteInstallationChanged", depth: 3 }
            ]
        }

        function test_quickConnectCutsBack(data) {
            const window = makeWindow()
            const link = createTemporaryObject(quickConnectComponent, root, {
                serialNumber: data.serial, remoteInstallation: data.installation,
                remoteInstallationId: data.id })
            window.appEventsItem.quickConnect = link
            push(window)
            push(window, { warnBeforePop: "Unsaved changes" })
            link[data.signal]()
            compare(window.stackView.depth, data.depth)
            const dialog = keepDialog(window)
            verify(!(dialog && dialog.visible), "the pages are not asked")
        }

        function test_incomingFile_data() {
            return [
                { tag: "settings file", path: "/data/settings/My file.vozo", type: 1,
                  title: "Settings file", text: "File \"My file.vozo\" added to the settings library" },
                { tag: "firmware file names the last segment", path: "a/b/c/fw.dup", type: 0,
                  title: "Firmware file", start: "File \"fw.dup\" added to the firmware library." },
                { tag: "markup in a name is text", path: "/x/<img src=x>.vozo", type: 1,
                  title: "Settings file",
                  text: "File \"&lt;img src=x&gt;.vozo\" added to the settings library" },
                // As the file manager hands it over: the text of its URL.
                { tag: "a URL names the file as on disk", path: "file:///data/Settings/a %231 100%25 \u00fc.vozo",
                  type: 1, title: "Settings file", text: "File \"a #1 100% \u00fc.vozo\" added to the settings library" },
                { tag: "other type", path: "/x/y.bin", type: 7, title: "" }
            ]
        }

        function test_incomingFile(data) {
            const window = makeWindow()
            const handler = createTemporaryObject(fileHandlerComponent, root)
            window.appEventsItem.fileHandler = handler
            window.appEventsItem.ensureDialogs()
            const dialog = window.appEventsItem.genericDialog
            dialog.title = ""
            handler.incomingURL(data.path, data.type)
            compare(dialog.title, data.title)
            if (data.title === "") {
                verify(!dialog.visible)
                return
            }
            if (data.text !== undefined)
                compare(dialog.text, data.text)
            else
                verify(dialog.text.startsWith(data.start), dialog.text)
            tryVerify(() => dialog.opened)
            dialog.close()
        }

        // Two messages in a row: the second waits for the first to be closed
        // instead of replacing it unread.
        function test_messagesWaitTheirTurn() {
            const window = makeWindow()
            const handler = createTemporaryObject(fileHandlerComponent, root)
            window.appEventsItem.fileHandler = handler
            handler.incomingURL("/x/first.vozo", 1)
            window.appEventsItem.tell("The settings restore cannot go on")
            const dialog = window.appEventsItem.genericDialog
            tryVerify(() => dialog.opened)
            compare(dialog.title, "Settings file")
            verify(dialog.text.indexOf("first.vozo") >= 0, dialog.text)
            mouseClick(dialog.standardButton(Dialog.Ok))
            tryVerify(() => dialog.opened && dialog.text === "The settings restore cannot go on")
            compare(dialog.title, "")
            mouseClick(dialog.standardButton(Dialog.Ok))
            tryVerify(() => !dialog.visible)
            wait(50)
            verify(!dialog.visible, "nothing more waits")
        }

        function test_portalErrors_data() {
            return [
                { tag: "dbus broker", signal: "dbusMqttBrokerError", args: ["#R1", "Refused"],
                  title: "DBUS-MQTT",
                  text: "Error connecting to the Dbus broker. Live updates will not be available. Refused\nError Code: #R1" },
                { tag: "rpc broker", signal: "mqttRpcBrokerError", args: ["", "Gone"],
                  title: "MQTT-RPC",
                  text: "Unable to connect to the RPC broker. Configuring the device is not possible. Gone" },
                { tag: "rpc time-out hides the message", signal: "mqttRpcBrokerError",
                  args: ["#R999", "whatever"], title: "MQTT-RPC",
                  text: "Unable to retrieve the list of devices, the attempt timed out." },
                { tag: "portal without code", signal: "qpnError", args: [""], title: "QPN",
                  text: "An error occured attempting to connect to the QPN portal.\nPlease check your network connection and try again." },
                { tag: "portal sign-in", signal: "qpnError", args: ["#R204"], title: "QPN",
                  text: "An error occured attempting to connect to the QPN portal.\nPlease sign in to QPN again.\nError Code: #R204." },
                { tag: "remote update", signal: "mqttUpdateError", args: [],
                  title: "Remote Update", text: "An error occured attempting to update the device." },
                { tag: "markup in a message", signal: "dbusMqttBrokerError",
                  args: ["", "<a href='x'>x</a>"], title: "DBUS-MQTT",
                  text: "Error connecting to the Dbus broker. Live updates will not be available. <a href='x'>x</a>",
                  shown: "&lt;a href=&#39;x&#39;&gt;x&lt;/a&gt;" }
            ]
        }

        function test_portalErrors(data) {
            const window = makeWindow()
            const mqtt = createTemporaryObject(mqttComponent, root)
            window.appEventsItem.mqttController = mqtt
            mqtt[data.signal].apply(mqtt, data.args)
            const dialog = window.appEventsItem.mqttError
            compare(dialog.title, data.title)
            compare(dialog.message, data.text)
            if (data.shown !== undefined)
                verify(dialog.text.indexOf(data.shown) !== -1, dialog.text)
            tryVerify(() => dialog.opened)
            dialog.close()
        }

        function test_signOutSurvivesALaterError() {
            const window = makeWindow()
            const mqtt = createTemporaryObject(mqttComponent, root)
            window.appEventsItem.mqttController = mqtt
            mqtt.qpnError("#R204")
            mqtt.dbusMqttBrokerError("#R3", "Down")
            const dialog = window.appEventsItem.mqttError
            compare(dialog.title, "DBUS-MQTT")
            tryVerify(() => dialog.opened)
            dialog.accept()
            compare(mqtt.signOuts, 1)
            verify(!dialog.shouldSignOut)
        }

        function test_releaseNotesPreview() {
            const window = makeWindow()
            const handler = createTemporaryObject(urlHandlerComponent, root)
            window.appEventsItem.urlHandler = handler
            handler.releaseNotes(0xA389, 0x0417FF, "Fixes")
            tryVerify(() => window.stackView.depth === 2 && !window.stackView.busy)
            const page = window.stackView.currentItem
            const expected = Products.getDeviceDetails(0xA389).firmwareUpdatePage
            if (page.missingPage !== undefined) {
                compare(page.missingPage, expected)
            } else {
                verify(page.isDemoPage)
                compare(page.releaseNotes, "Fixes")
            }
        }

        function test_updateDownload() {
            const window = makeWindow()
            const checker = createTemporaryObject(updateCheckerComponent, root)
            window.appEventsItem.selfUpdateChecker = checker
            checker.signalUpdateDownloadStarted("v7.0")
            const dialog = window.appEventsItem.updateInProgressDialog
            tryVerify(() => dialog.opened)
            const bar = findChild(dialog.contentItem, "updateProgressBar")
            verify(!bar.visible, "no progress yet")
            checker.downloadUpdateProgress = 45
            verify(bar.visible)
            compare(bar.value, 0.45)
            dialog.reject()
            compare(checker.aborts, 1)
        }

        // --- Left panel --------------------------------------------------------------

        function panelRow(window, index) {
            const list = findChild(window.drawerPanelItem, "leftPanelList")
            tryVerify(() => list.itemAtIndex(index) !== null)
            return list.itemAtIndex(index)
        }

        function test_panelRows() {
            const window = makeWindow()
            const panel = window.drawerPanelItem
            const titles = []
            for (let i = 0; i < panel.rowModel.count; ++i)
                titles.push(panel.rowModel.get(i).title)
            compare(titles, ["Devices", "Demo library", "Orlin log converter",
                             "Open settings file", "Batch program", "Settings", "Help"])
            compare(panel.rowModel.get(6).source,
                    "https://" + Utils.shortLinkHost + "/TamseloConnect-manual")
            panel.desktopRows = false
            compare(panel.rowModel.count, 6)
            compare(panel.rowModel.get(0).title, "Devices list")
            compare(panel.rowModel.get(2).source, "PageSettingsFilesManager.qml")
            panel.desktopRows = true
        }

        function test_settingsBadgeFollowsTheUpdateChecker() {
            const window = makeWindow()
            const checker = createTemporaryObject(updateCheckerComponent, root)
            window.drawerPanelItem.selfUpdateChecker = checker
            const row = panelRow(window, 5)
            verify(!row.showBadge)
            checker.isThereANewVersion = true
            verify(row.showBadge)
            verify(!panelRow(window, 1).showBadge)
        }

        function test_pageRowReturnsToTheListFirst() {
            const window = makeWindow()
            window._drawerItem.open()
            tryVerify(() => window._drawerItem.opened)
            panelRow(window, 1).clicked()
            tryVerify(() => !window.stackView.busy)
            compare(window.stackView.depth, 2)
            compare(window.drawerPanelItem.currentIndex, 1)
            tryVerify(() => !window._drawerItem.visible, 2000, "a page row closes the drawer")
            const first = window.stackView.currentItem
            push(window)
            panelRow(window, 1).clicked()
            tryVerify(() => !window.stackView.busy)
            compare(window.stackView.depth, 2, "device list and a fresh page")
            verify(window.stackView.currentItem !== first)
            panelRow(window, 0).clicked()
            tryVerify(() => window.stackView.depth === 1)
            compare(window.drawerPanelItem.currentIndex, 0)
        }

        // On phones and tablets the third row opens the settings-file library
        // over the device list, whatever page was on top.
        function test_phoneRowOpensTheSettingsFiles() {
            const window = makeWindow()
            const panel = window.drawerPanelItem
            panel.desktopRows = false
            const first = push(window)
            window._drawerItem.open()
            tryVerify(() => window._drawerItem.opened)
            compare(panelRow(window, 2).rowTitle, "Settings files manager")
            panelRow(window, 2).clicked()
            tryVerify(() => !window.stackView.busy && window.stackView.currentItem !== first)
            compare(window.stackView.depth, 2, "device list and the settings files")
            const page = window.stackView.currentItem
            compare(page.missingPage, undefined, "the page itself, not the placeholder")
            compare(page.title, "Settings files")
            compare(String(page.folderModel.folder), String(FileHandler.getSettingsLocation()))
            tryVerify(() => !window._drawerItem.visible, 2000, "a page row closes the drawer")
            window.back()
            tryVerify(() => window.stackView.depth === 1 && !window.stackView.busy)
        }

        function test_heldPageStopsARow() {
            const window = makeWindow()
            push(window, { warnBeforePop: "Unsaved" })
            panelRow(window, 4).clicked()
            compare(window.stackView.depth, 2, "neither the return nor the push")
            closeKeepDialog(window)
        }

        function test_helpRowOpensTheManual() {
            const window = makeWindow()
            TestOpenedUrls.clear()
            window._drawerItem.open()
            tryVerify(() => window._drawerItem.opened)
            panelRow(window, 6).clicked()
            compare(TestOpenedUrls.urls.length, 1)
            // With a language code after "lang=", or none at all.
            verify(TestOpenedUrls.urls[0] === "https://" + Utils.shortLinkHost + "/TamseloConnect-manual"
                   || /\/TamseloConnect-manual\?lang=[a-z]{2,3}$/.test(TestOpenedUrls.urls[0]),
                   TestOpenedUrls.urls[0])
            compare(window.drawerPanelItem.currentIndex, 6)
            verify(window._drawerItem.opened, "the drawer stays open")
            window._drawerItem.close()
        }

        function test_settingsFile_data() {
            return [
                { tag: "not a settings file", file: ":/qml/Main.qml", depth: 1,
                  text: "Error loading file:<br><br>#2 Invalid settings file" },
                { tag: "several products", file: ":/settings_files/battery_monitors.vozo",
                  depth: 1, contains: "several products" },
                { tag: "demo of one product",
                  file: ":/settings_files/demos/lodrik/Lodrik_500A_50mV_a389.vozo",
                  depth: 2, text: "", settingsRow: "batteryRow" },
                { tag: "demo solar charger",
                  file: ":/settings_files/demos/solar_charger/Korvel_Charger_MPPT_150_60_a06b.vozo",
                  depth: 2, text: "", settingsRow: "batteryRow" }
            ]
        }

        function test_settingsFile(data) {
            const window = makeWindow()
            const panel = window.drawerPanelItem
            verify(panel.settingsManager, "the real settings manager")
            window._drawerItem.open()
            tryVerify(() => window._drawerItem.opened)
            panel.openSettingsFile(data.file)
            tryVerify(() => !window.stackView.busy)
            compare(window.stackView.depth, data.depth)
            if (data.text !== undefined && data.text !== "")
                compare(panel.infoDialog.text, data.text)
            if (data.contains !== undefined)
                verify(panel.infoDialog.text.indexOf(data.contains) !== -1, panel.infoDialog.text)
            if (data.depth === 2) {
                verify(window.stackView.currentItem.bindPrefix.indexOf(".faketarget_") !== -1,
                       window.stackView.currentItem.bindPrefix)
                tryVerify(() => !window._drawerItem.visible)
                // The product's own settings page, with its title and rows.
                const page = window.stackView.currentItem
                const button = findChild(page, "settingsButton")
                tryVerify(() => button.enabled)
                mouseClick(button)
                const panel = findChild(page, "sidePanel")
                tryVerify(() => panel.state === "expanded" && panel.depth === 1
                          && !panel.busy)
                compare(panel.currentItem.title, "Settings")
                const row = findChild(panel.currentItem, data.settingsRow)
                verify(row, data.settingsRow)
                tryVerify(() => row.visible)
                // The demo device goes with the page.
                window.back()
                tryVerify(() => window.stackView.depth === 1 && !window.stackView.busy)
                TestTree.clear()
            } else {
                verify(window._drawerItem.opened, "the drawer stays open")
                tryVerify(() => panel.infoDialog.opened)
                panel.infoDialog.close()
            }
        }

        function test_settingsFileFromTheDialog_data() {
            return [
                { tag: "clicked in a folder with # in its name", name: "demo #1.vozo", depth: 2 },
                { tag: "typed, with % and ?", name: "demo 100%?.vozo", typed: true, depth: 2 },
                { tag: "over the size limit", name: "big #3.vozo", bytes: 64 * 1048576 + 1, depth: 1,
                  text: "Error loading file:<br><br>#11 File too large: the file holds 64.1 MiB, "
                        + "a settings file may hold at most 64 MiB" },
            ]
        }

        // The drawer's "Open settings file": the dialog starts in the folder
        // of the last settings file, lists its files, and the one chosen
        // opens as a demo device, or is refused with its size and the limit.
        function test_settingsFileFromTheDialog(data) {
            const folder = DialogFiles.pathOf(String(FileHandler.getTempLocation())) + "/cfg #2 dir"
            const path = folder + "/" + data.name
            verify(TestFirmwareFiles.clearFolder(DialogFiles.urlOf(folder)))
            if (data.bytes)
                verify(TestFirmwareFiles.writeSparse(DialogFiles.urlOf(path), "{}", data.bytes))
            else
                verify(TestFileDialog.copy(":/settings_files/demos/lodrik/Lodrik_500A_50mV_a389.vozo",
                                           DialogFiles.urlOf(path)))
            DialogFiles.rememberFolder("settings", path)
            const window = makeWindow()
            const panel = window.drawerPanelItem
            window._drawerItem.open()
            tryVerify(() => window._drawerItem.opened)
            mouseClick(panelRow(window, 3))
            tryVerify(() => TestFileDialog.shown(), 3000, "the open dialog")
            compare(TestFileDialog.title(), "Open settings file")
            compare(TestFileDialog.acceptText(), "Open")
            compare(TestFileDialog.nameFilters(), ["TamseloConnect settings file (*.vozo)"])
            compare(TestFileDialog.folder(), folder)
            tryVerify(() => TestFileDialog.listed().indexOf(data.name) !== -1, 3000,
                      "the folder lists " + data.name + ": " + TestFileDialog.listed())
            if (data.typed)
                verify(TestFileDialog.type(data.name))
            else
                verify(TestFileDialog.click(data.name))
            verify(TestFileDialog.pressReturn())
            tryVerify(() => !TestFileDialog.shown(), 3000, "the dialog closes")
            tryVerify(() => !window.stackView.busy)
            tryCompare(window.stackView, "depth", data.depth)
            if (data.depth === 2) {
                verify(window.stackView.currentItem.bindPrefix.indexOf(".faketarget_") !== -1)
                window.back()
                tryVerify(() => window.stackView.depth === 1 && !window.stackView.busy)
                TestTree.clear()
            } else {
                tryVerify(() => panel.infoDialog.opened)
                compare(panel.infoDialog.text, data.text)
                panel.infoDialog.close()
            }
            TestFirmwareFiles.clearFolder(DialogFiles.urlOf(folder))
        }

        // --- Closing -----------------------------------------------------------------

        // A page that would lose its work keeps the window open until the
        // person chooses to close anyway; with none, the window just closes.
        function test_closeAsksWhileAPageWouldLose() {
            const window = makeWindow()
            const page = push(window, { closeCost: "The device is left without firmware." })
            const question = window.closeQuestionItem
            window.close()
            tryCompare(question, "opened", true)
            verify(window.visible, "the window stays")
            compare(question.text, "The device is left without firmware.")
            keyClick(Qt.Key_Return)
            verify(window.visible, "Enter does not close")
            mouseClick(question.standardButton(Dialog.Cancel))
            tryCompare(question, "visible", false)
            verify(window.visible)

            window.close()
            tryCompare(question, "opened", true)
            mouseClick(question.standardButton(Dialog.Ok))
            tryCompare(window, "visible", false)

            const idle = makeWindow()
            push(idle)
            idle.close()
            tryCompare(idle, "visible", false)
            verify(!idle.closeQuestionItem.visible)
        }

        // --- A batch left while it updates ---------------------------------------------

        function batchUnit(port, serial) {
            const uid = "com.duraraverodiz.solarcharger.kxdirect_" + port
            TestTree.addService(uid)
            TestTree.produce(uid + "/Interfaces/ParentDevice", "com.duraraverodiz.kxdirect." + port)
            TestTree.produce(uid + "/ProductId", 0xA06B)
            TestTree.produce(uid + "/Serial", serial)
            TestTree.produce(uid + "/CustomName", "")
            TestTree.produce(uid + "/FirmwareVersion", 0x163FF)
            TestTree.produce(uid + "/Connected", 1)
            TestTree.produce(uid + "/Mgmt/Connection", "USB")
            TestTree.produce(uid + "/Update/Available", 1)
            TestTree.produce(uid + "/Update/ToVersion", 0x165FF)
            return uid
        }

        function openBatch(window) {
            panelRow(window, 4).clicked()
            tryVerify(() => !window.stackView.busy && window.stackView.depth === 2)
            return window.stackView.currentItem
        }

        // The firmware task goes on when the page is left: the window keeps
        // the page, asks before it closes, holds the outcome until the page
        // is opened again from the menu, and lets the page go once seen.
        function test_batchLeftWhileUpdating() {
            const uid = batchUnit("ttyUSB0", "HQ0001")
            const window = makeWindow()
            const page = openBatch(window)
            compare(page.title, "Batch program")
            tryVerify(() => findChild(page, "addChoice").visible, 6000)
            const pids = findChild(page, "pidsDialog")
            page.openPidSelector()
            tryCompare(pids, "opened", true)
            pids.selectedPid = 0xA06B
            pids.accept()
            tryCompare(page, "devicesCount", 1)
            const update = findChild(page, "updateButton")
            tryVerify(() => update.visible && page.deviceModel.get(0).task === BatchProgram.Task.None, 6000)
            mouseClick(update)
            tryVerify(() => TestTree.writes().some(w => w.uid === uid + "/Update/Start" && w.value === 1), 6000)
            TestTree.produce(uid + "/Update/Progress", 46)

            // Leaving says that the update goes on, and keeps the page.
            window.back()
            const warning = keepDialog(window)
            tryCompare(warning, "opened", true)
            verify(warning.text.indexOf("goes on when you leave this page") >= 0, warning.text)
            warning.accept()
            tryVerify(() => window.stackView.depth === 1 && !window.stackView.busy)
            compare(window.keptPage("PageBatchProgram.qml"), page)

            // Closing now asks, and says what it costs.
            window.close()
            const question = window.closeQuestionItem
            tryCompare(question, "opened", true)
            verify(question.text.indexOf("without firmware until they are updated again") >= 0, question.text)
            mouseClick(question.standardButton(Dialog.Cancel))
            tryCompare(question, "visible", false)

            // The outcome comes while the page is away: nothing pops up over
            // the device list, the page holds it.
            TestTree.produce(uid + "/Update/Available", 0)
            TestTree.produce(uid + "/Update/StartResult", 0)
            TestTree.produce(uid + "/Update/Progress", 0)
            tryVerify(() => page.outcomePending, 8000)
            verify(!findChild(page, "successDialog").visible)

            compare(openBatch(window), page, "the menu opens the same page")
            tryCompare(findChild(page, "successDialog"), "opened", true)
            compare(findChild(page, "successDialog").text, "All products have been updated to latest firmware version.")
            findChild(page, "successDialog").close()
            window.back()
            tryVerify(() => window.stackView.depth === 1 && !window.stackView.busy)
            compare(window.keptPage("PageBatchProgram.qml"), null, "seen, the page is let go")
            verify(openBatch(window) !== page)
            TestTree.clear()
        }

        // --- Onboarding --------------------------------------------------------------

        function isIn(item, popup) {
            for (let p = item; p; p = p.parent) {
                if (p === popup.contentItem.parent)
                    return true
            }
            return false
        }

        // The window's own popups as a keyboard user meets them: the tour
        // (beside the panel it opens), the release highlights, the panel and
        // the close question have the keys as they show, and Tab keeps them
        // there.
        function test_windowPopupsTakeTheKeys_data() {
            return [
                { tag: "tour", popup: "onboardingPopupItem", tour: true },
                { tag: "release highlights", popup: "featureHighlightsPopupItem", highlights: true },
                { tag: "panel", popup: "_drawerItem" },
                { tag: "close question", popup: "closeQuestionItem" },
            ]
        }

        function test_windowPopupsTakeTheKeys(data) {
            if (data.tour)
                setOnboardingSeen(false)
            const window = makeWindow()
            window.requestActivate()
            tryVerify(() => window.active)
            const popup = window[data.popup]
            if (data.highlights) {
                window.featureHighlightsLoaderItem.setSource(Qt.resolvedUrl("data/HighlightsTwoPages.qml"))
                window.featuresHLEvaluated = false
                window.evalFeaturesHighlights()
            } else if (!data.tour) {
                popup.open()
            }
            tryVerify(() => popup.opened)
            verify(isIn(window.activeFocusItem, popup), "the keys are outside on open: " + window.activeFocusItem)
            for (let i = 0; i < 8; ++i) {
                keyClick(Qt.Key_Tab)
                verify(isIn(window.activeFocusItem, popup), "Tab left it for " + window.activeFocusItem)
            }
        }

        function test_onboardingOncePerSet() {
            setOnboardingSeen(false)
            let window = makeWindow()
            const popup = window.onboardingPopupItem
            const loader = window.onboardingLoaderItem
            tryVerify(() => popup.opened && loader.item !== null)
            verify(loader.item.isGeneral)
            compare(loader.item.count, 4)
            tryVerify(() => window._drawerItem.opened, 2000, "the panel opens beside it")
            const panel = window.drawerPanelItem
            const next = findChild(loader.item, "onboardingNextButton")
            for (let page = 1; page < 4; ++page) {
                next.clicked()
                compare(panel.currentIndex, page, "each page highlights its row")
            }
            next.clicked()
            // The devices set follows the general one at once.
            tryVerify(() => loader.item !== null && !loader.item.isGeneral
                      && loader.item.setting === "onboardingDevicesSeen")
            verify(panel.onboardingSettings.onboardingGeneralSeen)
            tryVerify(() => popup.opened)
            findChild(loader.item, "onboardingSkipButton").clicked()
            tryVerify(() => !popup.visible)
            verify(panel.onboardingSettings.onboardingDevicesSeen)

            // A row's set shows the first time only (the log converter's
            // row: a row whose page is not built shows no set over it).
            panelRow(window, 2).clicked()
            tryVerify(() => popup.opened && loader.item !== null
                      && loader.item.setting === "onboardingOrlinLogConverterSeen")
            popup.close()
            tryVerify(() => !popup.visible)
            verify(panel.onboardingSettings.onboardingOrlinLogConverterSeen)
            panelRow(window, 0).clicked()
            panelRow(window, 2).clicked()
            wait(50)
            verify(!popup.visible, "seen sets stay away")
            window.destroy()
            wait(0)

            window = makeWindow()
            wait(100)
            verify(!window.onboardingPopupItem.visible, "the next start shows nothing")
            verify(!window._drawerItem.visible)
        }
    }
}
