import QtQuick
import QtTest
import qml

// Pictures of the bus system configuration wizard's slides in the light and
// the dark theme, for a person to look at; only when TC_SHOTS_DIR names a
// folder.
Item {
    id: top
    width: 480
    height: 760

    readonly property string bindPrefix: "com.duraraverodiz.inverter.kxbus.jd3_shots"
    readonly property real topFragmentNormalHeight: 0.67 * (wizard ? wizard.contentPane.width : 0)
    readonly property string topFragmentColor: "#B2C5E6"
    property var wizard: null
    function nextSlide() { wizard.nextSlide() }
    function close() { wizard.close() }

    QtObject {
        id: appWindow
        property bool installerKxBusPassEntered: false
    }

    Component {
        id: wizardComponent
        Wizard {
            SlideKxbusSystemConfigNew { leaveAction: leaveActionClose }
            SlideKxbusSystemConfigPassword { leaveAction: leaveActionBack }
            SlideKxbusSystemConfigConnections { leaveAction: leaveActionBack }
        }
    }

    TestCase {
        id: testCase
        name: "KxbusSystemShots"
        when: windowShown

        function initTestCase() {
            if (TestShotsDir === "")
                skip("TC_SHOTS_DIR is not set")
            VStyle.windowWidth = top.width
            VStyle.windowHeight = top.height
        }
        function cleanup() {
            TestTree.clear()
            VStyle.themeMode = 1
        }
        function save(name, theme) {
            wait(700)
            var target = top.Window.window ? top.Window.window.contentItem : top
            var done = false
            var ok = false
            target.grabToImage(function (result) {
                ok = result.saveToFile(TestShotsDir + "/kxbussystem-" + name + "-"
                                       + (theme === 1 ? "light" : "dark") + ".png")
                done = true
            })
            tryVerify(function () { return done })
            verify(ok)
        }

        function test_slides_data() {
            return [{ tag: "light", theme: 1 }, { tag: "dark", theme: 2 }]
        }
        function test_slides(data) {
            VStyle.themeMode = data.theme
            TestTree.addService(top.bindPrefix)
            top.wizard = createTemporaryObject(wizardComponent, top)
            top.wizard.open()
            save("1-start", data.theme)
            top.wizard.nextSlide()
            save("2-password", data.theme)
            TestTree.produce(top.bindPrefix + "/Devices/Fyr/Version", 1110100)
            save("2-password-outdated-panel", data.theme)
            top.wizard.nextSlide()
            save("3-cabling", data.theme)
        }
    }
}
