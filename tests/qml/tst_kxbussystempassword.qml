import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The installer password slide inside a wizard: the password checked
// against the configured hash (any case, blanks refused), the flag of the
// run that skips the field, and a remote panel on outdated firmware, which
// only lets the wizard close.
Item {
    id: host
    width: 1280
    height: 800

    readonly property string bindPrefix: "com.duraraverodiz.inverter.kxbus.jd3_pass"
    property var wizard: null
    property var slide: wizard ? wizard.slide : null

    QtObject {
        id: appWindow
        property bool installerKxBusPassEntered: false
    }

    // Made in the window, as a page makes it: the wizard lives in the
    // window's overlay.
    Component {
        id: wizardComponent
        Wizard {
            // The wizard members the slide reads.
            readonly property string bindPrefix: host.bindPrefix
            readonly property real topFragmentNormalHeight: 200
            readonly property string topFragmentColor: "#B2C5E6"
            property alias slide: passwordSlide
            SlideKxbusSystemConfigPassword { id: passwordSlide }
            WizardSlide { objectName: "after" }
        }
    }

    // The password after a start slide, as for a new system.
    Component {
        id: afterStartComponent
        Wizard {
            id: afterStart
            readonly property string bindPrefix: host.bindPrefix
            readonly property real topFragmentNormalHeight: 200
            readonly property string topFragmentColor: "#B2C5E6"
            property alias slide: laterPasswordSlide
            WizardSlide {
                Button { objectName: "startNext"; text: "next"; onClicked: afterStart.nextSlide() }
            }
            SlideKxbusSystemConfigPassword { id: laterPasswordSlide }
        }
    }

    SignalSpy { id: closedSpy; target: host.wizard; signalName: "closed" }

    TestCase {
        id: testCase
        name: "KxbusSystemPassword"
        when: windowShown

        function init() {
            VStyle.windowWidth = host.width
            VStyle.windowHeight = host.height
            TestTree.addService(host.bindPrefix)
            appWindow.installerKxBusPassEntered = false
            host.wizard = createTemporaryObject(wizardComponent, host)
            verify(host.wizard)
            closedSpy.clear()
            host.wizard.open()
        }
        function cleanup() {
            slide.wrongPasswordDialog.close()
            host.wizard = null
            TestTree.clear()
            if (Translations.selectedLanguage !== "en")
                Translations.selectLanguage("en")
        }

        // The test runner configures the installer password "kvt".
        function test_entries_data() {
            return [
                { tag: "lower case", entry: "kvt", taken: true },
                { tag: "capitals", entry: "KVT", taken: true },
                { tag: "mixed case", entry: "kVt", taken: true },
                { tag: "leading blank", entry: " kvt", taken: false },
                { tag: "trailing blank", entry: "kvt ", taken: false },
                { tag: "empty", entry: "", taken: false },
                { tag: "wrong", entry: "abc", taken: false },
            ]
        }
        function test_entries(data) {
            compare(findChild(slide, "passwordTitle").text, "Experience required")
            compare(findChild(slide, "passwordField").visible, true)
            slide.password.text = data.entry
            slide.buttonPressed()
            compare(appWindow.installerKxBusPassEntered, data.taken)
            compare(host.wizard.currentIndex, data.taken ? 1 : 0)
            if (!data.taken) {
                tryCompare(slide.wrongPasswordDialog, "opened", true)
                compare(slide.wrongPasswordDialog.title, "Wrong password")
                compare(slide.wrongPasswordDialog.text, "The password you entered is incorrect.")
                // The entry stays for another try.
                compare(slide.password.text, data.entry)
            }
        }

        function typeText(text) {
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        // Keys as a user presses them: the field has them as soon as the
        // wizard shows, Enter (either key) goes on or tells a wrong password,
        // Enter closes that message, and the field has the keys again at
        // once, the wrong password selected: the keys typed straight after
        // are the new password.
        function test_keys_data() {
            return [
                { tag: "return, right", key: Qt.Key_Return, modifiers: Qt.NoModifier, typed: "kvt", taken: true },
                { tag: "keypad enter, right", key: Qt.Key_Enter, modifiers: Qt.KeypadModifier, typed: "kvt", taken: true },
                { tag: "return, wrong", key: Qt.Key_Return, modifiers: Qt.NoModifier, typed: "abc", taken: false },
                { tag: "keypad enter, wrong", key: Qt.Key_Enter, modifiers: Qt.KeypadModifier, typed: "abc", taken: false },
            ]
        }
        function test_keys(data) {
            tryVerify(() => slide.password.activeFocus)
            typeText(data.typed)
            compare(slide.password.text, data.typed)
            keyClick(data.key, data.modifiers)
            compare(appWindow.installerKxBusPassEntered, data.taken)
            compare(host.wizard.currentIndex, data.taken ? 1 : 0)
            if (data.taken)
                return
            tryCompare(slide.wrongPasswordDialog, "opened", true)
            keyClick(data.key, data.modifiers)
            verify(slide.wrongPasswordDialog.visible, "typed while the message closes")
            typeText("KVT")
            compare(slide.password.text, "KVT")
            tryCompare(slide.wrongPasswordDialog, "visible", false)
            compare(host.wizard.currentIndex, 0)
            verify(slide.password.activeFocus)
            compare(slide.password.text, "KVT")
            keyClick(data.key, data.modifiers)
            compare(host.wizard.currentIndex, 1)
        }

        // Tab to the start slide's button, Space, and the password typed at
        // once: the keys reach the field of the slide that comes in.
        function test_keysTypedAsTheSlideComesIn() {
            host.wizard.close()
            var w = createTemporaryObject(afterStartComponent, host)
            w.open()
            keyClick(Qt.Key_Tab)
            compare(w.Window.activeFocusItem.objectName, "startNext")
            keyClick(Qt.Key_Space)
            compare(w.currentIndex, 1)
            typeText("kvt")
            compare(w.slide.password.text, "kvt")
            keyClick(Qt.Key_Return)
            compare(appWindow.installerKxBusPassEntered, true)
        }

        // The field stands clear of the button in the languages whose texts
        // run longest, in the window sizes of a desktop: a click on the
        // field takes the keys typed at once after it, and only the button
        // goes on.
        function test_fieldClearOfButton_data() {
            const rows = []
            for (const language of ["en", "de", "fr"]) {
                for (const size of [[1280, 800], [800, 600]])
                    rows.push({ tag: language + " " + size[0] + "x" + size[1], language: language,
                                width: size[0], height: size[1] })
            }
            return rows
        }
        function test_fieldClearOfButton(data) {
            // The wizard is opened in the language, as the page opens it.
            host.wizard.close()
            Translations.selectLanguage(data.language)
            VStyle.windowWidth = data.width
            VStyle.windowHeight = data.height
            host.wizard = createTemporaryObject(wizardComponent, host)
            host.wizard.open()
            const field = slide.password
            const button = findChild(slide, "passwordButton")
            const pane = host.wizard.contentPane
            if (data.language !== "en")
                verify(button.text !== "next", "the texts are translated")
            tryVerify(() => pane.width === 350 && slide.height > 0)
            const fieldBox = field.mapToItem(pane, 0, 0, field.width, field.height)
            const buttonBox = button.mapToItem(pane, 0, 0, button.width, button.height)
            verify(fieldBox.y + fieldBox.height <= buttonBox.y,
                   "field " + JSON.stringify(fieldBox) + " above button " + JSON.stringify(buttonBox))
            verify(buttonBox.y + buttonBox.height <= pane.height, "button " + JSON.stringify(buttonBox))
            // The texts show above the field; what does not fit is scrolled
            // into view.
            const texts = findChild(slide, "passwordTexts")
            const textsBox = texts.mapToItem(pane, 0, 0, texts.width, texts.height)
            verify(textsBox.y + textsBox.height <= fieldBox.y, "texts " + JSON.stringify(textsBox) + " above field")
            verify(texts.height >= 60, "texts " + JSON.stringify(textsBox))
            mouseWheel(texts, texts.width / 2, texts.height / 2, 0, -2400)
            tryVerify(() => texts.atYEnd)

            mouseClick(field)
            typeText("kvt")
            compare(field.text, "kvt")
            compare(host.wizard.currentIndex, 0)
            verify(!slide.wrongPasswordDialog.visible)
            mouseClick(button)
            compare(host.wizard.currentIndex, 1)
        }

        // Escape leaves as the wizard's own button does, here by closing it.
        function test_escapeLeaves() {
            tryVerify(() => slide.password.activeFocus)
            typeText("kv")
            keyClick(Qt.Key_Escape)
            compare(closedSpy.count, 1)
            verify(!host.wizard.visible)
        }

        function test_flagAlreadySetSkipsTheField() {
            appWindow.installerKxBusPassEntered = true
            compare(findChild(slide, "passwordField").visible, false)
            compare(findChild(slide, "passwordWarning").visible, true)
            slide.buttonPressed()
            compare(host.wizard.currentIndex, 1)
        }

        function test_remotePanel_data() {
            return [
                { tag: "no panel", version: undefined, valid: true },
                { tag: "exactly the lowest", version: 1120120, valid: true },
                { tag: "outdated", version: 1120119, valid: false },
            ]
        }
        function test_remotePanel(data) {
            if (data.version !== undefined)
                TestTree.produce(host.bindPrefix + "/Devices/Fyr/Version", data.version)
            tryCompare(slide, "fyrVersionValid", data.valid)
            compare(findChild(slide, "passwordTitle").text,
                    data.valid ? "Experience required" : "Outdated FYR firmware")
            compare(findChild(slide, "panelHint").visible, !data.valid)
            compare(findChild(slide, "passwordField").visible, data.valid)
            compare(findChild(slide, "passwordButton").text, data.valid ? "next" : "close")
            if (data.valid)
                return
            // Even a known installer cannot go on: the button only closes.
            appWindow.installerKxBusPassEntered = true
            slide.buttonPressed()
            compare(closedSpy.count, 1)
            compare(host.wizard.currentIndex, 0)
        }
    }
}
