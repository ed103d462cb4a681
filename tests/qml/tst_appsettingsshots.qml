import QtQuick
import QtQuick.Controls
import QtTest
import qml

// Pictures of the application settings pages, the settings file list and a
// splash frame in both themes, saved when TC_SHOTS_DIR names a folder (run
// under xvfb-run to see the shadows).
TestCase {
    id: testCase
    name: "AppSettingsShots"
    width: 800
    height: 1000
    when: windowShown

    readonly property Item host: parent
    readonly property string folder: String(FileHandler.getSettingsLocation())

    QtObject {
        id: fakePins
        property var productsPin: ["1/2/26 10:00;HQ2201AB001", "1/3/26 11:00;HQ2201XY002"]
        property bool synchronising: false
        property string statusString: "Synchronised. Next sync in 42s"
        function pinText(serial) { return "00001234" }
        function syncQPN() {}
    }

    QtObject {
        id: fakeChecker
        property string newVersionAvailable: "v9.0.0"
        property bool isThereANewVersion: true
        property bool autoUpdateEnabled: true
    }

    Component {
        id: settingsComponent
        PageSettingsTamseloConnect {
            width: testCase.width
            height: testCase.height
            pinStore: fakePins
            selfUpdateChecker: fakeChecker
            appVersion: "v1.2.3"
        }
    }
    Component {
        id: passwordsComponent
        PageSettingsSavedProductPasswords {
            width: testCase.width
            height: testCase.height
            pinStore: fakePins
        }
    }
    Component {
        id: listComponent
        PageListSettingsFiles {
            width: testCase.width
            height: testCase.height
            title: "Load settings file"
        }
    }
    Component {
        id: splashComponent
        ProfileSplashScreen {}
    }

    function initTestCase() {
        if (TestShotsDir === "")
            skip("TC_SHOTS_DIR is not set")
        Products.ProductsHelper = ProductsHelper
        VStyle.windowWidth = width
        VStyle.windowHeight = height
        FileHandler.writeFile(JSON.stringify({ productid: "0xA389", appversion: "v6.51", structureversion: 1,
                                               data: {} }), folder + "/boat.vozo")
    }

    function cleanupTestCase() {
        FileHandler.removeFile(folder + "/boat.vozo")
        ProfileManager.setProfile(" ")
        VStyle.themeMode = 0
    }

    function save(item, name, theme) {
        wait(700)
        const target = host.Window.window ? host.Window.window.contentItem : host
        let done = false
        let ok = false
        target.grabToImage(function (result) {
            ok = result.saveToFile(TestShotsDir + "/" + name + "-" + (theme === 1 ? "light" : "dark") + ".png")
            done = true
        })
        tryVerify(function () { return done })
        verify(ok)
    }

    function test_shots_data() {
        return [{ tag: "light", theme: 1 }, { tag: "dark", theme: 2 }]
    }

    // The settings page in German, whose texts run longest of the finished
    // languages: rows and buttons must not clip.
    function test_germanShots_data() {
        return test_shots_data()
    }

    function test_germanShots(data) {
        // A skip in initTestCase does not stop the data rows.
        if (TestShotsDir === "")
            skip("TC_SHOTS_DIR is not set")
        VStyle.themeMode = data.theme
        ProfileManager.setProfile(" ")
        Translations.selectLanguage("de")
        const page = createTemporaryObject(settingsComponent, host)
        save(page, "appsettings-de", data.theme)
        page.destroy()
        // English has a file, so it replaces the stored German: "auto" would
        // leave German stored for the next run whenever the system language
        // has no file.
        Translations.selectLanguage("en")
    }

    function test_shots(data) {
        // A skip in initTestCase does not stop the data rows.
        if (TestShotsDir === "")
            skip("TC_SHOTS_DIR is not set")
        VStyle.themeMode = data.theme
        ProfileManager.setProfile(" ")
        let page = createTemporaryObject(settingsComponent, host)
        save(page, "appsettings", data.theme)
        // The language names are written in their own scripts: the Japanese,
        // Korean and Chinese ones come from the system's CJK fallback face.
        const languages = findChild(page, "languageRow").dialog
        languages.open()
        save(page, "appsettings-languages", data.theme)
        languages.close()
        page.destroy()
        ProfileManager.setProfile("b62e07d9a41c58f3e29d0b7a6c1f4835")
        page = createTemporaryObject(settingsComponent, host)
        save(page, "appsettings-profile", data.theme)
        page.tamseloLinksDialog.open()
        save(page, "appsettings-links", data.theme)
        page.tamseloLinksDialog.close()
        page.destroy()
        ProfileManager.setProfile(" ")
        page = createTemporaryObject(passwordsComponent, host)
        save(page, "savedpasswords", data.theme)
        page.openPin("HQ2201AB001")
        save(page, "savedpasswords-reveal", data.theme)
        page.dialogViewPin.close()
        page.destroy()
        page = createTemporaryObject(listComponent, host)
        save(page, "settingsfilelist", data.theme)
        page.destroy()
        ProfileManager.setProfile("b62e07d9a41c58f3e29d0b7a6c1f4835")
        page = createTemporaryObject(splashComponent, host, { fakeSplashScreenTime: 1500 })
        page.running = true
        wait(1500)
        save(page, "splash", data.theme)
        page.destroy()
    }
}
