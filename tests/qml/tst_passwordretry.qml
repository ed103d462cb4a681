import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The password dialogs that ask again after a wrong entry, as a user meets
// them: the wrong entry confirmed with the OK button or with Enter, then the
// right one typed into the dialog that came back and confirmed with Enter.
// The red line must read on the dialog in either theme.
TestCase {
    id: testCase
    name: "PasswordRetry"
    width: 800
    height: 600
    when: windowShown

    readonly property Item host: parent
    // The placing page's names, as a device page provides them.
    property var items: null
    property var stackView: null

    Component {
        id: stackComponent
        VStackView { width: testCase.width; height: testCase.height }
    }

    Component {
        id: settingsPage
        SettingsPage {
            minimumFwVersionReader: QtObject {
                function settingsAllowed(pid, version) { return true }
            }
        }
    }

    Component {
        id: busDialog
        DialogKxbusInstallerPassword {}
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    function init() {
        VStyle.windowWidth = width
        VStyle.windowHeight = height
    }

    function cleanup() {
        VStyle.themeMode = 0
    }

    function typeText(text) {
        for (let i = 0; i < text.length; ++i)
            keyClick(text[i])
    }

    // WCAG 2 contrast ratio of two opaque colours.
    function contrast(a, b) {
        const luminance = function (c) {
            const lin = function (v) { return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4) }
            return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b)
        }
        const la = luminance(a)
        const lb = luminance(b)
        return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05)
    }

    // Opens the placer's dialog; returns it with a check of the right
    // password's effect.
    function openSettingsDialog() {
        const stack = createTemporaryObject(stackComponent, host)
        stackView = stack
        const page = stack.push(settingsPage, { requirePassword: true })
        tryCompare(stack, "busy", false)
        mouseClick(findChild(page, "enableSettingsButton"))
        const dialog = findChild(page, "passwordDialog")
        verify(dialog)
        return { dialog: dialog, accepted: function () { return !page.requirePassword } }
    }

    function openBusDialog() {
        const dialog = createTemporaryObject(busDialog, host)
        const spy = createTemporaryObject(spyComponent, host, { target: dialog, signalName: "passwordAccepted" })
        dialog.open()
        return { dialog: dialog, accepted: function () { return spy.count === 1 } }
    }

    function test_wrongThenRight_data() {
        return [
            { tag: "settings page, OK clicked, light", open: openSettingsDialog, click: true, dark: false },
            { tag: "settings page, Enter, dark", open: openSettingsDialog, click: false, dark: true },
            { tag: "bus troubleshooting, OK clicked, dark", open: openBusDialog, click: true, dark: true },
            { tag: "bus troubleshooting, Enter, light", open: openBusDialog, click: false, dark: false },
        ]
    }

    function test_wrongThenRight(data) {
        VStyle.themeMode = data.dark ? 2 : 1
        const placed = data.open()
        const dialog = placed.dialog
        // Typed at once after the click, in the opening transition.
        verify(!dialog.opened)
        typeText("ab")
        compare(dialog.text, "ab")
        tryCompare(dialog, "opened", true)
        if (data.click)
            mouseClick(dialog.standardButton(Dialog.Ok))
        else
            keyClick(Qt.Key_Return)
        // The placer asks again at once; the next keys are the dialog's.
        verify(dialog.visible)
        verify(!placed.accepted())

        const wrong = findChild(dialog, "wrongPasswordLabel")
        compare(wrong.opacity, 1)
        // Read now: the settings page drops its dialog once the password is right.
        const ratio = contrast(wrong.color, dialog.background.color)
        const shown = "the red line on " + dialog.background.color + " has " + ratio.toFixed(2) + ":1"
        // The wrong entry is kept, selected, so that typing replaces it.
        typeText("kvt")
        compare(dialog.text, "kvt")
        tryCompare(dialog, "opened", true)
        compare(dialog.text, "kvt")
        keyClick(Qt.Key_Return)
        tryVerify(placed.accepted, 5000, "the right password typed again is accepted")
        verify(ratio >= 4.5, shown)
    }
}
