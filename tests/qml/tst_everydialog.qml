import QtQuick
import QtQuick.Controls
import QtTest
import qml

// Every dialog type of the module, found from its files (TestDialogKinds), is
// opened and answered with the keys alone, as a keyboard user answers it:
// keys typed at once after open(), Tab over what it shows, Return and Space
// on each button. A dialog added later is held to the same rules without a
// row of its own. Below them, the dialogs whose keys once wrote something
// other than what was typed, each on the road that lost the keys.
Item {
    id: root
    width: 800
    height: 800

    ListModel {
        id: choices
        ListElement { text: "Off"; value: 0 }
        ListElement { text: "On"; value: 1 }
    }

    // What a dialog needs from its placer to be built at all; the rest of
    // its properties keep their defaults.
    readonly property var placerProperties: ({
        "DialogDaysOfWeekSelection.qml": {model: ["Sunday", "Monday", "Tuesday"]},
        "DialogRadioButtons.qml": {model: choices},
        "EVCSWifiPasswordDialog.qml": {pendingEntry: ["Home", "wpa2", ""]},
        "TimerDialog.qml": {maximumTime: 600, isEnabled: true},
        "TimerDialogSeconds.qml": {maximumTime: 600, isEnabled: true},
        "SpinBoxDialog.qml": {realFrom: 0, realTo: 300, realValue: 10},
        "SpinBoxSwitchDialog.qml": {realFrom: 6, realTo: 32, realValue: 10, isEnabled: true},
        "DialogRangeSliderAlarm.qml": {from: 0, to: 100},
        "DialogInputTextSwitch.qml": {width: 250},
    })
    // What a field takes where a line of text or a number in range is not
    // enough, one text per field in the order Return walks them.
    readonly property var typed: ({
        // Digits only; OK once "Understood" is ticked (Space, two Tabs on).
        "DialogPINLockACK.qml": [{text: "1234", keys: [Qt.Key_Tab, Qt.Key_Tab, Qt.Key_Space]}],
        "VColorDialog.qml": ["#12ab34"],
    })

    function fileName(url) {
        return url.substring(url.lastIndexOf("/") + 1)
    }

    // The item the popup's header, content and buttons are laid in.
    function popupItem(dialog) {
        return dialog.contentItem.parent
    }

    function isInside(item, dialog) {
        const top = popupItem(dialog)
        for (let p = item; p; p = p.parent) {
            if (p === top)
                return true
        }
        return false
    }

    // Shown: visible and not faded out up to the dialog's box (which fades
    // in itself as it opens), and lying inside it.
    function isShown(item, dialog) {
        const box = popupItem(dialog)
        for (let p = item; p && p !== box; p = p.parent) {
            if (!p.visible || p.opacity <= 0)
                return false
        }
        if (!box.visible)
            return false
        const centre = item.mapToItem(box, item.width / 2, item.height / 2)
        return centre.x >= 0 && centre.y >= 0 && centre.x <= box.width && centre.y <= box.height
    }

    function isButton(item) {
        return item && item.checkable !== undefined && typeof item.toggle === "function"
    }

    function isEntry(item) {
        return item && typeof item.selectAll === "function" && item.readOnly === false
    }

    // A name for a focus stop that is the same in every instance of the
    // dialog: its kind, its text and its place among the stops.
    function describe(item) {
        const kind = String(item).replace(/[_(].*$/, "")
        return kind + (item.text !== undefined && !isEntry(item) ? " \"" + item.text + "\"" : "")
    }

    TestCase {
        id: testCase
        name: "EveryDialog"
        when: windowShown

        function init() {
            // A dialog that warns as it is built, opened or answered
            // fails its row.
            failOnWarning(/./)
            VStyle.windowWidth = root.width
            VStyle.windowHeight = root.height
        }

        function make(url) {
            const component = Qt.createComponent(url)
            verify(component.status === Component.Ready, component.errorString())
            const dialog = createTemporaryObject(component, root,
                                                 root.placerProperties[root.fileName(url)] || {})
            verify(dialog, "could not build " + root.fileName(url) + ": " + component.errorString())
            const answers = []
            dialog.accepted.connect(() => answers.push("accepted"))
            dialog.rejected.connect(() => answers.push("rejected"))
            return {dialog: dialog, answers: answers}
        }

        function focused() {
            return root.Window.activeFocusItem
        }

        // The focus stops Tab walks from the opening focus, in order, until
        // one comes round again.
        function walkTab(dialog) {
            const stops = [focused()]
            for (let i = 0; i < 40; ++i) {
                keyClick(Qt.Key_Tab)
                const item = focused()
                if (stops.indexOf(item) >= 0)
                    break
                stops.push(item)
            }
            return stops
        }

        // A field shown beside the buttons is what the dialog asks for: the
        // keys are there as it opens, not on a button (where a number typed
        // at once would be lost and Return would answer with the old one).
        function openingFault(first, stops) {
            if (isEntry(first))
                return ""
            const field = stops.find(stop => isEntry(stop))
            return field ? "it opens on " + describe(first) + ", not on its field " + describe(field) : ""
        }

        // What to type into a field so that its setting takes it: a whole
        // number inside a number field's range, unlike the one it holds;
        // else a line of text.
        function valueFor(entry) {
            const spin = entry.parent
            if (entry.holdsValue === undefined || !spin || spin.realFrom === undefined)
                return "Ab7"
            const from = Math.ceil(spin.realFrom)
            const to = Math.floor(spin.realTo)
            for (const v of [from + Math.floor((to - from) / 3), from, to]) {
                if (v >= from && v <= to && v !== spin.realValue)
                    return String(v)
            }
            return String(from)
        }

        function matches(v, text) {
            if (v === null || v === undefined || typeof v === "function")
                return false
            if (String(v) === text || (typeof v === "number" && v === Number(text)))
                return true
            return Array.isArray(v) && v.some(e => matches(e, text))
        }

        // Every value the dialog hands on through its signals, as its
        // placer would hear it.
        function listen(dialog) {
            const heard = []
            for (const key in dialog) {
                const member = dialog[key]
                if (typeof member !== "function" || key.endsWith("Changed"))
                    continue
                try {
                    member.connect(function () {
                        for (const arg of arguments)
                            heard.push(arg)
                    })
                } catch (notASignal) {
                }
            }
            return heard
        }

        // Whether what the dialog answered holds a text typed: one of its
        // properties once answered, or a value heard (one of its signals
        // handed on, or a line of text its field held at Return).
        function holds(dialog, heard, text) {
            for (const key in dialog) {
                if (matches(dialog[key], text))
                    return true
            }
            return heard.some(v => matches(v, text))
        }

        // A value typed at once into the field the dialog opens on, then
        // Return (in each field it goes on to, a value there too): the
        // dialog answers, and what it answers holds each value typed. An
        // empty text where it does so, else the fault. `given` names what
        // to type in each field (a text, or {text, keys} with keys pressed
        // before Return).
        function returnFault(made, given) {
            const dialog = made.dialog
            const heard = listen(dialog)
            dialog.open()
            const texts = []
            let entry = focused()
            for (let i = 0; i < 6 && isEntry(entry) && made.answers.length === 0; ++i) {
                const step = given !== undefined ? given[i] : valueFor(entry)
                const text = typeof step === "string" ? step : step.text
                texts.push(text)
                entry.selectAll()
                for (const c of text)
                    keyClick(c)
                // A line of text whose placer reads the field itself
                // answers with what the field holds at Return.
                if (entry.holdsValue === undefined)
                    heard.push(entry.text)
                for (const key of step.keys || [])
                    keyClick(key)
                keyClick(Qt.Key_Return)
                const next = focused()
                if (next === entry && made.answers.length === 0)
                    return "Return in " + describe(entry) + " with \"" + text + "\" typed answers nothing"
                entry = next
            }
            if (made.answers.join(",") !== "accepted")
                return "Return answers " + JSON.stringify(made.answers) + " after " + JSON.stringify(texts)
            for (const text of texts) {
                if (!holds(dialog, heard, text))
                    return "the answer does not hold \"" + text + "\" typed"
            }
            return ""
        }

        // A dialog that shows a field opens on it (one that shows none may
        // open on any of its buttons, its safe No or Cancel too), and a
        // value typed there at once and Return answer the dialog with that
        // value. An empty text where it does so, else the fault.
        function entryFault(url) {
            const made = make(url)
            made.dialog.open()
            const first = focused()
            const fault = openingFault(first, walkTab(made.dialog))
            made.dialog.close()
            if (fault !== "" || !isEntry(first))
                return fault
            return returnFault(make(url), root.typed[root.fileName(url)])
        }

        function test_keys_data() {
            const urls = TestDialogKinds.urls()
            verify(urls.length > 40, "the dialogs were not found: " + urls.length)
            return urls.map(url => ({tag: root.fileName(url), url: url}))
        }

        function test_keys(data) {
            let made = make(data.url)
            let dialog = made.dialog
            dialog.open()
            // Before the opening ends, as a user types at once after the click.
            const first = focused()
            verify(first, "nothing has the keys on open")
            verify(isInside(first, dialog), "the keys are outside on open: " + first)
            verify(isShown(first, dialog), "the keys are on a hidden item on open: " + describe(first))
            if (isButton(first))
                verify(first.visualFocus, "the focus it opens with is not drawn: " + describe(first))
            // Tab stays inside and reaches only what is shown.
            const stops = walkTab(dialog)
            for (const stop of stops) {
                verify(stop && isInside(stop, dialog), "Tab left the dialog for " + stop)
                verify(isShown(stop, dialog), "Tab reached a hidden item: " + describe(stop))
                verify(stop.enabled, "Tab reached a disabled item: " + describe(stop))
            }
            // The same stops backwards.
            keyClick(Qt.Key_Backtab)
            verify(isInside(focused(), dialog), "Shift+Tab left the dialog for " + focused())
            const names = stops.map(stop => describe(stop))
            dialog.close()

            // Keys typed at once reach the entry it opens on.
            if (isEntry(first)) {
                made = make(data.url)
                dialog = made.dialog
                dialog.open()
                const entry = focused()
                const before = entry.text
                const key = (root.typed[root.fileName(data.url)] || ["7"])[0]
                const c = (typeof key === "string" ? key : key.text)[0]
                keyClick(c)
                verify(entry.text.indexOf(c) >= 0,
                       "a key typed at once is lost: \"" + before + "\" became \"" + entry.text + "\"")
                dialog.close()
            }
            const fault = entryFault(data.url)
            verify(fault === "", fault)

            // Each button, reached by Tab in a fresh dialog, pressed with
            // Return and then with Space.
            for (let k = 0; k < stops.length; ++k) {
                if (!isButton(stops[k]))
                    continue
                const outcome = {}
                for (const key of [Qt.Key_Return, Qt.Key_Space]) {
                    made = make(data.url)
                    dialog = made.dialog
                    dialog.open()
                    for (let i = 0; i < 2 * stops.length && describe(focused()) !== names[k]; ++i)
                        keyClick(Qt.Key_Tab)
                    const button = focused()
                    compare(describe(button), names[k],
                            "Tab does not reach it in a second dialog: " + names.join(", "))
                    const checked = button.checked
                    const cancel = dialog.standardButton(Dialog.Cancel) === button
                    keyClick(key)
                    const name = key === Qt.Key_Return ? "Return" : "Space"
                    if (button.checkable) {
                        // A radio button is chosen, not toggled.
                        if (key === Qt.Key_Space)
                            verify(button.autoExclusive ? button.checked : button.checked !== checked,
                                   "Space did not toggle " + names[k])
                        else
                            compare(button.checked, checked, "Return toggled " + names[k])
                    } else {
                        outcome[name] = made.answers.join(",")
                        if (cancel)
                            compare(outcome[name], "rejected", name + " on " + names[k])
                    }
                    // A dialog may drop itself once answered.
                    if (dialog && typeof dialog.close === "function")
                        dialog.close()
                }
                if (!stops[k].checkable)
                    compare(outcome.Return, outcome.Space,
                            "Return and Space on " + names[k] + " answer differently")
            }
        }

        // The rows above catch the two ways a dialog loses what is typed in
        // it: a number field that is not the dialog's entry, and a field
        // whose Return answers nothing.
        function test_brokenDialogsAreCaught_data() {
            return [
                {tag: "number field not its entry", url: "data/BrokenNumberDialog.qml",
                 fault: /^it opens on Button "OK", not on its field/},
                {tag: "text field takes no Return", url: "data/BrokenTextDialog.qml",
                 fault: /^Return in TextField with "Ab7" typed answers nothing$/},
            ]
        }

        function test_brokenDialogsAreCaught(data) {
            const fault = entryFault(String(Qt.resolvedUrl(data.url)))
            verify(data.fault.test(fault), "not caught: \"" + fault + "\"")
        }

        // The levels of an alarm, both typed, each with Return: Return in the
        // set level goes on to the clear level with its text selected, Return
        // there answers the dialog with both.
        function test_twoLevels() {
            const made = make("qrc:/qml/base/DialogRangeSliderAlarm.qml")
            const dialog = made.dialog
            dialog.canDisable = false
            dialog.firstValue.value = 20
            dialog.secondValue.value = 30
            dialog.open()
            keyClick("4")
            keyClick("0")
            keyClick(Qt.Key_Return)
            compare(made.answers, [], "Return in the set level answered the dialog")
            const clear = focused()
            verify(isEntry(clear), "Return in the set level left the keys on " + clear)
            compare(clear.selectedText, clear.text, "the clear level's text is not selected")
            keyClick("2")
            keyClick("5")
            keyClick(Qt.Key_Return)
            compare(made.answers, ["accepted"])
            compare(dialog.setValue, 40)
            compare(dialog.clearValue, 25)
        }

        // A refused level stays with its refusal and answers nothing.
        function test_refusedLevel() {
            const made = make("qrc:/qml/base/DialogRangeSliderAlarm.qml")
            const dialog = made.dialog
            dialog.canDisable = false
            dialog.firstValue.value = 20
            dialog.secondValue.value = 30
            dialog.open()
            const field = focused()
            keyClick("9")
            keyClick("9")
            keyClick("9")
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Return)
            compare(made.answers, [], "a refused level was answered")
            compare(field.text, "999", "the refused text was put back")
        }

        // The hours stepped with the keys are what the dialog answers.
        function test_tumblerKeys() {
            const made = make("qrc:/qml/base/TimerDialog.qml")
            const dialog = made.dialog
            dialog.setTime(360)
            dialog.open()
            const hours = findChild(dialog.contentItem, "hourTumbler")
            verify(hours, "the timer dialog has no hour tumbler")
            for (let i = 0; i < 6 && focused() !== hours; ++i)
                keyClick(Qt.Key_Tab)
            verify(focused() === hours, "Tab reaches no tumbler: " + focused())
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            compare(made.answers, ["accepted"])
            compare(dialog.time, 420, "the hour shown is not the hour answered")
        }

        // A wrong answer asks again: what is typed next, at once, is the new
        // answer, whole.
        function test_askAgain() {
            const made = make("qrc:/qml/base/DialogPassword.qml")
            const dialog = made.dialog
            const answers = []
            dialog.accepted.connect(() => {
                answers.push(dialog.text)
                if (dialog.text !== "secret7")
                    dialog.askAgain()
            })
            dialog.open()
            for (const c of "wrong")
                keyClick(c)
            keyClick(Qt.Key_Return)
            for (const c of "secret7")
                keyClick(c)
            keyClick(Qt.Key_Return)
            tryCompare(dialog, "visible", false)
            compare(answers, ["wrong", "secret7"])
        }
    }
}
