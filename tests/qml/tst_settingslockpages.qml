import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The settings-lock password page and PUK page as their opener drives them:
// what the user can type, what the pages emit, and that typed secrets go when
// a page leaves the stackView.
Item {
    id: root
    width: 800
    height: 800

    VStackView {
        id: stackView
        anchors.fill: parent
        initialItem: Item {}
    }

    Component {
        id: passwordPage
        PageLockSettingsPassword {}
    }

    Component {
        id: pukPage
        PageLockSettingsPuk {}
    }

    TestCase {
        name: "SettingsLockPages"
        when: windowShown

        function init() {
            VStyle.windowWidth = root.width
            VStyle.windowHeight = root.height
        }

        function cleanup() {
            while (stackView.depth > 1)
                stackView.pop(StackView.Immediate)
            tryCompare(stackView, "busy", false)
            root.width = 800
        }

        // The page is the test's, not the stack's, so it outlives a pop.
        function pushPage(component, properties) {
            const page = createTemporaryObject(component, root, properties || {})
            verify(page)
            stackView.push(page, {}, StackView.Immediate)
            tryCompare(page, "visible", true)
            return page
        }

        function child(page, name) {
            const item = findChild(page, name)
            verify(item, name)
            return item
        }

        function recorder(page, names) {
            let log = []
            for (const name of names)
                page[name].connect(function (arg) { log.push(arg === undefined ? name : name + ":" + arg) })
            return log
        }

        function typeInto(field, text) {
            field.forceActiveFocus()
            tryCompare(field, "activeFocus", true)
            for (let i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        function test_passwordPageOpens() {
            const page = pushPage(passwordPage)
            compare(page.title, "Lock product settings")
            compare(child(page, "infoHeading").text, "Why lock the settings of a product?")
            compare(child(page, "infoBody").text,
                    "Locking the settings of a product with a password will prevent other users from changing critical settings.Users without the password can still view the settings, update firmware and change the controls or alarms.")
            verify(child(page, "infoLink").text.indexOf("Learn more \u2192") !== -1)
            const field = child(page, "passwordField")
            compare(field.text, "")
            compare(field.placeholderText, "Password")
            compare(field.echoMode, TextInput.Normal)
            compare(child(page, "lockButton").text, "Lock Product Settings")
            compare(child(page, "lockButton").enabled, false)
        }

        // Where the password is chosen: a note when it will not outlast the run.
        function test_passwordPageNotSavedNote_data() {
            return [{tag: "keychain", keychain: true}, {tag: "no keychain", keychain: false}]
        }

        function test_passwordPageNotSavedNote(data) {
            const page = pushPage(passwordPage)
            page.lockTexts.pinStore = {keychainAvailable: data.keychain}
            const note = child(page, "passwordNotSavedNote")
            compare(note.visible, !data.keychain)
            compare(note.text, "No system keychain is available on this device: TamseloConnect keeps the password only until it is closed.")
        }

        function test_passwordRule_data() {
            return [
                {tag: "seven digits", typed: "1234567", text: "1234567", acceptable: false},
                {tag: "eight digits", typed: "12345678", text: "12345678", acceptable: true},
                {tag: "a ninth digit is refused", typed: "123456789", text: "12345678", acceptable: true},
                {tag: "non-digits are refused", typed: "1x2 3.4-5678", text: "12345678", acceptable: true},
                {tag: "all zeros", typed: "00000000", text: "00000000", acceptable: true},
            ]
        }

        function test_passwordRule(data) {
            const page = pushPage(passwordPage)
            const field = child(page, "passwordField")
            typeInto(field, data.typed)
            compare(field.text, data.text)
            compare(child(page, "lockButton").enabled, data.acceptable)
            compare(Qt.colorEqual(field.color, VStyle.errorTextColor), !data.acceptable)
            compare(field.placeholderText, "")
        }

        // Every draw is eight digits, replaces the field and enables the
        // button; draws below 10 000 000 keep their leading zeros (about one
        // in ten, so two hundred draws without one would be a fault).
        function test_generate() {
            const page = pushPage(passwordPage)
            const field = child(page, "passwordField")
            const area = child(page, "generateArea")
            typeInto(field, "123")
            let seen = {}
            let leadingZero = 0
            for (let i = 0; i < 200; ++i) {
                if (i === 0)
                    mouseClick(area)
                else
                    page.generatePassword()
                verify(/^[0-9]{8}$/.test(field.text), field.text)
                seen[field.text] = true
                if (field.text[0] === "0")
                    ++leadingZero
            }
            verify(leadingZero > 0)
            verify(Object.keys(seen).length > 190)
            verify(field.activeFocus)
            verify(child(page, "lockButton").enabled)
        }

        function test_confirmation_data() {
            return [
                {tag: "ok", typed: "00001234", button: Dialog.Ok, emitted: ["productTryLock:00001234"]},
                {tag: "cancel", typed: "00001234", button: Dialog.Cancel, emitted: []},
            ]
        }

        function test_confirmation(data) {
            const page = pushPage(passwordPage)
            const field = child(page, "passwordField")
            let pins = []
            page.productTryLock.connect(function (pin) { pins.push(typeof pin + ":" + pin) })
            const log = recorder(page, ["productTryLock", "learnMore"])
            typeInto(field, data.typed)
            mouseClick(child(page, "lockButton"))
            const dialog = findChild(page, "confirmDialog")
            tryCompare(dialog, "opened", true)
            verify(dialog.text.indexOf("<b>Are you sure you want to lock the product settings?</b>") !== -1)
            verify(dialog.text.indexOf("Users without the password will not be able to change critical product settings.") !== -1)
            mouseClick(dialog.standardButton(data.button))
            tryCompare(dialog, "visible", false)
            compare(log, data.emitted)
            if (data.emitted.length)
                compare(pins, ["string:" + data.typed])
            compare(stackView.currentItem, page, "the page leaves only when its opener replaces it")
            compare(field.text, data.typed)
        }

        function test_learnMore_data() {
            return [
                {tag: "link", name: "infoLink"},
                {tag: "icon", name: "infoIcon"},
            ]
        }

        function test_learnMore(data) {
            const page = pushPage(passwordPage)
            const log = recorder(page, ["learnMore", "productTryLock"])
            const item = child(page, data.name)
            if (data.name === "infoLink")
                item.linkActivated(" ")
            else
                mouseClick(item)
            compare(log, ["learnMore"])
        }

        function test_pukForms_data() {
            return [
                {tag: "password lost", askPuk: false, title: "Password lost",
                 heading: "Removing product password",
                 body: "There are two options to remove the password. See the manual to learn more.",
                 label: "Removing product password", link: true,
                 shown: ["cableButton", "pukButton"], hidden: ["pukRow", "showPukBox", "unlockButton"]},
                {tag: "PUK entry", askPuk: true, title: "PUK Code",
                 heading: "Where can you find the PUK code?",
                 body: "The PUK code is a 12-digit code assigned to Bluetooth products. The code may be printed on a sticker on the device.",
                 label: "Enter product PUK Code", link: false,
                 shown: ["pukRow", "showPukBox", "unlockButton"], hidden: ["cableButton", "pukButton"]},
            ]
        }

        // A body that wraps onto more lines pushes the link line down: it
        // never runs under it, at any width of the window.
        function test_infoBodyAboveLink_data() {
            return [{tag: "wide", width: 800}, {tag: "narrow", width: 360}]
        }

        function test_infoBodyAboveLink(data) {
            root.width = data.width
            const page = pushPage(passwordPage)
            const body = child(page, "infoBody")
            const link = child(page, "infoLink")
            tryVerify(() => link.y >= body.y + body.height, 5000,
                      "body " + body.y + "+" + body.height + ", link at " + link.y)
            verify(body.lineCount > 1)
            const pane = child(page, "infoPane")
            verify(link.mapToItem(pane, 0, link.height).y <= pane.height)
        }

        function test_pukForms(data) {
            const page = pushPage(pukPage, {askPuk: data.askPuk})
            compare(page.title, data.title)
            compare(page.closablePage, true)
            compare(child(page, "infoHeading").text, data.heading)
            compare(child(page, "infoBody").text, data.body)
            compare(child(page, "infoLink").visible, data.link)
            compare(child(page, "formLabel").text, data.label)
            compare(child(page, "formLabel").font.bold, false)
            for (const name of data.shown)
                verify(child(page, name).visible, name)
            for (const name of data.hidden)
                verify(!child(page, name).visible, name)
        }

        function test_pukRoutes_data() {
            return [
                {tag: "cable", name: "cableButton", emitted: ["kxCableInfo"]},
                {tag: "PUK", name: "pukButton", emitted: ["pushUnlockPuk"]},
                {tag: "manual", name: "infoLink", emitted: ["seeManual"]},
                {tag: "icon has no action", name: "infoIcon", emitted: []},
            ]
        }

        function test_pukRoutes(data) {
            const page = pushPage(pukPage)
            const log = recorder(page, ["seeManual", "kxCableInfo", "pushUnlockPuk", "tryUnlockPuk"])
            const item = child(page, data.name)
            if (data.name === "infoLink")
                item.linkActivated(" ")
            else
                mouseClick(item)
            compare(log, data.emitted)
        }

        function test_pukEntry_data() {
            return [
                {tag: "eleven", typed: "0123456789A", text: "0123456789A", acceptable: false},
                {tag: "twelve upper case", typed: "0123456789AB", text: "0123456789AB", acceptable: true},
                {tag: "twelve lower case", typed: "abcdef012345", text: "abcdef012345", acceptable: true},
                {tag: "mixed case", typed: "aBcDeF012345", text: "aBcDeF012345", acceptable: true},
                {tag: "a thirteenth is refused", typed: "0123456789ABC", text: "0123456789AB", acceptable: true},
                {tag: "letters after F and blanks are refused", typed: "G01 23456789ABz", text: "0123456789AB",
                 acceptable: true},
            ]
        }

        function test_pukEntry(data) {
            const page = pushPage(pukPage, {askPuk: true})
            const field = child(page, "pukField")
            const log = recorder(page, ["tryUnlockPuk"])
            typeInto(field, data.typed)
            compare(field.text, data.text)
            const unlock = child(page, "unlockButton")
            compare(unlock.enabled, data.acceptable)
            compare(Qt.colorEqual(field.color, data.acceptable ? VStyle.normalTextColor : VStyle.errorTextColor), true)
            if (data.acceptable) {
                mouseClick(unlock)
                compare(log, ["tryUnlockPuk:" + data.text])
            }
        }

        function test_pukMasking() {
            const page = pushPage(pukPage, {askPuk: true})
            const field = child(page, "pukField")
            const box = child(page, "showPukBox")
            compare(box.checked, false)
            compare(field.echoMode, TextInput.Password)
            mouseClick(box)
            compare(field.echoMode, TextInput.Normal)
            mouseClick(box)
            compare(field.echoMode, TextInput.Password)
        }

        function test_pukFieldFocusedWhenShown() {
            stackView.push(pukPage, {askPuk: true})
            const page = stackView.currentItem
            tryCompare(child(page, "pukField"), "activeFocus", true, 5000)
        }

        // Leaving a page by its header button sends nothing and keeps no secret.
        function test_secretsClearedOnLeaving_data() {
            return [
                {tag: "password", component: passwordPage, properties: {}, field: "passwordField",
                 typed: "12345678", signals: ["productTryLock", "learnMore"]},
                {tag: "PUK", component: pukPage, properties: {askPuk: true}, field: "pukField",
                 typed: "0123456789AB", signals: ["tryUnlockPuk", "seeManual"]},
            ]
        }

        function test_secretsClearedOnLeaving(data) {
            const page = pushPage(data.component, data.properties)
            const field = child(page, data.field)
            const log = recorder(page, data.signals)
            typeInto(field, data.typed)
            compare(field.text, data.typed)
            mouseClick(child(page, "backButton"))
            tryCompare(stackView, "depth", 1)
            tryCompare(stackView, "busy", false)
            compare(field.text, "")
            compare(log, [])
        }
    }
}
