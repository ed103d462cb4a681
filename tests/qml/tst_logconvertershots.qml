import QtQuick
import QtQuick.Controls
import QtTest
import Qt.labs.settings
import qml

// Pictures of the gateway log conversion page opened from the desktop left
// panel of the program's window, over the real converter: idle with both
// paths, converting, and with its result, in the light and the dark theme,
// for a person to look at; only when TC_SHOTS_DIR names a folder.
Item {
    id: root
    width: 1100
    height: 720

    Settings {
        id: store
    }

    TestCase {
        name: "LogConverterShots"
        when: windowShown

        function initTestCase() {
            if (TestShotsDir === "")
                skip("TC_SHOTS_DIR is not set")
            const values = { lastSeenHighlightsVersion: "9.9", keepScreenOn: false,
                             onboardingGeneralSeen: true, onboardingDevicesSeen: true,
                             onboardingDemoSeen: true, onboardingSettingsFilesSeen: true,
                             onboardingOrlinLogConverterSeen: true }
            for (const key in values)
                store.setValue(key, values[key])
            store.sync()
        }

        function save(window, name, theme) {
            // The whole window as it renders, the popup layer over the pages.
            const path = TestShotsDir + "/logconverter-" + name + "-"
                + (theme === 1 ? "light" : "dark") + ".png"
            grabImage(window.contentItem).save(path)
            verify(TestGatewayLog.exists(path), path)
        }

        function openPage(theme) {
            store.setValue("themeMode", theme)
            store.sync()
            const component = Qt.createComponent("qrc:/qml/Main.qml")
            compare(component.status, Component.Ready, component.errorString())
            const window = createTemporaryObject(component, null,
                                                 { width: root.width, height: root.height })
            verify(window)
            tryVerify(() => window.stackView.depth === 1 && !window.stackView.busy)
            tryVerify(() => window.shellReady && window.drawerPanelItem !== null)
            VStyle.themeMode = theme
            const list = findChild(window.drawerPanelItem, "leftPanelList")
            tryVerify(() => list.itemAtIndex(2) !== null)
            compare(list.itemAtIndex(2).rowTitle, "Orlin log converter")
            list.itemAtIndex(2).clicked()
            tryVerify(() => !window.stackView.busy
                      && window.stackView.currentItem.objectName === "praviklogconverter")
            return window
        }

        function test_shots_data() {
            return [{ tag: "light", theme: 1 }, { tag: "dark", theme: 2 }]
        }

        function test_shots(data) {
            // A skip in initTestCase does not stop the data rows.
            if (TestShotsDir === "")
                skip("TC_SHOTS_DIR is not set")
            const window = openPage(data.theme)
            const page = window.stackView.currentItem
            const name = data.tag
            page.inputField.text = TestGatewayLog.makeLog("shots-" + name + ".db", 30000)
            page.outputField.text = TestGatewayLog.path("shots-" + name + ".xlsx")
            wait(50)
            save(window, "idle", data.theme)

            mouseClick(page.startButton)
            tryVerify(() => page.progressDialog.opened && page.progressBar.value > 0.2, 30000)
            save(window, "converting", data.theme)
            page.progressDialog.reject()
            tryVerify(() => !page.progressDialog.visible)
            tryVerify(() => page.startButton.enabled, 20000)

            page.inputField.text = TestGatewayLog.makeLog("shots-small-" + name + ".db", 200)
            page.outputField.text = TestGatewayLog.path("shots-small-" + name + ".xlsx")
            mouseClick(page.startButton)
            tryVerify(() => page.resultDialog.opened, 20000)
            wait(50)
            save(window, "result", data.theme)
            page.resultDialog.accept()
            tryVerify(() => !page.resultDialog.visible)
        }
    }
}
