import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The firmware update page's result at the window's default size: a result
// longer than the room above the buttons scrolls, by wheel and by drag, to
// its last word, and CONTINUE stays below it and takes a click. With
// TC_SHOTS_DIR set the page is saved scrolled to the end in both themes.
TestCase {
    id: testCase
    name: "FirmwareResultScroll"
    width: 800
    height: 600
    when: windowShown

    readonly property Item host: parent
    readonly property string device: "com.test.fw.scroll"
    // A solar charger: its files are .dup, for the serial updater.
    readonly property int serialProduct: 0xA053
    readonly property int nameCount: 84

    Component {
        id: pageComponent
        PageFirmwareUpdate {
            width: testCase.width
            height: testCase.height
        }
    }

    // The window members the page reaches by name: the settings store the
    // device list shares, and Back.
    QtObject {
        id: appWindow
        property int backs: 0
        readonly property QtObject settings: QtObject {
            property bool pendingScan: false
            function sync() {}
        }
        function back() { ++backs }
    }

    function initTestCase() {
        Products.ProductsHelper = ProductsHelper
        VStyle.windowWidth = width
        VStyle.windowHeight = height
    }

    function cleanup() {
        TestTree.clear()
        VStyle.themeMode = 1
    }

    // A D95 that names every setting it could not write back.
    function showLongResult() {
        TestTree.addService(device)
        TestTree.produce(device + "/ProductId", serialProduct)
        TestTree.produce(device + "/Connected", true)
        TestTree.produce(device + "/FirmwareVersion", 0x0163FF)
        TestTree.produce(device + "/Update/ToVersion", 0x0164FF)
        TestTree.produce(device + "/Update/Progress", 0)
        TestTree.produce(device + "/Update/Start", 0)
        TestTree.produce(device + "/Update/Contents", "")
        TestTree.produce(device + "/FirmwareUpdate/Update", 0)
        var page = createTemporaryObject(pageComponent, host, { bindPrefix: device })
        var button = findChild(page, "updateButton")
        tryVerify(function () { return button.visible && button.enabled })
        mouseClick(button)
        TestTree.produce(device + "/Update/Progress", 95)
        tryVerify(function () { return page.isBusy })
        var names = []
        for (var i = 1; i <= nameCount; ++i)
            names.push("charge_profile_setting_" + i)
        TestTree.produce(device + "/Update/StartResultNotRestored", names.join(","))
        TestTree.produce(device + "/Update/StartResult", 0x805F)
        TestTree.produce(device + "/Update/Progress", 0)
        var note = findChild(page, "settingsNote")
        tryCompare(note, "opacity", 1)
        verify(note.text.endsWith("charge profile setting " + nameCount + "."), note.text)
        return page
    }

    function bottomIn(item, page) {
        return item.mapToItem(page, 0, item.height).y
    }

    // The end of the note in view, above CONTINUE, which takes the click.
    function checkEndShown(page) {
        var pane = findChild(page, "resultPane")
        var note = findChild(page, "settingsNote")
        var button = findChild(page, "continueButton")
        verify(pane.atYEnd)
        var paneBottom = bottomIn(pane, page)
        verify(bottomIn(note, page) <= paneBottom + 0.5,
               "note ends at " + bottomIn(note, page) + ", its view at " + paneBottom)
        verify(bottomIn(note, page) > pane.mapToItem(page, 0, 0).y)
        verify(button.visible)
        verify(paneBottom <= button.mapToItem(page, 0, 0).y,
               "the view ends at " + paneBottom + ", CONTINUE starts at " + button.mapToItem(page, 0, 0).y)
        var backs = appWindow.backs
        mouseClick(button)
        compare(appWindow.backs, backs + 1)
    }

    function test_scrolledToTheEnd_data() {
        return [{ tag: "wheel", wheel: true }, { tag: "drag", wheel: false }]
    }

    function test_scrolledToTheEnd(data) {
        var page = showLongResult()
        var pane = findChild(page, "resultPane")
        // The result does not fit: the last names are out of view at first.
        tryVerify(function () { return pane.contentHeight > pane.height + 50 },
                  3000, "content " + pane.contentHeight + " in " + pane.height)
        verify(pane.atYBeginning)
        var note = findChild(page, "settingsNote")
        verify(bottomIn(note, page) > bottomIn(pane, page))
        for (var step = 0; step < 60 && !pane.atYEnd; ++step) {
            if (data.wheel) {
                mouseWheel(pane, pane.width / 2, pane.height / 2, 0, -120)
            } else {
                mouseDrag(pane, pane.width / 2, pane.height - 10, 0, -(pane.height - 40))
                tryVerify(function () { return !pane.moving }, 5000)
            }
            wait(0)
        }
        tryVerify(function () { return !pane.moving && pane.atYEnd }, 5000,
                  "contentY " + pane.contentY + " of " + (pane.contentHeight - pane.height))
        checkEndShown(page)
    }

    function test_shots_data() {
        return [{ tag: "light", theme: 1 }, { tag: "dark", theme: 2 }]
    }

    function test_shots(data) {
        if (TestShotsDir === "")
            skip("TC_SHOTS_DIR is not set")
        VStyle.themeMode = data.theme
        var page = showLongResult()
        var pane = findChild(page, "resultPane")
        tryVerify(function () { return pane.contentHeight > pane.height })
        for (var step = 0; step < 60 && !pane.atYEnd; ++step)
            mouseWheel(pane, pane.width / 2, pane.height / 2, 0, -120)
        tryVerify(function () { return !pane.moving && pane.atYEnd }, 5000)
        wait(700)
        var target = host.Window.window ? host.Window.window.contentItem : host
        var done = false
        var ok = false
        target.grabToImage(function (result) {
            ok = result.saveToFile(TestShotsDir + "/update-result-scrolled-" + (data.theme === 1 ? "light" : "dark") + ".png")
            done = true
        })
        tryVerify(function () { return done })
        verify(ok)
    }
}
