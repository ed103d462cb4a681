import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The settings-lock dialog factory: each dialog as its creator gets it, the
// password rule of the password dialog, and what its links and buttons emit.
Item {
    id: root
    width: 800
    height: 800

    // Stands in for the device page's data-item object and its controller.
    property QtObject items: QtObject {
        property QtObject lockSettingsController: QtObject {
            property string deviceID: "HQ2203XYZ12"
        }
    }

    LockSettingsDialogs {
        id: factory
    }

    VStackView {
        id: stack
        anchors.fill: parent
        initialItem: Item {}
    }

    TestCase {
        name: "SettingsLockDialogs"
        when: windowShown

        function init() {
            VStyle.windowWidth = root.width
            VStyle.windowHeight = root.height
        }

        function cleanup() {
            while (stack.depth > 1)
                stack.pop(StackView.Immediate)
            tryCompare(stack, "busy", false)
        }

        function show(component, properties) {
            const dialog = component.createObject(root, properties || {})
            verify(dialog)
            dialog.open()
            tryCompare(dialog, "opened", true)
            return dialog
        }

        function child(dialog, name) {
            const item = findChild(dialog.contentItem, name)
            verify(item, name)
            return item
        }

        function allText(dialog) {
            // The message and every label of the content, as one text.
            let texts = [dialog.title, dialog.text]
            const walk = function (item) {
                if (item.text !== undefined && item.visible)
                    texts.push(String(item.text))
                for (let i = 0; i < item.children.length; ++i)
                    walk(item.children[i])
            }
            walk(dialog.contentItem)
            return texts.join("\n")
        }

        function typeText(text) {
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        function closeAndWaitGone(dialog) {
            let gone = false
            dialog.Component.destruction.connect(function () { gone = true })
            dialog.close()
            tryVerify(function () { return gone }, 5000, "the dialog destroys itself once closed")
        }

        function test_texts_data() {
            return [
                {tag: "information", component: "lockingSettingsInfoComponent", properties: {},
                 buttons: Dialog.Ok | Dialog.Cancel, okText: "Continue", okEnabled: false,
                 texts: ["Settings lock", "to prevent accidental or unwanted changes",
                         "<strong>NOTE:</strong>", "I understand the implications of locking the settings",
                         "/tc-settings-lock", "Learn more \u2192</a>"]},
                {tag: "unlocked here", component: "settingsUnlockedInfoComponent", properties: {},
                 buttons: Dialog.Ok, okText: "OK", okEnabled: true,
                 texts: ["Settings lock: Unlocked", "known by this device, therefore all settings",
                         "Firmware updates and non-critical settings do not require"]},
                {tag: "password", component: "pinMessageDialogComponent", properties: {stackv: stack},
                 buttons: Dialog.Ok | Dialog.Cancel, okText: "OK", okEnabled: false,
                 texts: ["Enter password to edit product settings", "Password", "Show Password",
                         "Password lost", "Learn more \u2192"]},
                {tag: "locked row", component: "settingLockedComponent", properties: {stackv: stack},
                 buttons: Dialog.Ok, okText: "OK", okEnabled: true,
                 texts: ["Product settings locked", "cannot edit the critical settings", "Learn more \u2192"],
                 absent: ["now editable", "incorrect"], icon: "warning"},
                {tag: "now editable", component: "settingLockedComponent",
                 properties: {stackv: stack, settingsUnlocked: true},
                 buttons: Dialog.Ok, okText: "OK", okEnabled: true,
                 texts: ["Product settings are now editable"], absent: ["Learn more", "incorrect"],
                 icon: "check_circle"},
                {tag: "incorrect", component: "settingLockedComponent",
                 properties: {stackv: stack, settingsUnlockedError: true},
                 buttons: Dialog.Ok, okText: "OK", okEnabled: true,
                 texts: ["The password is incorrect"], absent: ["Learn more", "editable"], icon: "warning"},
                {tag: "editable wins over incorrect", component: "settingLockedComponent",
                 properties: {stackv: stack, settingsUnlocked: true, settingsUnlockedError: true},
                 buttons: Dialog.Ok, okText: "OK", okEnabled: true,
                 texts: ["Product settings are now editable"], absent: ["incorrect", "Learn more"],
                 icon: "check_circle"},
                {tag: "changed elsewhere", component: "settingLockedChangedOrRemovedComponent",
                 properties: {stackv: stack, settingsChanged: true, date: "2023/11/14 22:13:20"},
                 buttons: Dialog.Ok, okText: "OK", okEnabled: true,
                 texts: ["Product password change detected", "changed from a device other than this one",
                         "was changed on:", "2023/11/14 22:13:20", "Forget saved password for this product"],
                 absent: ["removed"]},
                {tag: "removed elsewhere", component: "settingLockedChangedOrRemovedComponent",
                 properties: {stackv: stack, settingsRemoved: true, date: "2024/01/02 03:04:05"},
                 buttons: Dialog.Ok, okText: "OK", okEnabled: true,
                 texts: ["Product password was removed", "deleted from a device other than this one",
                         "was removed on:", "2024/01/02 03:04:05"], absent: ["change detected"]},
                {tag: "changed wins over removed", component: "settingLockedChangedOrRemovedComponent",
                 properties: {stackv: stack, settingsChanged: true, settingsRemoved: true, date: "d"},
                 buttons: Dialog.Ok, okText: "OK", okEnabled: true,
                 texts: ["Product password change detected"], absent: ["was removed"]},
                {tag: "neither flag", component: "settingLockedChangedOrRemovedComponent",
                 properties: {stackv: stack, date: "d"},
                 buttons: Dialog.Ok, okText: "OK", okEnabled: true,
                 texts: ["Forget saved password for this product"],
                 absent: ["change detected", "was removed", "no longer valid"]},
            ]
        }

        function test_texts(data) {
            const dialog = show(factory[data.component], data.properties)
            compare(dialog.standardButtons, data.buttons)
            const ok = dialog.standardButton(Dialog.Ok)
            compare(ok.text, data.okText)
            compare(ok.enabled, data.okEnabled)
            const text = allText(dialog)
            for (const expected of data.texts)
                verify(text.indexOf(expected) !== -1, "missing: " + expected)
            for (const unexpected of (data.absent || []))
                verify(text.indexOf(unexpected) === -1, "unexpected: " + unexpected)
            if (data.icon)
                compare(child(dialog, "icon").name, data.icon)
            // Only the dialogs whose creator reads nothing back go by themselves.
            if (data.properties.stackv)
                closeAndWaitGone(dialog)
            else
                dialog.destroy()
        }

        // A date from outside is shown as text, never taken for markup.
        function test_dateIsNotMarkup() {
            const dialog = show(factory.settingLockedChangedOrRemovedComponent,
                                {stackv: stack, settingsChanged: true, date: "<b>x</b>"})
            verify(child(dialog, "message").text.indexOf("&lt;b&gt;x&lt;/b&gt;") !== -1)
            closeAndWaitGone(dialog)
        }

        function test_understoodEnablesContinue() {
            const dialog = show(factory.lockingSettingsInfoComponent)
            const ok = dialog.standardButton(Dialog.Ok)
            const box = child(dialog, "understoodBox")
            for (const checked of [true, false, true]) {
                mouseClick(box)
                compare(box.checked, checked)
                compare(ok.enabled, checked)
            }
            const accepted = createTemporaryObject(spyComponent, root, {target: dialog, signalName: "accepted"})
            mouseClick(ok)
            compare(accepted.count, 1)
        }

        // By keys: Tab to the tick, Space ticks it, Return answers with it
        // ticked (Return does not untick it).
        function test_understoodKeys() {
            const dialog = factory.lockingSettingsInfoComponent.createObject(root)
            verify(dialog)
            const accepted = createTemporaryObject(spyComponent, root, {target: dialog, signalName: "accepted"})
            dialog.open()
            const box = child(dialog, "understoodBox")
            for (let tabs = 0; tabs < 12 && !box.activeFocus; ++tabs)
                keyClick(Qt.Key_Tab)
            verify(box.activeFocus, "Tab reaches the tick")
            keyClick(Qt.Key_Space)
            verify(box.checked)
            keyClick(Qt.Key_Return)
            verify(box.checked)
            compare(accepted.count, 1)
            tryCompare(dialog, "visible", false)
            dialog.destroy()
        }

        function test_passwordRule_data() {
            return [
                {tag: "empty", typed: "", text: "", acceptable: false},
                {tag: "seven digits", typed: "1234567", text: "1234567", acceptable: false},
                {tag: "eight digits", typed: "12345678", text: "12345678", acceptable: true},
                {tag: "a ninth digit is refused", typed: "123456789", text: "12345678", acceptable: true},
                {tag: "letters and blanks are refused", typed: "12a34 5-678", text: "12345678", acceptable: true},
                {tag: "all zeros", typed: "00000000", text: "00000000", acceptable: true},
            ]
        }

        function test_passwordRule(data) {
            const dialog = show(factory.pinMessageDialogComponent, {stackv: stack})
            const field = child(dialog, "passwordField")
            tryCompare(field, "activeFocus", true)
            typeText(data.typed)
            compare(field.text, data.text)
            compare(field.acceptableInput, data.acceptable)
            compare(dialog.standardButton(Dialog.Ok).enabled, data.acceptable)
            compare(Qt.colorEqual(field.color, VStyle.errorTextColor), !data.acceptable)
            closeAndWaitGone(dialog)
        }

        function test_showPassword() {
            const dialog = show(factory.pinMessageDialogComponent, {stackv: stack})
            const field = child(dialog, "passwordField")
            const box = child(dialog, "showPasswordBox")
            compare(field.echoMode, TextInput.Password)
            mouseClick(box)
            compare(field.echoMode, TextInput.Normal)
            mouseClick(box)
            compare(field.echoMode, TextInput.Password)
            closeAndWaitGone(dialog)
        }

        function test_passwordAnswers_data() {
            return [
                {tag: "unlock", typed: "00012345", action: "ok", checked: [12345], lost: 0, learn: 0},
                {tag: "cancel", typed: "00012345", action: "cancel", checked: [], lost: 0, learn: 0},
                {tag: "return unlocks", typed: "00012345", action: "key", key: Qt.Key_Return,
                 modifiers: Qt.NoModifier, checked: [12345], lost: 0, learn: 0},
                {tag: "keypad enter unlocks", typed: "00012345", action: "key", key: Qt.Key_Enter,
                 modifiers: Qt.KeypadModifier, checked: [12345], lost: 0, learn: 0},
                {tag: "escape cancels", typed: "00012345", action: "key", key: Qt.Key_Escape,
                 modifiers: Qt.NoModifier, checked: [], lost: 0, learn: 0},
                {tag: "password lost", typed: "12345678", action: "passwordLostLink", checked: [], lost: 1, learn: 0},
                {tag: "learn more", typed: "12345678", action: "learnMoreLink", checked: [], lost: 0, learn: 1},
            ]
        }

        function test_passwordAnswers(data) {
            const dialog = show(factory.pinMessageDialogComponent, {stackv: stack})
            const field = child(dialog, "passwordField")
            let checked = []
            let lost = 0
            let learn = 0
            let textWhenClosed = null
            dialog.checkPassword.connect(function (pin) { checked.push(pin) })
            dialog.passwordLostClicked.connect(function () { ++lost })
            dialog.learnMoreClicked.connect(function () { ++learn })
            dialog.closed.connect(function () { textWhenClosed = field.text })
            let gone = false
            dialog.Component.destruction.connect(function () { gone = true })

            tryCompare(field, "activeFocus", true)
            typeText(data.typed)
            if (data.action === "ok")
                mouseClick(dialog.standardButton(Dialog.Ok))
            else if (data.action === "cancel")
                mouseClick(dialog.standardButton(Dialog.Cancel))
            else if (data.action === "key")
                keyClick(data.key, data.modifiers)
            else
                child(dialog, data.action).linkActivated("#")

            tryVerify(function () { return gone }, 5000, "the dialog destroys itself once closed")
            compare(checked, data.checked)
            compare(lost, data.lost)
            compare(learn, data.learn)
            compare(textWhenClosed, "", "the typed password is cleared when the dialog closes")
        }

        // An accept that bypasses the disabled button still sends nothing short.
        function test_acceptWithoutEightDigits() {
            const dialog = show(factory.pinMessageDialogComponent, {stackv: stack})
            let checked = 0
            dialog.checkPassword.connect(function () { ++checked })
            tryCompare(child(dialog, "passwordField"), "activeFocus", true)
            typeText("1234567")
            // Enter gets no further than the disabled OK button.
            keyClick(Qt.Key_Return)
            verify(dialog.visible)
            dialog.accept()
            compare(checked, 0)
        }

        function test_learnMorePushesExplanation_data() {
            return [
                {tag: "device id of the open device", properties: {}, sn: "HQ2203XYZ12"},
                {tag: "device id set on the factory", properties: {deviceID: "HQ1 2&x"}, sn: "HQ1%202%26x"},
            ]
        }

        function test_learnMorePushesExplanation(data) {
            const dialogs = createTemporaryObject(dialogsComponent, root, data.properties)
            const dialog = show(dialogs.settingLockedComponent, {stackv: stack})
            let gone = false
            dialog.Component.destruction.connect(function () { gone = true })
            child(dialog, "learnMoreLink").linkActivated("#")
            tryVerify(function () { return gone })
            compare(stack.depth, 2)
            const page = stack.currentItem
            compare(page.title, "Product settings locked")
            compare(page.textButton, "")
            compare(page.showIcon, false)
            compare(page.stackView, stack)
            verify(page.text.indexOf("The product settings of this product are locked") !== -1)
            verify(page.text.indexOf("Contact your dealer \u2192") !== -1)
            verify(page.text.indexOf("https://" + Utils.webHost + "/technical-support?sn=" + data.sn + "\"") !== -1,
                   page.text)
        }

        function test_forgetTick_data() {
            return [
                {tag: "kept", tick: false},
                {tag: "forgotten", tick: true},
            ]
        }

        function test_forgetTick(data) {
            const dialog = show(factory.settingLockedChangedOrRemovedComponent,
                                {stackv: stack, settingsChanged: true, date: "d"})
            let removePinOnAccept = null
            dialog.accepted.connect(function () { removePinOnAccept = dialog.removePin })
            compare(dialog.removePin, false)
            if (data.tick)
                mouseClick(child(dialog, "forgetBox"))
            mouseClick(dialog.standardButton(Dialog.Ok))
            tryVerify(function () { return removePinOnAccept !== null })
            compare(removePinOnAccept, data.tick)
        }

        // The shared page texts: the success page keeps a password's zeros and
        // shows outside text as text; the account paragraph follows sign-in.
        function test_lockSuccessText_data() {
            return [
                {tag: "signed in", pin: "00001234", signedIn: true,
                 has: ["Password: 00001234 ", "Settings password saved to QPN", "action:share", "Copy or Share"],
                 hasNot: ["Login to save password in QPN"]},
                {tag: "signed out", pin: "98765432", signedIn: false,
                 has: ["Password: 98765432 ", "Login to save password in QPN", "Product settings locked successfully."],
                 hasNot: ["saved to QPN"]},
                {tag: "markup", pin: "<i>", signedIn: false, has: ["&lt;i&gt;"], hasNot: ["<i>"]},
            ]
        }

        function test_lockSuccessText(data) {
            const text = factory.lockSuccessText(data.pin, data.signedIn)
            for (const expected of data.has)
                verify(text.indexOf(expected) !== -1, "missing: " + expected)
            for (const unexpected of data.hasNot)
                verify(text.indexOf(unexpected) === -1, "unexpected: " + unexpected)
        }

        // Without a system keychain a password lasts until the program
        // closes: where one is given, and on the pages that explain the lock,
        // the texts say so instead of promising that it is remembered.
        function test_passwordSavedOrNot_data() {
            return [
                {tag: "keychain", keychain: true, note: false,
                 has: ["no need to log-in again", "will remember the password by saving it"],
                 hasNot: ["only until it is closed", "the password is not saved"]},
                {tag: "no keychain", keychain: false, note: true,
                 has: ["TamseloConnect keeps the password only until it is closed.",
                       "without a system keychain on this device the password is not saved"],
                 hasNot: ["no need to log-in again", "will remember the password"]},
            ]
        }

        function test_passwordSavedOrNot(data) {
            const texts = createTemporaryObject(dialogsComponent, root,
                                                {pinStore: {keychainAvailable: data.keychain}})
            const dialog = show(texts.pinMessageDialogComponent, {stackv: stack})
            const note = child(dialog, "passwordNotSavedNote")
            compare(note.visible, data.note)
            compare(allText(dialog).indexOf("only until it is closed") !== -1, data.note)
            closeAndWaitGone(dialog)
            const pages = texts.lockSuccessText("12345678", false) + texts.whyLockText()
            for (const expected of data.has)
                verify(pages.indexOf(expected) !== -1, "missing: " + expected)
            for (const unexpected of data.hasNot)
                verify(pages.indexOf(unexpected) === -1, "unexpected: " + unexpected)
        }

        // The password on the success page is in the theme's text colour:
        // black was all but unreadable on the dark page.
        function test_lockSuccessPasswordColour_data() {
            return [{tag: "light", mode: 1}, {tag: "dark", mode: 2}]
        }

        function test_lockSuccessPasswordColour(data) {
            VStyle.themeMode = data.mode
            const text = factory.lockSuccessText("12345678", false)
            VStyle.themeMode = 0
            const style = /<a href="action:share" style="color: ([^;]*);/.exec(text)
            verify(style, "the password link has a colour")
            verify(Qt.colorEqual(style[1], data.mode === 2 ? VStyle.darkNormalTextColor
                                                           : VStyle.lightNormalTextColor), style[1])
        }

        function test_whyLockText() {
            const text = factory.whyLockText()
            for (const expected of ["Why lock the settings of a product?", "Settings locked, features open.",
                                    "Users and passwords", "Removing passwords", "don\u2019t know",
                                    "https://" + Utils.shortLinkHost + "/TamseloConnect-manual",
                                    "See the manual \u2192"])
                verify(text.indexOf(expected) !== -1, "missing: " + expected)
        }
    }

    Component {
        id: dialogsComponent
        LockSettingsDialogs {}
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }
}
