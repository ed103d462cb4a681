import QtQuick
import QtQuick.Controls
import QtTest
import qml
import "FocusMarks.js" as FocusMarks

// The application settings page: its header card over the real profile
// manager, the maker's links as the browser receives them, and its groups
// over stand-ins for the portal, the PIN store, the update checker, the
// trends and the window's settings that record what the page asks of them.
TestCase {
    id: testCase
    name: "AppSettingsPage"
    width: 800
    height: 900
    when: windowShown

    readonly property Item host: parent
    readonly property string repairsId: "d7e2094b-58c3-4a16-8f2d-6c19b7a0e541"
    readonly property string sivranoId: "b62e07d9a41c58f3e29d0b7a6c1f4835"

    QtObject {
        id: fakeChecker
        property string newVersionAvailable: ""
        property bool isThereANewVersion: false
        property bool autoUpdateEnabled: true
        property var downloads: []
        function downloadWindowsInstaller(version) {
            downloads = downloads.concat([version])
        }
    }

    QtObject {
        id: fakePortal
        property bool isSignedIntoQpn: false
        property string qpnUsername: ""
        property int qpnEnvironment: 0
        property string qpnWebHost: "https://portal.tamselo.example"
        property string acceptanceUser: "tester"
        property var calls: []
        function qpnSignIn() { calls = calls.concat(["signIn"]) }
        function qpnSignUp() { calls = calls.concat(["signUp"]) }
        function qpnSignOut() {
            calls = calls.concat(["signOut"])
            isSignedIntoQpn = false
        }
        function setAcceptanceCredentials(user, password) {
            calls = calls.concat(["credentials " + user + " [" + password + "]"])
        }
        onQpnEnvironmentChanged: calls = calls.concat(["environment " + qpnEnvironment])
    }

    QtObject {
        id: fakePins
        property var productsPin: []
    }

    // Records the unit the store held when the trends were told.
    QtObject {
        id: fakeTrends
        property int temperatureUnit: 0
        property int storedWhenTold: -1
        onTemperatureUnitChanged: storedWhenTold = TemperatureUnitConverter.getTemperatureUnit()
    }

    QtObject {
        id: fakeWindowSettings
        property int themeMode: 0
        property bool keepScreenOn: false
    }

    QtObject {
        id: fakeLog
        property int built: 0
        function getCompressedLog() {
            ++built
            return "report " + built
        }
        function readCompressedLog(url) { return "plain text of " + url }
    }

    QtObject {
        id: fakePlatform
        property bool isDebugBuild: false
        property bool keepScreenOn: false
        property var shared: []
        function shareFile(path) { shared = shared.concat([path]) }
        function backgroundNotificationsEnabled() { return false }
    }

    Component {
        id: pageComponent
        PageSettingsTamseloConnect {
            width: testCase.width
            height: testCase.height
            selfUpdateChecker: fakeChecker
            portal: fakePortal
            pinStore: fakePins
            trends: fakeTrends
            appSettings: fakeWindowSettings
            appVersion: "v1.2.3"
        }
    }

    function initTestCase() {
        VStyle.windowWidth = width
        VStyle.windowHeight = height
    }

    function cleanup() {
        ProfileManager.setProfile(" ")
        VStyle.themeMode = 0
        VStyle.windowWidth = width
        TestOpenedUrls.clear()
        fakeChecker.newVersionAvailable = ""
        fakeChecker.isThereANewVersion = false
        fakeChecker.downloads = []
        fakePortal.isSignedIntoQpn = false
        fakePortal.calls = []
        fakePins.productsPin = []
        fakePlatform.isDebugBuild = false
        fakePlatform.shared = []
        TemperatureUnitConverter.setTemperatureUnit(0)
        Translations.selectLanguage("auto")
    }

    function makePage(properties) {
        const page = createTemporaryObject(pageComponent, host, properties || {})
        verify(page)
        return page
    }

    function shown(page, name) {
        const item = findChild(page, name)
        verify(item, name)
        return item.visible
    }

    // Names (and addresses) of a links dialog's entries, top to bottom.
    function entries(dialog, field) {
        const column = findChild(dialog.contentItem, "linksColumn")
        const out = []
        for (let i = 0; i < column.children.length; ++i) {
            const child = column.children[i]
            if (child.objectName === "linkLabels")
                out.push(child[field])
        }
        return out
    }

    function icons(row) {
        const out = []
        for (let i = 0; i < row.children.length; ++i) {
            const child = row.children[i]
            if (child.objectName === "socialMediaIcon" && child.visible)
                out.push({ name: child.iconName, source: String(child.source) })
        }
        return out
    }

    // --- Header card ---------------------------------------------------------

    function test_profileRows_data() {
        return [
            { tag: "no profile", id: " ", profile: false, logo: false, leave: false },
            { tag: "profile that can be left", id: repairsId, profile: true, logo: true, leave: true,
              networks: false },
            { tag: "profile that cannot be left", id: sivranoId, profile: true, logo: true, leave: false,
              networks: true }
        ]
    }

    function test_profileRows(data) {
        ProfileManager.setProfile(data.id)
        const page = makePage()
        compare(shown(page, "profileRow"), data.profile)
        compare(shown(page, "profileDivider"), data.profile)
        compare(shown(page, "profileNetworksRow"), data.networks === true)
        verify(shown(page, "applicationRow"))
        verify(shown(page, "makerNetworksRow"))
        if (data.profile) {
            compare(findChild(page, "profileLogo").visible, data.logo)
            compare(findChild(page, "leaveProfileButton").visible, data.leave)
            compare(findChild(page, "profileName").text, ProfileManager.activeProfile.name)
        }
    }

    function test_leaveProfileHidesItsRowsAtOnce() {
        ProfileManager.setProfile(repairsId)
        const page = makePage()
        verify(shown(page, "profileRow"))
        mouseClick(findChild(page, "leaveProfileButton"))
        verify(!VStyle.validProfile)
        verify(!shown(page, "profileRow"))
        verify(!shown(page, "profileDivider"))
        verify(!shown(page, "profileNetworksRow"))
    }

    // A profile's networks come in name order; blank addresses take no place.
    function test_profileNetworks() {
        ProfileManager.setProfile(sivranoId)
        const page = makePage()
        const row = findChild(page, "profileNetworksRow")
        compare(icons(row).map(i => i.name), ["business.black.svg", "community.black.svg",
                                              "microblog.black.svg", "photos.black.svg",
                                              "videos.black.svg"])
        // No picture for these names: each keeps its slot and its link.
        let first = null
        for (let i = 0; i < row.children.length && !first; ++i) {
            if (row.children[i].iconName === "business.black.svg")
                first = row.children[i]
        }
        compare(first.status, Image.Null)
        mouseClick(first)
        compare(TestOpenedUrls.urls, [ProfileManager.activeProfile.socialMedia["business"]])
        compare(entries(page.profileCustomLinksDialog, "name"), ["Main page"])
        // The partner's name titles the dialog as plain text.
        compare(page.profileCustomLinksDialog.header.text, ProfileManager.activeProfile.name)
        compare(page.profileCustomLinksDialog.header.textFormat, Text.PlainText)
        compare(entries(page.profileCustomLinksDialog, "url")[0], ProfileManager.activeProfile.url)
    }

    function test_makerLinksInWrittenOrder() {
        const page = makePage()
        compare(entries(page.tamseloLinksDialog, "name"),
                ["Main page", "Contact", "Support", "Tamselo Professional", "Changelog",
                 "TamseloConnect Manual"])
        const urls = entries(page.tamseloLinksDialog, "url")
        compare(urls[0], page.tamseloMainPage)
        for (let i = 0; i < urls.length; ++i)
            verify(/^https:\/\/[a-z.-]+\.example(\/|$)/.test(urls[i]), urls[i])
        const makerIcons = icons(findChild(page, "makerNetworksRow"))
        compare(makerIcons.map(i => i.name),
                ["instagram.black.svg", "youtube.black.svg", "x-twitter.black.svg",
                 "facebook.black.svg", "linkedin.black.svg"])
        compare(makerIcons[0].source, "qrc:/theme/social_media/instagram.black.svg")
    }

    function test_linksOpenInBrowser() {
        const page = makePage()
        const row = findChild(page, "makerNetworksRow")
        mouseClick(findChild(row, "globe"))
        tryVerify(function () { return page.tamseloLinksDialog.opened })
        const column = findChild(page.tamseloLinksDialog.contentItem, "linksColumn")
        let contact = null
        for (let i = 0; i < column.children.length; ++i) {
            if (column.children[i].name === "Contact")
                contact = column.children[i]
        }
        mouseClick(contact)
        compare(TestOpenedUrls.urls, [page.tamseloCustomUrls["Contact"]])
        page.tamseloLinksDialog.close()
        tryVerify(function () { return !page.tamseloLinksDialog.visible })
        mouseClick(findChild(page, "manualLink"))
        compare(TestOpenedUrls.urls[1], page.tamseloCustomUrls["TamseloConnect Manual"])
    }

    // Whether the keys are on `item` or on something in it.
    function holdsKeys(item) {
        for (let it = testCase.Window.window.activeFocusItem; it; it = it.parent) {
            if (it === item)
                return true
        }
        return false
    }

    // Tab from the page's top until `reached` holds, each stop drawn.
    function tabUntil(reached, what) {
        for (let i = 0; i < 40 && !reached(); ++i) {
            keyClick(Qt.Key_Tab)
            const item = testCase.Window.window.activeFocusItem
            verify(item && FocusMarks.frames(item), "the focus on " + item + " is not drawn")
        }
        verify(reached(), what + " is not reached by Tab")
    }

    // By the keys alone: Tab reaches the manual's link, each network and the
    // globe, and Return or Space opens them; in the globe's dialog Tab
    // reaches its links as well.
    function test_headerLinksByKeys() {
        const page = makePage()
        page.forceActiveFocus()
        const manual = findChild(page, "manualLink")
        tabUntil(() => holdsKeys(manual), "the manual's link")
        keyClick(Qt.Key_Return)
        compare(TestOpenedUrls.urls, [page.tamseloCustomUrls["TamseloConnect Manual"]])
        const row = findChild(page, "makerNetworksRow")
        const links = []
        for (let i = 0; i < row.children.length; ++i) {
            if (row.children[i].objectName === "socialMediaIcon" && row.children[i].visible)
                links.push(row.children[i])
        }
        verify(links.length > 1)
        const globe = findChild(row, "globe")
        tabUntil(() => holdsKeys(globe), "the globe")
        for (let k = 0; k < links.length; ++k) {
            const link = links[k]
            tabUntil(() => holdsKeys(link), "network " + k)
            keyClick(k % 2 ? Qt.Key_Space : Qt.Key_Return)
            compare(TestOpenedUrls.urls[k + 1], link.url)
        }
        TestOpenedUrls.clear()
        tabUntil(() => holdsKeys(globe), "the globe, again")
        keyClick(Qt.Key_Space)
        tryVerify(() => page.tamseloLinksDialog.opened)
        tabUntil(() => {
            const item = testCase.Window.window.activeFocusItem
            return item && item.parent && item.parent.name === "Contact"
        }, "the dialog's Contact link")
        keyClick(Qt.Key_Return)
        compare(TestOpenedUrls.urls, [page.tamseloCustomUrls["Contact"]])
        const ok = page.tamseloLinksDialog.standardButton(Dialog.Ok)
        tabUntil(() => ok.activeFocus, "the dialog's OK")
        keyClick(Qt.Key_Return)
        tryVerify(() => !page.tamseloLinksDialog.visible)
    }

    // Profile data comes from outside: only web addresses are opened.
    function test_onlyWebAddressesOpen_data() {
        return [
            { tag: "https", url: "https://www.tamselo.example/a", opened: true },
            { tag: "http upper case", url: "HTTP://www.tamselo.example", opened: true },
            { tag: "blank", url: "  ", opened: false },
            { tag: "file", url: "file:///etc/passwd", opened: false },
            { tag: "script", url: "javascript:alert(1)", opened: false }
        ]
    }

    function test_onlyWebAddressesOpen(data) {
        compare(Utils.openWebAddress(data.url), data.opened)
        compare(TestOpenedUrls.urls.length, data.opened ? 1 : 0)
    }

    function test_iconsFollowTheTheme() {
        const page = makePage()
        const row = findChild(page, "makerNetworksRow")
        VStyle.themeMode = 1
        compare(String(findChild(row, "globe").source), "qrc:/theme/social_media/internet.black-box.svg")
        VStyle.themeMode = 2
        compare(String(findChild(row, "globe").source), "qrc:/theme/social_media/internet.white.svg")
        compare(icons(row)[0].source, "qrc:/theme/social_media/instagram.white.svg")
        for (let i = 0; i < row.children.length; ++i) {
            const child = row.children[i]
            if (child instanceof Image)
                compare(child.status, Image.Ready, String(child.source))
        }
    }

    function test_linksDialogWidth_data() {
        return [
            { tag: "large layout", windowWidth: 1000, width: 360 },
            { tag: "small layout", windowWidth: 600, width: 320 },
            { tag: "narrow window", windowWidth: 300, width: 320 }
        ]
    }

    function test_linksDialogWidth(data) {
        VStyle.windowWidth = data.windowWidth
        const page = makePage()
        compare(page.tamseloLinksDialog.width, data.width)
    }

    function test_updateBadgeAndOffer() {
        const page = makePage()
        compare(findChild(page, "versionLabel").text, "v1.2.3")
        verify(!shown(page, "versionBadge"))
        verify(!shown(page, "updateRow"))
        fakeChecker.newVersionAvailable = "v9.0.0"
        verify(shown(page, "versionBadge"))
        verify(!shown(page, "updateRow"))
        fakeChecker.isThereANewVersion = true
        verify(shown(page, "updateRow"))
        mouseClick(findChild(page, "updateButton"))
        compare(fakeChecker.downloads, ["v9.0.0"])
    }

    // --- Groups ----------------------------------------------------------------

    function test_debugRows_data() {
        return [{ tag: "release", debug: false }, { tag: "debug", debug: true }]
    }

    function test_debugRows(data) {
        fakePlatform.isDebugBuild = data.debug
        const page = makePage({ platform: fakePlatform })
        compare(shown(page, "readLogRow"), data.debug)
        compare(shown(page, "environmentRow"), data.debug)
        verify(shown(page, "serviceReportRow"))
    }

    function test_accountRowsFollowTheSignIn() {
        const page = makePage()
        verify(!shown(page, "accountRow"))
        verify(shown(page, "signInRow"))
        verify(shown(page, "createAccountRow"))
        mouseClick(findChild(page, "signInButton"))
        mouseClick(findChild(page, "createAccountButton"))
        compare(fakePortal.calls, ["signIn", "signUp"])
        fakePortal.qpnUsername = "ann@example.com"
        fakePortal.isSignedIntoQpn = true
        verify(shown(page, "accountRow"))
        compare(findChild(page, "accountRow").description, "ann@example.com")
        verify(!shown(page, "signInRow"))
        verify(!shown(page, "createAccountRow"))
    }

    function test_signOutNeedsConfirmation() {
        fakePortal.isSignedIntoQpn = true
        const page = makePage()
        mouseClick(findChild(page, "signOutButton"))
        tryVerify(function () { return page.dialogConfirmSignOut.opened })
        page.dialogConfirmSignOut.reject()
        tryVerify(function () { return !page.dialogConfirmSignOut.visible })
        compare(fakePortal.calls, [])
        verify(fakePortal.isSignedIntoQpn)
        mouseClick(findChild(page, "signOutButton"))
        tryVerify(function () { return page.dialogConfirmSignOut.opened })
        page.dialogConfirmSignOut.accept()
        compare(fakePortal.calls, ["signOut"])
        verify(shown(page, "signInRow"))
    }

    function test_acceptanceEnvironment_data() {
        return [
            { tag: "cancelled", accept: false, calls: [] },
            { tag: "empty password", accept: true, password: "",
              calls: ["credentials tester []", "environment 3"] },
            { tag: "new password", accept: true, password: "s3cret",
              calls: ["credentials tester [s3cret]", "environment 3"] }
        ]
    }

    function test_acceptanceEnvironment(data) {
        fakePlatform.isDebugBuild = true
        const page = makePage({ platform: fakePlatform })
        const row = findChild(page, "environmentRow")
        row.currentIndex = 3
        row.onAcceptedAction()
        const dialog = page.acceptanceCredentialsDialog
        tryVerify(function () { return dialog.opened })
        compare(findChild(dialog.contentItem, "acceptanceUserField").text, "tester")
        compare(findChild(dialog.contentItem, "acceptancePasswordField").text, "")
        findChild(dialog.contentItem, "acceptancePasswordField").text = data.password || ""
        if (data.accept)
            dialog.accept()
        else
            dialog.reject()
        compare(fakePortal.calls, data.calls)
        fakePortal.qpnEnvironment = 0
    }

    function test_passwordsRowFollowsTheStore() {
        const page = makePage()
        verify(!shown(page, "savedPasswordsRow"))
        fakePins.productsPin = ["1/1/26 10:00;HQ2201ABCDE"]
        verify(shown(page, "savedPasswordsRow"))
    }

    function languageCodes(row) {
        const codes = []
        for (let i = 0; i < row.values.count; ++i)
            codes.push(row.values.get(i).value)
        return codes
    }

    // Every language the program carries is offered, in the list's order;
    // pt, ro, sv and fi apply through "auto" only.
    function test_languageChoice() {
        const page = makePage()
        const row = findChild(page, "languageRow")
        const codes = languageCodes(row)
        compare(codes.join(" "), "auto cs da de en es fr it ja ko nl pl ru tr uk vi zh")
        row.currentIndex = codes.indexOf("de")
        row.onAcceptedAction()
        compare(Translations.selectedLanguage, "de")
        compare(row.buttonText, "Deutsch")
        // The title follows at once; maker link names never do.
        compare(page.title, "Einstellungen")
        compare(row.name, "Sprache")
        compare(entries(page.tamseloLinksDialog, "name")[1], "Contact")
        Translations.selectLanguage("auto")
    }

    // Built in another language and switched to Japanese through the
    // language row, the open page shows its option texts in Japanese at once:
    // on the rows' buttons and in the option dialogs opened afterwards, their
    // OK and Cancel buttons included. In German, Czech and Portuguese Qt gives
    // Cancel and Abort one text, in Korean Ignore and Discard.
    function test_optionTextsFollowALanguageSwitch_data() {
        return ["ru", "de", "cs", "pt", "ko"].map(function (language) {
            return { tag: language + " to ja", language: language }
        })
    }

    function test_optionTextsFollowALanguageSwitch(data) {
        const context = "PageSettingsTamseloConnect"
        Translations.selectLanguage(data.language)
        const page = makePage()
        const themeRow = findChild(page, "themeRow")
        compare(themeRow.buttonText, qsTranslate(context, "Auto"))
        const oldCancel = freshButtonText(Dialog.Cancel)
        verify(oldCancel !== "Cancel", "no Qt texts in " + data.language)
        const temperatureRow = findChild(page, "temperatureRow")
        const oldName = temperatureRow.name
        verify(oldName !== "Display temperature unit", "the page is not built in " + data.language)

        const languageRow = findChild(page, "languageRow")
        const japanese = languageCodes(languageRow).indexOf("ja")
        choose(languageRow, japanese)
        compare(Translations.selectedLanguage, "ja")

        const options = {
            temperatureRow: ["Celsius (°C)", "Fahrenheit (°F)"],
            themeRow: ["Auto", "Light", "Dark"]
        }
        verify(temperatureRow.name !== oldName, temperatureRow.name)
        for (const name in options) {
            const row = findChild(page, name)
            const shown = findChild(row, "valueButton").contentItem.text
            compare(shown, qsTranslate(context, options[name][0]), name)
            mouseClick(findChild(row, "valueButton"))
            tryVerify(function () { return row.dialog.opened })
            for (let i = 0; i < options[name].length; ++i) {
                const text = findChild(row.dialog.contentItem, "radioButton" + i).text
                compare(text, qsTranslate(context, options[name][i]), name + " " + i)
            }
            // The dialog's own buttons were made with the page, in the old language.
            for (const button of [Dialog.Ok, Dialog.Cancel]) {
                const text = row.dialog.standardButton(button).text
                compare(text, freshButtonText(button), name)
            }
            verify(row.dialog.standardButton(Dialog.Cancel).text !== oldCancel, name)
            row.dialog.reject()
            tryVerify(function () { return !row.dialog.visible })
        }
        Translations.selectLanguage("auto")
    }

    // The text a button box made now gives a standard button.
    function freshButtonText(button) {
        const box = createTemporaryQmlObject("import QtQuick.Controls; DialogButtonBox {}", testCase)
        box.standardButtons = button
        return box.standardButton(button).text
    }

    // Opens the row's dialog with its button and accepts the option at index.
    function choose(row, index) {
        mouseClick(findChild(row, "valueButton"))
        tryVerify(function () { return row.dialog.opened })
        // Its layouts place the options before the next frame, which a
        // loaded machine can hold back.
        waitForRendering(row.dialog.contentItem)
        const radio = findChild(row.dialog.contentItem, "radioButton" + index)
        verify(radio, "no option " + index)
        // Scrolled as a user scrolls to it.
        const list = findChild(row.dialog.contentItem, "listView")
        list.contentY = Math.max(0, Math.min(radio.parent.y, list.contentHeight - list.height))
        mouseClick(radio)
        mouseClick(row.dialog.standardButton(Dialog.Ok))
        tryVerify(function () { return !row.dialog.visible })
    }

    // Each language offered is named in its own language, as a user who
    // does not read the one shown looks for it.
    function test_languageNamesInTheirOwnLanguage() {
        const row = findChild(makePage(), "languageRow")
        for (let i = 0; i < row.values.count; ++i) {
            const entry = row.values.get(i)
            if (entry.value === "auto")
                continue
            // Qt names some with their region or script ("American English",
            // "español de España", "简体中文").
            const name = entry.text.toLowerCase()
            const nativeName = Qt.locale(entry.value).nativeLanguageName.toLowerCase()
            verify(nativeName.includes(name),
                   entry.value + " is offered as \"" + entry.text + "\", not as \"" + nativeName + "\"")
        }
    }

    // A language whose file is missing is not offered.
    function test_languageWithoutFileHidden() {
        const files = {
            fileExists: function (url) {
                return String(url).indexOf("_cs.qm") === -1 && FileHandler.fileExists(url)
            }
        }
        const codes = languageCodes(findChild(makePage({ fileHandler: files }), "languageRow"))
        verify(codes.indexOf("cs") === -1, codes)
        verify(codes.indexOf("da") !== -1, codes)
    }

    function test_temperatureUnitReachesTheStoreFirst() {
        const page = makePage()
        const row = findChild(page, "temperatureRow")
        row.currentIndex = 1
        row.onAcceptedAction()
        compare(TemperatureUnitConverter.getTemperatureUnit(), 1)
        compare(fakeTrends.temperatureUnit, 1)
        compare(fakeTrends.storedWhenTold, 1)
    }

    function test_themeAppliesAndIsStored() {
        const page = makePage()
        const row = findChild(page, "themeRow")
        row.currentIndex = 2
        row.onAcceptedAction()
        compare(fakeWindowSettings.themeMode, 2)
        compare(VStyle.themeMode, 2)
        verify(VStyle.isDark())
        compare(row.buttonText, "Dark")
    }

    // The report is built when a file is chosen: a cancelled dialog builds none.
    function test_createOpensTheSaveDialog() {
        const page = makePage({ platform: fakePlatform, logHandler: fakeLog })
        mouseClick(findChild(page, "createReportButton"))
        tryVerify(function () { return TestFileDialog.shown() }, 3000, "the save dialog opens")
        compare(TestFileDialog.acceptText(), "Save")
        verify(TestFileDialog.pressEscape())
        tryVerify(function () { return !TestFileDialog.shown() }, 3000, "the dialog closes")
        compare(fakeLog.built, 0)
    }

    // CREATE into a folder where no file can be made (the kernel's folder of
    // file system types refuses even root): the real writer fails,
    // and the page says so with the system's reason instead of nothing.
    function test_reportNotWrittenIsTold() {
        const page = makePage({ platform: fakePlatform, logHandler: fakeLog })
        mouseClick(findChild(page, "createReportButton"))
        tryVerify(function () { return TestFileDialog.shown() }, 3000, "the save dialog opens")
        verify(TestFileDialog.type("/sys/fs/TamseloConnect_report.log"))
        verify(TestFileDialog.pressReturn())
        tryVerify(function () { return !TestFileDialog.shown() }, 3000, "the dialog closes")
        compare(fakeLog.built, 1)
        const told = findChild(page, "reportNotSavedDialog")
        tryVerify(function () { return told.opened }, 3000, "the failure is told")
        verify(told.text.indexOf("/sys/fs/TamseloConnect_report.log") !== -1, told.text)
        const reason = told.text.split(": ").pop()
        verify(reason.length > 2 && reason.indexOf("Unknown error") === -1, told.text)
        compare(TestFileDialog.filesIn("/sys/fs").indexOf("TamseloConnect_report.log"), -1)
    }
}
