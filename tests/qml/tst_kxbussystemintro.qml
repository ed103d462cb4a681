import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The start and cabling slides in a wizard: their texts, the rich-text
// cabling list, and "next".
Item {
    id: host
    width: 400
    height: 700

    property var wizard: null

    Component {
        id: wizardComponent
        Wizard {
            readonly property real topFragmentNormalHeight: 220
            readonly property string topFragmentColor: "#B2C5E6"
            SlideKxbusSystemConfigNew { objectName: "start" }
            SlideKxbusSystemConfigConnections { objectName: "cabling" }
            WizardSlide { objectName: "after" }
        }
    }

    TestCase {
        id: testCase
        name: "KxbusSystemIntro"
        when: windowShown

        function init() {
            VStyle.windowWidth = host.width
            VStyle.windowHeight = host.height
            host.wizard = createTemporaryObject(wizardComponent, host)
            host.wizard.open()
        }

        function test_slides_data() {
            return [
                { tag: "start", index: 0, title: "New ZI.Var system",
                  first: "More than one Inverter/Charger has been detected and the system configuration is required to make them work together.",
                  second: "This is expected when setting up a new installation. Press continue to start configuring the ZI.Var system.",
                  rich: false },
                { tag: "cabling", index: 1, title: "Prepare your system",
                  first: "<ul style='margin-left: -35px'><li style='margin-bottom: 8px'>Connect all units and the JD3 interface in daisy chain using RJ45 Cat5 cables.</li><li style='margin-bottom: 8px'>Switch on all the units.</li></ul>",
                  second: "Once the setup is completed, all assistants will be removed from the units.",
                  rich: true },
            ]
        }
        function test_slides(data) {
            for (var i = 0; i < data.index; ++i)
                host.wizard.nextSlide()
            var slide = host.wizard.currentSlide
            compare(slide.objectName, data.tag)
            // The page moves in with an animation: click once it stands.
            tryVerify(function () { return Math.abs(slide.mapToItem(slide.SwipeView.view, 0, 0).x) < 0.5 })
            // Its layouts place the button before the next frame, which a
            // loaded machine can hold back after the animation has ended.
            waitForRendering(slide)
            compare(slide.topFragment.height, 220)
            compare(String(slide.topFragment.color), "#b2c5e6")
            compare(findChild(slide, "infoTitle").text, data.title)
            compare(findChild(slide, "infoFirstText").text, data.first)
            compare(findChild(slide, "infoFirstText").textFormat === Text.RichText, data.rich)
            compare(findChild(slide, "infoSecondText").text, data.second)
            mouseClick(findChild(slide, "infoNext"))
            compare(host.wizard.currentIndex, data.index + 1)
        }
    }
}
