import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The charging station's light ring and debug pages over a device service
// of the test tree: the scene list's writes (colour, mode, the elements it
// does not show), the trial command, the self-test rows and the resets
// that need a Yes.
Item {
    id: top
    width: 800
    height: 700

    TestCase {
        id: testCase
        name: "EvcsLightRingDebug"
        when: windowShown

        EvcsTestStation {
            id: station
            testCase: testCase
        }

        readonly property var scenes: [[0, 0, 1000, 50, [0, 0, 0], 1], [7, 43, 2000, 25, [0, 255, 0], 1],
            [9, 99, 500, 100, [255, 0, 0], 0]]

        function init() {
            TestTree.clear()
            TestTree.clearWrites()
        }

        function cleanup() {
            station.close()
            if (Translations.selectedLanguage !== "en")
                Translations.selectLanguage("en")
        }

        function findTitle(item) {
            if (!item)
                return null
            if (item.titleTextItem !== undefined && item.visible && item.titleTextItem.text !== "")
                return item.titleTextItem
            for (var i = 0; i < item.children.length; ++i) {
                var found = findTitle(item.children[i])
                if (found)
                    return found
            }
            return null
        }

        // The page's title whole in German, in the narrowest window.
        function test_titleInGerman() {
            Translations.selectLanguage("de")
            var page = openLightRing()
            station.window.width = VStyle.appMinimumWidth
            var title = null
            tryVerify(() => (title = findTitle(station.window.contentItem)) !== null, 5000, "the page's title")
            compare(title.text, "Leuchtring-Einstellungen")
            tryVerify(() => title.width > 0 && title.width <= VStyle.appMinimumWidth)
            verify(!title.truncated, "the title ends at " + title.width + " of " + title.implicitWidth)
        }

        function openLightRing() {
            var page = station.open("PageSettingsEVCSlightring", { "/EVCS/LightRing/Scenes": scenes,
                                                                   "/EVCS/LightRing/BrightnessLimit": 80 })
            tryVerify(() => page.lrscenes.length === 3)
            return page
        }

        function test_sceneGroups() {
            var page = openLightRing()
            compare(findChild(page, "scene1").headerText, "Charging Auto:")
            compare(findChild(page, "scene2").headerText, "Error:")
            tryCompare(findChild(page, "brightnessLimitRow"), "visible", true)
            // A mode the list lacks selects nothing.
            compare(findChild(findChild(page, "scene2"), "modeRow").currentIndex, -1)
            compare(findChild(findChild(page, "scene1"), "modeRow").buttonText, "Sweep")
        }

        function test_colourAndMode() {
            var page = openLightRing()
            var dialog = findChild(page, "colorDialog")
            findChild(findChild(page, "scene0"), "colorButton").clicked()
            tryCompare(dialog, "opened", true)
            dialog.currentColor = Qt.rgba(1, 128 / 255, 0, 1)
            dialog.accept()
            var w = station.writes()
            compare(w.length, 1)
            compare(w[0][0], "/EVCS/LightRing/Scenes")
            compare(w[0][1][0], [0, 0, 1000, 50, [255, 128, 0], 1])
            // The rest of the list, the element the page does not show
            // included, goes back as read.
            compare(w[0][1][2], scenes[2])

            TestTree.clearWrites()
            var mode = findChild(findChild(page, "scene2"), "modeRow")
            mode.currentIndex = 55
            mode.onAcceptedAction()
            compare(station.writes()[0][1][2][1], 55)
        }

        function test_tryScene() {
            var page = openLightRing()
            findChild(findChild(page, "scene1"), "tryButton").clicked()
            compare(station.writes(), [["/EVCS/LightRing/Try", [1, 43, 2000, 25, [0, 255, 0]]]])
        }

        function test_debugTestsAndRestore() {
            var page = station.open("PageDebugEVCS", { "/EVCS/Debug/TestStatus": 0x05, "/EVCS/Debug/ResetTests": 0,
                                                       "/Settings/RestoreDefaults": 0 })
            var expected = ["Failed", "OK", "Failed", "OK", "OK"]
            for (var bit = 0; bit < 5; ++bit)
                tryCompare(findChild(findChild(page, "testRow" + bit), "valueLabel"), "text", expected[bit])

            var restore = findChild(page, "restoreDialog")
            findChild(page, "restoreButton").clicked()
            tryCompare(restore, "opened", true)
            restore.reject()
            compare(station.writes(), [])
            findChild(page, "restoreButton").clicked()
            tryCompare(restore, "opened", true)
            restore.accept()
            compare(station.writes(), [["/Settings/RestoreDefaults", 1]])

            TestTree.clearWrites()
            var reset = findChild(page, "resetTestsDialog")
            findChild(page, "resetTestsButton").clicked()
            tryCompare(reset, "opened", true)
            reset.reject()
            compare(station.writes(), [])
            findChild(page, "resetTestsButton").clicked()
            tryCompare(reset, "opened", true)
            reset.accept()
            compare(station.writes(), [["/EVCS/Debug/ResetTests", 1]])
        }
    }
}
