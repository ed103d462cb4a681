import QtQuick
import QtTest
import qml

// Pictures of the demo library for a person to look at, light and dark; only
// when TC_SHOTS_DIR names a folder: the families, and a search's results
// under their family headings.
TestCase {
    id: testCase
    name: "DemoProductsShots"
    when: windowShown
    width: 480
    height: 760
    visible: true

    readonly property Item host: parent

    Component {
        id: pageComponent
        PageDemoProducts {
            width: testCase.width
            height: testCase.height
        }
    }

    function initTestCase() {
        Products.ProductsHelper = ProductsHelper
        if (TestShotsDir === "")
            skip("TC_SHOTS_DIR is not set")
        VStyle.windowWidth = width
        VStyle.windowHeight = height
    }

    function cleanup() {
        TestTree.clear()
        VStyle.themeMode = 1
    }

    function save(name, theme) {
        wait(500)
        var target = host.Window.window ? host.Window.window.contentItem : host
        var done = false
        var ok = false
        target.grabToImage(function (result) {
            ok = result.saveToFile(TestShotsDir + "/demo-" + name + "-" + (theme === 1 ? "light" : "dark") + ".png")
            done = true
        })
        tryVerify(function () { return done })
        verify(ok)
    }

    function test_library_data() {
        return [{ tag: "light", theme: 1 }, { tag: "dark", theme: 2 }]
    }

    function test_library(data) {
        // A skip in initTestCase does not stop the data rows.
        if (TestShotsDir === "")
            skip("TC_SHOTS_DIR is not set")
        VStyle.themeMode = data.theme
        var page = createTemporaryObject(pageComponent, host)
        tryVerify(function () { return page.indexReady }, 10000)
        save("1-families", data.theme)
        findChild(page, "searchToggle").clicked()
        findChild(page, "searchPane").text = "charger"
        tryVerify(function () { return findChild(page, "searchResultsModel").count > 0 }, 2000)
        save("2-searched", data.theme)
    }
}
