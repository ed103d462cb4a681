import QtQuick
import QtQuick.Controls
import QtTest
import qml

// Dialog base, message dialog, text input, choice dialogs, IP row and the
// popup page, each driven the way a placer and a user drive them.
Item {
    id: root
    width: 800
    height: 800

    property bool hideSecond: true

    Component {
        id: dialogComponent
        VDialog {
            width: 200
        }
    }

    Component {
        id: messageComponent
        VMessageDialog {}
    }

    Component {
        id: linkDialogComponent
        VMessageDialog {
            property var actions: []
            function linkActivatedAction(link) {
                actions.push("action:" + link)
            }
            onLinkActivated: (link) => actions.push("placer:" + link)
        }
    }

    Component {
        id: inputComponent
        DialogInputText {}
    }

    Component {
        id: passwordComponent
        DialogPassword {}
    }

    Component {
        id: pinChangeComponent
        DialogPINCode {}
    }

    Component {
        id: wifiComponent
        EVCSAddNetworkManuallyDialog {}
    }

    Component {
        id: stationPasswordComponent
        EVCSChangePasswordDialog {}
    }

    Component {
        id: switchComponent
        DialogInputTextSwitch {
            width: 300
        }
    }

    Component {
        id: radioComponent
        DialogRadioButtons {
            model: ListModel {
                ListElement { text: "Off"; value: 0 }
                ListElement { text: "Eco"; value: 4; description: "Saves power"; hideElement: function() { return root.hideSecond } }
                ListElement { text: "On"; value: 1 }
            }
        }
    }

    Component {
        id: manyRadioComponent
        DialogRadioButtons {
            model: ListModel {}
        }
    }

    Component {
        id: daysComponent
        DialogDaysOfWeekSelection {
            model: ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"]
        }
    }

    Component {
        id: ipComponent
        DialogRowIpAddress {
            name: "IP address"
        }
    }

    Component {
        id: numberComponent
        SpinBoxDialog {
            realFrom: 0
            realTo: 300
            realValue: 10
        }
    }

    Component {
        id: numberSwitchComponent
        SpinBoxSwitchDialog {
            realFrom: 6
            realTo: 32
            realValue: 10
            isEnabled: true
        }
    }

    Component {
        id: alarmComponent
        DialogRangeSliderAlarm {
            from: 0
            to: 100
            canDisable: true
            firstValue.value: 20
            secondValue.value: 30
        }
    }

    Component {
        id: sliderComponent
        SliderDialog {
            value: 40
        }
    }

    Component {
        id: timerComponent
        TimerDialog {
            maximumTime: 600
        }
    }

    Component {
        id: pageButtonComponent
        Button {
            text: "Behind"
        }
    }

    Component {
        id: popupComponent
        PopupPage {}
    }

    TestCase {
        name: "Dialogs"
        when: windowShown

        function init() {
            VStyle.windowWidth = root.width
            VStyle.windowHeight = root.height
        }

        function openDialog(dialog) {
            dialog.open()
            tryCompare(dialog, "opened", true)
            return dialog
        }

        function test_placement_data() {
            return [
                {tag: "centred", height: 300, y: 250},
                {tag: "taller than the window less 40", height: 780, y: 20},
            ]
        }

        function test_placement(data) {
            const dialog = createTemporaryObject(dialogComponent, root, {height: data.height})
            compare(dialog.parent, Overlay.overlay)
            openDialog(dialog)
            compare(dialog.x, 300)
            tryCompare(dialog, "y", data.y)
            compare(dialog.keyboardHeight, 0)
        }

        function test_closePolicy_data() {
            return [
                {tag: "modal", modal: true, staysOpen: true},
                {tag: "not modal", modal: false, staysOpen: false},
            ]
        }

        function test_closePolicy(data) {
            const dialog = createTemporaryObject(dialogComponent, root, {height: 100, modal: data.modal})
            openDialog(dialog)
            keyClick(Qt.Key_Escape)
            if (data.staysOpen) {
                wait(50)
                verify(dialog.visible)
                mouseClick(root, 5, 5)
                wait(50)
                verify(dialog.visible)
            } else {
                tryCompare(dialog, "visible", false)
            }
        }

        function test_messageWidth_data() {
            return [
                {tag: "narrowed once open", window: 360, preferred: 360, before: 360, after: 324},
                {tag: "default fits", window: 360, preferred: 320, before: 320, after: 320},
            ]
        }

        function test_messageWidth(data) {
            VStyle.windowWidth = data.window
            const dialog = createTemporaryObject(messageComponent, root,
                                                 {preferredWidth: data.preferred, text: "Hi"})
            compare(dialog.width, data.before)
            openDialog(dialog)
            compare(dialog.isOpened, true)
            compare(dialog.width, data.after)
            dialog.close()
            tryCompare(dialog, "isOpened", false)
            compare(dialog.width, data.before)
        }

        function test_messageTextAndScroll() {
            const dialog = createTemporaryObject(messageComponent, root)
            const label = findChild(dialog.contentItem, "messageLabel")
            const scroll = findChild(dialog.contentItem, "messageScroll")
            dialog.text = "Short"
            compare(label.text, VStyle.styleTextWithLinkColor("Short"))
            compare(label.textFormat, Text.RichText)

            dialog.text = new Array(400).join("A long message. ")
            openDialog(dialog)
            tryVerify(() => label.height > VStyle.windowHeight - 300)
            compare(scroll.height, VStyle.windowHeight - 300)
        }

        // A report of several lines, as a restore gives, set before the
        // dialog opens or while it is open, in a window of 800 x 600.
        function test_messageInsideBox_data() {
            const report = "#3 Error restoring settings from file, check all settings<br><br>"
                    + "Written to the device:<br> - Relay mode<br><br>"
                    + "Not written to the device:<br> - Charged detection time<br> - Low SOC threshold<br><br>"
                    + "The device stopped answering. Once it is back, the settings not written are written."
            return [
                {tag: "short", before: "Saved", after: ""},
                {tag: "report set before opening", before: report, after: ""},
                {tag: "report set while open", before: "Saved", after: report},
                {tag: "longer report while open", before: report, after: report + "<br><br>Check the device."},
            ]
        }

        function test_messageInsideBox(data) {
            VStyle.windowHeight = 600
            const dialog = createTemporaryObject(messageComponent, root,
                                                 {standardButtons: Dialog.Ok, text: data.before})
            const label = findChild(dialog.contentItem, "messageLabel")
            const scroll = findChild(dialog.contentItem, "messageScroll")
            openDialog(dialog)
            if (data.after !== "")
                dialog.text = data.after
            const box = dialog.background
            // The dialog follows its text: the box ends below the shown text,
            // and the buttons below it, all on the window.
            tryVerify(() => {
                const shown = scroll.mapToItem(box, 0, 0, scroll.width, scroll.height)
                const buttons = dialog.footer.mapToItem(box, 0, 0)
                return shown.y >= 0 && shown.x >= 0 && shown.x + shown.width <= box.width
                        && shown.y + shown.height <= buttons.y
                        && buttons.y + dialog.footer.height <= box.height
            })
            const onWindow = box.mapToItem(root, 0, 0)
            verify(onWindow.y >= 0 && onWindow.y + box.height <= root.height)
            // Nothing of the text is cut while it fits the window.
            compare(label.height, scroll.height)
            verify(label.contentHeight > (data.after || data.before).split("<br>").length * 10)
        }

        function test_escapeHtml() {
            const dialog = createTemporaryObject(messageComponent, root)
            compare(dialog.escapeHtml("<b>Pump & \"Co\"</b>'s"),
                    "&lt;b&gt;Pump &amp; &quot;Co&quot;&lt;/b&gt;&#39;s")
            compare(dialog.escapeHtml(undefined), "")
            // An escaped name reaches the label as text, not as markup.
            dialog.text = "Delete " + dialog.escapeHtml("<a href='x'>Tank</a>") + "?"
            const label = findChild(dialog.contentItem, "messageLabel")
            verify(label.text.indexOf("<a href") === -1)
        }

        function test_linkRunsBothHandlers() {
            const dialog = createTemporaryObject(linkDialogComponent, root, {text: "<a href='https://x.test'>x</a>"})
            findChild(dialog.contentItem, "messageLabel").linkActivated("https://x.test")
            compare(dialog.actions.sort(), ["action:https://x.test", "placer:https://x.test"])
        }

        function test_waitingDialogWithoutText() {
            const waiting = createTemporaryObject(Qt.createComponent("qrc:/qml/base/VWaitingDialog.qml"), root)
            openDialog(waiting)
            const label = findChild(waiting.contentItem, "waitingLabel")
            verify(!label.visible)
            waiting.text = "Reconnecting"
            verify(label.visible)
        }

        function test_inputTextWidth_data() {
            return [
                {tag: "narrow 360", window: 360, maxWidth: 360, width: 320},
                {tag: "narrow 320", window: 320, maxWidth: 360, width: 300},
                {tag: "large 1280", window: 1280, maxWidth: 360, width: 360},
                {tag: "compact 700", window: 700, maxWidth: 360, width: 360},
                {tag: "max 250, large", window: 1280, maxWidth: 250, width: 250},
                {tag: "max 250, compact", window: 700, maxWidth: 250, width: 300},
            ]
        }

        function test_inputTextWidth(data) {
            VStyle.windowWidth = data.window
            const dialog = createTemporaryObject(inputComponent, root, {maxWidth: data.maxWidth})
            compare(dialog.width, data.width)
        }

        function test_inputTextEnter_data() {
            return [
                {tag: "return", key: Qt.Key_Return, okEnabled: true, validator: false, accepted: true},
                {tag: "enter", key: Qt.Key_Enter, okEnabled: true, validator: false, accepted: true},
                // Enter gets no further than the OK button would.
                {tag: "OK disabled", key: Qt.Key_Return, okEnabled: false, validator: false, accepted: false},
                {tag: "text not acceptable", key: Qt.Key_Return, okEnabled: true, validator: true, accepted: false},
            ]
        }

        function test_inputTextEnter(data) {
            const dialog = createTemporaryObject(inputComponent, root)
            const spy = createTemporaryObject(signalSpyComponent, root, {target: dialog, signalName: "accepted"})
            if (data.validator)
                dialog.textItem.validator = createTemporaryObject(pinValidatorComponent, root)
            openDialog(dialog)
            dialog.standardButton(Dialog.Ok).enabled = data.okEnabled
            dialog.text = "12"
            verify(dialog.textItem.activeFocus)
            keyClick(data.key)
            if (data.accepted) {
                compare(spy.count, 1)
                tryCompare(dialog, "visible", false)
            } else {
                wait(50)
                compare(spy.count, 0)
                verify(dialog.visible)
            }
        }

        // Each dialog with an entry as a user meets it: typed keys reach the
        // field, Return or the keypad's Enter accepts and Escape cancels,
        // also after a click beside the field took the focus away.
        function test_entryKeys_data() {
            const rows = []
            for (const d of [{name: "text", component: inputComponent, entry: "textItem"},
                             {name: "password", component: passwordComponent, entry: "textItem"},
                             {name: "text with a switch", component: switchComponent, entry: "textItem",
                              props: {isEnabled: true}}]) {
                for (const k of [{name: "return", key: Qt.Key_Return, modifiers: Qt.NoModifier, signal: "accepted"},
                                 {name: "keypad enter", key: Qt.Key_Enter, modifiers: Qt.KeypadModifier, signal: "accepted"},
                                 {name: "escape", key: Qt.Key_Escape, modifiers: Qt.NoModifier, signal: "rejected"}]) {
                    for (const aside of [false, true])
                        rows.push({tag: d.name + ", " + k.name + (aside ? ", after a click beside" : ""),
                                   component: d.component, entry: d.entry, props: d.props || {},
                                   key: k.key, modifiers: k.modifiers, signal: k.signal, aside: aside})
                }
            }
            return rows
        }

        function test_entryKeys(data) {
            // The label is there to be clicked beside the field.
            const dialog = createTemporaryObject(data.component, root,
                                                 Object.assign({description: "Name"}, data.props))
            const spy = createTemporaryObject(signalSpyComponent, root, {target: dialog, signalName: data.signal})
            // Typed at once, in the opening transition, with a text the
            // placer loaded as it opened: the keys replace it.
            dialog.text = "Old"
            dialog.open()
            verify(!dialog.opened)
            const field = dialog[data.entry]
            verify(field.activeFocus)
            for (const c of "Ab")
                keyClick(c)
            verify(!dialog.opened, "typed before the transition ended")
            compare(field.text, "Ab")
            // Nothing selects the typed keys once the dialog has opened.
            tryCompare(dialog, "opened", true)
            for (const c of " 1")
                keyClick(c)
            compare(field.text, "Ab 1")
            if (data.aside) {
                mouseClick(findChild(dialog.contentItem, "descriptionLabel"))
                verify(!field.activeFocus)
            }
            keyClick(data.key, data.modifiers)
            compare(spy.count, 1)
            tryCompare(dialog, "visible", false)
        }

        // Tabs from the entry (or the default button) to the wanted button
        // and reports it; the dialog must keep the focus in itself.
        function tabTo(dialog, button) {
            for (let i = 0; i < 12 && !button.activeFocus; ++i)
                keyClick(Qt.Key_Tab)
            verify(button.activeFocus, "Tab reaches " + button.text)
        }

        // Return and Space press the button that has the focus: a Cancel
        // reached with Tab cancels, also with a number or a text typed.
        function test_focusedButtonKeys_data() {
            const rows = []
            for (const d of [{name: "number", component: numberComponent, typed: "20"},
                             {name: "text", component: inputComponent, typed: "Tank"},
                             {name: "PIN change", component: pinChangeComponent, typed: "1234"},
                             {name: "message", component: messageComponent, typed: ""}]) {
                for (const k of [{name: "return", key: Qt.Key_Return},
                                 {name: "space", key: Qt.Key_Space}]) {
                    rows.push({tag: d.name + ", Cancel, " + k.name, component: d.component, typed: d.typed,
                               key: k.key, button: Dialog.Cancel, signal: "rejected"})
                }
            }
            rows.push({tag: "message, OK, return", component: messageComponent, typed: "",
                       key: Qt.Key_Return, button: Dialog.Ok, signal: "accepted"})
            return rows
        }

        function test_focusedButtonKeys(data) {
            const dialog = createTemporaryObject(data.component, root)
            const accepted = createTemporaryObject(signalSpyComponent, root, {target: dialog, signalName: "accepted"})
            const rejected = createTemporaryObject(signalSpyComponent, root, {target: dialog, signalName: "rejected"})
            dialog.open()
            for (const c of data.typed)
                keyClick(c)
            const button = dialog.standardButton(data.button)
            if (data.button === Dialog.Cancel)
                tabTo(dialog, button)
            else
                verify(button.activeFocus, "OK has the keys of a dialog without an entry")
            keyClick(data.key)
            compare(accepted.count, data.signal === "accepted" ? 1 : 0)
            compare(rejected.count, data.signal === "rejected" ? 1 : 0)
            tryCompare(dialog, "visible", false)
        }

        // Dialogs without a text entry as a user meets them: from open() on
        // the entry (or else OK) has the keys, Return and the keypad's Enter
        // accept; Escape cancels the slider and leaves the others, which are
        // answered by their buttons, open; Tab stays in what is shown.
        function test_keysFromOpen_data() {
            const rows = []
            for (const d of [{name: "number with a switch, on", component: numberSwitchComponent, focus: "spinBox", typed: "16",
                              escapeStays: true},
                             {name: "number with a switch, off", component: numberSwitchComponent, props: {isEnabled: false},
                              focus: "ok", escapeStays: true},
                             // Return in the set level goes on to the clear level.
                             {name: "alarm range", component: alarmComponent, focus: "setSpinBox", typed: "40", returns: 2,
                              escapeStays: true},
                             {name: "slider", component: sliderComponent, focus: "slider"},
                             {name: "timer", component: timerComponent, focus: "ok", escapeStays: true},
                             {name: "message", component: messageComponent, focus: "ok", escapeStays: true}]) {
                for (const k of [{name: "return", key: Qt.Key_Return, modifiers: Qt.NoModifier, signal: "accepted"},
                                 {name: "keypad enter", key: Qt.Key_Enter, modifiers: Qt.KeypadModifier, signal: "accepted"},
                                 {name: "escape", key: Qt.Key_Escape, modifiers: Qt.NoModifier, signal: "rejected"}]) {
                    rows.push(Object.assign({}, d, {tag: d.name + ", " + k.name, key: k.key, modifiers: k.modifiers,
                                                    signal: k.signal, props: d.props || {}, typed: d.typed || ""}))
                }
            }
            return rows
        }

        function test_keysFromOpen(data) {
            const dialog = createTemporaryObject(data.component, root, data.props)
            const accepted = createTemporaryObject(signalSpyComponent, root, {target: dialog, signalName: "accepted"})
            const rejected = createTemporaryObject(signalSpyComponent, root, {target: dialog, signalName: "rejected"})
            dialog.open()
            verify(!dialog.opened)
            const focused = data.focus === "ok" ? dialog.standardButton(Dialog.Ok)
                                                : findChild(dialog.contentItem, data.focus)
            const field = focused.textInput !== undefined ? focused.textInput : focused
            verify(field.activeFocus, data.focus + " has the keys")
            for (const c of data.typed)
                keyClick(c)
            if (data.typed !== "")
                compare(field.text, data.typed)
            const presses = data.signal === "accepted" && data.returns !== undefined ? data.returns : 1
            for (let i = 0; i < presses; ++i)
                keyClick(data.key, data.modifiers)
            if (data.signal === "rejected" && data.escapeStays) {
                compare(accepted.count, 0)
                compare(rejected.count, 0)
                verify(dialog.visible)
                verify(field.activeFocus, "Escape leaves the keys where they were")
                return
            }
            compare(accepted.count, data.signal === "accepted" ? 1 : 0)
            compare(rejected.count, data.signal === "rejected" ? 1 : 0)
            if (data.typed !== "" && data.signal === "accepted")
                compare(focused.value, Number(data.typed))
            tryCompare(dialog, "visible", false)
        }

        // Tab goes round the controls shown and no others.
        function test_tabVisitsWhatIsShown_data() {
            return [
                {tag: "number with a switch, off", component: numberSwitchComponent, props: {isEnabled: false}},
                {tag: "alarm range", component: alarmComponent, props: {}},
                {tag: "text", component: inputComponent, props: {}},
            ]
        }

        function test_tabVisitsWhatIsShown(data) {
            const dialog = createTemporaryObject(data.component, root, data.props)
            openDialog(dialog)
            const start = root.Window.activeFocusItem
            for (let i = 0; i < 12; ++i) {
                keyClick(Qt.Key_Tab)
                const item = root.Window.activeFocusItem
                verify(item && item.visible, "Tab " + (i + 1) + " reaches a shown control")
                let inside = false
                for (let p = item; p; p = p.parent)
                    inside = inside || p === dialog.contentItem.parent
                verify(inside, "Tab " + (i + 1) + " stays in the dialog: " + item)
                if (item === start)
                    return
            }
            fail("Tab never came back to where it started")
        }

        // Space toggles a check box or a switch that holds the focus; Return
        // does not, it answers the dialog as from anywhere else in it.
        function test_toggleKeys_data() {
            return [
                {tag: "switch, space", key: Qt.Key_Space, toggled: true, accepted: 0},
                {tag: "switch, return", key: Qt.Key_Return, toggled: false, accepted: 1},
                {tag: "switch, keypad enter", key: Qt.Key_Enter, modifiers: Qt.KeypadModifier,
                 toggled: false, accepted: 1},
            ]
        }

        function test_toggleKeys(data) {
            const dialog = createTemporaryObject(numberSwitchComponent, root)
            const accepted = createTemporaryObject(signalSpyComponent, root, {target: dialog, signalName: "accepted"})
            dialog.open()
            const toggle = dialog.switchControl
            tabTo(dialog, toggle)
            keyClick(data.key, data.modifiers || Qt.NoModifier)
            compare(toggle.checked, !data.toggled)
            compare(dialog.isEnabled, !data.toggled)
            compare(accepted.count, data.accepted)
            if (!data.toggled)
                compare(dialog.realValue, 10)
            if (data.accepted)
                tryCompare(dialog, "visible", false)
        }

        // A message opens with its default button focused, its focus drawn,
        // also one without OK; Return presses it.
        function test_messageDefaultButton_data() {
            return [
                {tag: "OK and Cancel", buttons: Dialog.Ok | Dialog.Cancel, button: Dialog.Ok, signal: "accepted"},
                {tag: "OK", buttons: Dialog.Ok, button: Dialog.Ok, signal: "accepted"},
                {tag: "Close", buttons: Dialog.Close, button: Dialog.Close, signal: "rejected"},
                {tag: "Yes and No", buttons: Dialog.Yes | Dialog.No, button: Dialog.Yes, signal: "accepted"},
                // A question that guards a wipe opens on the answer that keeps.
                {tag: "Yes and No, destructive", buttons: Dialog.Yes | Dialog.No, destructive: true,
                 button: Dialog.No, signal: "rejected"},
                {tag: "OK and Cancel, destructive", buttons: Dialog.Ok | Dialog.Cancel, destructive: true,
                 button: Dialog.Cancel, signal: "rejected"},
            ]
        }

        function test_messageDefaultButton(data) {
            const message = createTemporaryObject(messageComponent, root, {text: "Done", standardButtons: data.buttons,
                                                                            destructive: data.destructive === true})
            const spy = createTemporaryObject(signalSpyComponent, root, {target: message, signalName: data.signal})
            message.open()
            const button = message.standardButton(data.button)
            verify(button.activeFocus, "the default button has the keys")
            verify(button.visualFocus, "its focus is drawn")
            keyClick(Qt.Key_Return)
            compare(spy.count, 1)
            tryCompare(message, "visible", false)
        }

        // Tab goes round what a modal dialog shows and never onto the page
        // behind it, whatever has the keys as it opens.
        function test_tabStaysInside_data() {
            return [
                {tag: "message", component: messageComponent, props: {text: "Go?"}},
                {tag: "message, OK off", component: messageComponent, props: {text: "Go?"}, okOff: true},
                {tag: "message, only OK, off", component: messageComponent, props: {text: "Go?", standardButtons: Dialog.Ok},
                 okOff: true},
                {tag: "text, clicked beside", component: inputComponent, props: {description: "Name"}, aside: true},
                {tag: "alarm range, switched off", component: alarmComponent, props: {}, switchOff: true},
                {tag: "number", component: numberComponent, props: {}},
                {tag: "slider", component: sliderComponent, props: {}},
                {tag: "timer", component: timerComponent, props: {}},
                {tag: "radio buttons", component: radioComponent, props: {}},
                {tag: "days", component: daysComponent, props: {}},
            ]
        }

        function test_tabStaysInside(data) {
            const page = createTemporaryObject(pageButtonComponent, root)
            page.forceActiveFocus(Qt.TabFocusReason)
            const dialog = createTemporaryObject(data.component, root, data.props)
            if (data.okOff)
                dialog.enableOkButton(false)
            dialog.open()
            if (data.aside) {
                tryCompare(dialog, "opened", true)
                mouseClick(findChild(dialog.contentItem, "descriptionLabel"))
            }
            if (data.switchOff) {
                tryCompare(dialog, "opened", true)
                mouseClick(findChild(dialog.contentItem, "enableSwitch"))
            }
            for (let i = 0; i < 12; ++i) {
                keyClick(i % 2 ? Qt.Key_Backtab : Qt.Key_Tab)
                keyClick(Qt.Key_Tab)
                const item = root.Window.activeFocusItem
                let inside = false
                for (let p = item; p; p = p.parent)
                    inside = inside || p === dialog.contentItem.parent
                verify(inside, "Tab " + (i + 1) + " stays in the dialog: " + item)
            }
            verify(!page.activeFocus)
        }

        // Entry dialogs with a press catcher beside their fields hold two
        // items: each must still be as tall as its fields, or its buttons
        // cover them.
        function test_entryDialogHoldsItsFields_data() {
            return [
                {tag: "PIN change", component: pinChangeComponent},
                {tag: "Wi-Fi network", component: wifiComponent},
                {tag: "station password", component: stationPasswordComponent},
            ]
        }

        function test_entryDialogHoldsItsFields(data) {
            const dialog = createTemporaryObject(data.component, root)
            openDialog(dialog)
            const content = dialog.contentItem
            verify(content.childrenRect.height > 100, String(content.childrenRect.height))
            verify(content.childrenRect.height <= content.height, content.childrenRect.height + " > " + content.height)
            const top = dialog.footer.mapToItem(content, 0, 0).y
            verify(top >= content.childrenRect.y + content.childrenRect.height)
        }

        // A message over an entry dialog takes the next Enter alone; the
        // dialog beneath has the keys back from that answer on, also while
        // the message closes: what is typed at once replaces the text its
        // field selects as it takes them, and Tab stays in it, not on the
        // page behind. It takes the Enter after.
        function test_messageOverEntry() {
            const page = createTemporaryObject(pageButtonComponent, root)
            page.forceActiveFocus(Qt.TabFocusReason)
            const dialog = createTemporaryObject(inputComponent, root)
            const accepted = createTemporaryObject(signalSpyComponent, root, {target: dialog, signalName: "accepted"})
            openDialog(dialog)
            keyClick(Qt.Key_A)
            const message = createTemporaryObject(messageComponent, root, {standardButtons: Dialog.Ok, text: "Wrong"})
            const read = createTemporaryObject(signalSpyComponent, root, {target: message, signalName: "accepted"})
            openDialog(message)
            keyClick(Qt.Key_Return)
            compare(read.count, 1)
            compare(accepted.count, 0)
            verify(message.visible, "typed while the message closes")
            keyClick(Qt.Key_B)
            compare(dialog.text, "b")
            keyClick(Qt.Key_Tab)
            verify(!page.activeFocus, "Tab stays in the dialog beneath")
            keyClick(Qt.Key_Backtab)
            verify(dialog.textItem.activeFocus)
            tryCompare(message, "visible", false)
            verify(dialog.visible)
            verify(dialog.textItem.activeFocus)
            keyClick(Qt.Key_Enter, Qt.KeypadModifier)
            compare(accepted.count, 1)
        }

        // A message is answered with Enter, and no further than its OK
        // button goes; a modal message stays on Escape, with or without a
        // Cancel button.
        function test_messageKeys_data() {
            return [
                {tag: "return", key: Qt.Key_Return, modifiers: Qt.NoModifier, okEnabled: true, closes: true, accepts: true},
                {tag: "keypad enter", key: Qt.Key_Enter, modifiers: Qt.KeypadModifier, okEnabled: true, closes: true, accepts: true},
                {tag: "OK disabled", key: Qt.Key_Return, modifiers: Qt.NoModifier, okEnabled: false, closes: false, accepts: false},
                {tag: "escape", key: Qt.Key_Escape, modifiers: Qt.NoModifier, okEnabled: true, closes: false, accepts: false},
                {tag: "escape without Cancel", key: Qt.Key_Escape, modifiers: Qt.NoModifier, okEnabled: true, closes: false, accepts: false,
                 buttons: Dialog.Ok},
            ]
        }

        function test_messageKeys(data) {
            const message = createTemporaryObject(messageComponent, root, {text: "Delete?"})
            if (data.buttons !== undefined)
                message.standardButtons = data.buttons
            const accepted = createTemporaryObject(signalSpyComponent, root, {target: message, signalName: "accepted"})
            openDialog(message)
            message.standardButton(Dialog.Ok).enabled = data.okEnabled
            keyClick(data.key, data.modifiers)
            compare(accepted.count, data.accepts ? 1 : 0)
            // A close starts at once: it would have taken `opened` already.
            compare(message.opened, !data.closes)
            if (data.closes)
                tryCompare(message, "visible", false)
        }

        function test_inputTextFocusAndDescription() {
            const dialog = createTemporaryObject(inputComponent, root)
            const field = dialog.textItem
            const label = findChild(dialog.contentItem, "descriptionLabel")
            compare(label.visible, false)
            // The hidden label still takes room in the column.
            compare(dialog.contentHeight, label.height + field.height)
            verify(label.height > 0)

            openDialog(dialog)
            verify(field.activeFocus)
            // A fresh focus selects what is there then.
            dialog.text = "Tank 1"
            label.forceActiveFocus()
            field.forceActiveFocus()
            compare(field.selectedText, "Tank 1")

            dialog.description = "Name"
            verify(label.visible)
            mouseClick(label)
            verify(!field.activeFocus)
        }

        function test_inputTextSwitch_data() {
            return [
                {tag: "defaults: off empties", byValue: true, onEnable: false, def: "", start: true,
                 text: "Fuse 1", clicks: 1, expText: "", expOn: false},
                {tag: "defaults: off then on", byValue: true, onEnable: false, def: "", start: true,
                 text: "Fuse 1", clicks: 2, expText: "", expOn: true},
                {tag: "default on enable", byValue: false, onEnable: true, def: "Main", start: false,
                 text: "x", clicks: 1, expText: "Main", expOn: true},
                {tag: "default kept when off", byValue: false, onEnable: true, def: "Main", start: false,
                 text: "x", clicks: 2, expText: "Main", expOn: false},
                {tag: "no loading", byValue: false, onEnable: false, def: "Main", start: false,
                 text: "x", clicks: 2, expText: "x", expOn: false},
            ]
        }

        function test_inputTextSwitch(data) {
            const dialog = createTemporaryObject(switchComponent, root, {
                disabledByValue: data.byValue, setDefaultValueOnEnable: data.onEnable,
                defaultValue: data.def, isEnabled: data.start})
            openDialog(dialog)
            dialog.text = data.text
            const sw = findChild(dialog.contentItem, "enableSwitch")
            for (let i = 0; i < data.clicks; ++i)
                mouseClick(sw)
            compare(dialog.isEnabled, data.expOn)
            compare(dialog.text, data.expText)
            compare(dialog.textItem.visible, data.expOn)
        }

        function test_inputTextSwitchByCode() {
            const dialog = createTemporaryObject(switchComponent, root, {defaultValue: "Main"})
            openDialog(dialog)
            dialog.text = "F2"
            dialog.isEnabled = true
            verify(dialog.textItem.visible)
            compare(dialog.text, "F2")
            dialog.isEnabled = false
            verify(!dialog.textItem.visible)
            compare(dialog.text, "F2")

            dialog.allowedToToggle = false
            mouseClick(findChild(dialog.contentItem, "enableSwitch"))
            compare(dialog.isEnabled, false)
        }

        function test_radioChoice() {
            root.hideSecond = true
            const dialog = createTemporaryObject(radioComponent, root)
            dialog.currentIndex = -1
            openDialog(dialog)
            const list = findChild(dialog.contentItem, "listView")
            tryVerify(() => findChild(list, "radioButton2") !== null)
            const buttons = [0, 1, 2].map(i => findChild(list, "radioButton" + i))
            verify(buttons.every(b => !b.checked))
            compare(dialog.currentItem, undefined)

            // The hidden option takes no room and shows up live.
            verify(!buttons[1].visible)
            const hiddenHeight = list.contentHeight
            root.hideSecond = false
            verify(buttons[1].visible)
            tryVerify(() => list.contentHeight > hiddenHeight)

            mouseClick(buttons[2])
            compare(dialog.currentIndex, 2)
            compare(dialog.currentItem.value, 1)
            // Code can still move the choice after a user click.
            dialog.currentIndex = 0
            verify(buttons[0].checked)
            verify(!buttons[2].checked)
        }

        function test_radioHeightCapped() {
            const dialog = createTemporaryObject(manyRadioComponent, root)
            dialog.model.append({text: "Only", value: 0})
            openDialog(dialog)
            const few = dialog.height
            verify(few < dialog.maxDialogHeight)
            compare(few, dialog.fullDialogHeight)
            for (let i = 0; i < 40; ++i)
                dialog.model.append({text: "Option " + i, value: i})
            tryCompare(dialog, "height", Math.trunc(root.height * 0.8))
            verify(dialog.fullDialogHeight > dialog.maxDialogHeight)
        }

        function test_daysSelection() {
            const dialog = createTemporaryObject(daysComponent, root)
            dialog.selected = [1, 2]
            openDialog(dialog)
            const list = findChild(dialog.contentItem, "listView")
            tryVerify(() => findChild(list, "dayCheck6") !== null)
            verify(!findChild(list, "dayCheck0").checked)
            verify(findChild(list, "dayCheck1").checked)
            verify(findChild(list, "dayCheck2").checked)
            const selected = dialog.selected
            mouseClick(findChild(list, "dayCheck0"))
            mouseClick(findChild(list, "dayCheck1"))
            compare(dialog.getSelected(), [2, 0])
            verify(dialog.getSelected() === selected)

            // A fresh array sets every box again.
            dialog.selected = [6]
            verify(!findChild(list, "dayCheck0").checked)
            verify(findChild(list, "dayCheck6").checked)
        }

        function test_ipAddress_data() {
            return [
                {tag: "private", typed: "192.168.1.10", text: "192.168.1.10", valid: true},
                {tag: "leading zeros", typed: "010.000.000.001", text: "010.000.000.001", valid: true},
                {tag: "three groups", typed: "192.168.1", text: "192.168.1", valid: false},
                {tag: "6 after 25", typed: "256", text: "25", valid: false},
                {tag: "fourth digit", typed: "1234", text: "123", valid: false},
                {tag: "sixteenth character", typed: "192.168.100.1001", text: "192.168.100.100", valid: true},
                {tag: "letters", typed: "1a.2", text: "1.2", valid: false},
                {tag: "empty", typed: "", text: "", valid: false},
            ]
        }

        function test_ipAddress(data) {
            const row = createTemporaryObject(ipComponent, root, {width: 320})
            const field = row.textfield
            field.forceActiveFocus()
            for (let i = 0; i < data.typed.length; ++i)
                keyClick(data.typed[i])
            compare(row.value, data.text)
            compare(row.valid, data.valid)
        }

        function test_popupPage() {
            const popup = createTemporaryObject(popupComponent, root, {width: 400})
            verify(!popup.visible)
            verify(popup.closed)
            popup.close()
            verify(!popup.visible)
            verify(popup.closed)

            popup.open("Absorption voltage", "Long <b>help</b>")
            verify(popup.visible)
            verify(popup.y > 0)
            tryCompare(popup, "y", 0)
            verify(!popup.closed)
            verify(findChild(popup, "popupToolBar").visible)
            verify(!findChild(popup, "bodyScrollBar").visible)

            // Open again: replaced at once, no movement.
            popup.open("Float voltage", "Other")
            compare(popup.title, "Float voltage")
            compare(popup.y, 0)

            const close = findChild(popup, "closeButton")
            waitForRendering(popup)
            mouseClick(close)
            tryCompare(popup, "visible", false)
            verify(popup.closed)
            compare(popup.text, "")
            compare(popup.title, "Float voltage")

            popup.open("Only a title")
            tryCompare(popup, "y", 0)
            compare(popup.text, "")
        }

        function test_popupPageLongBodyAndNoAnimation() {
            const popup = createTemporaryObject(popupComponent, root, {width: 400, animate: false})
            popup.open("Help", new Array(300).join("Many words of help. "))
            compare(popup.y, 0)
            tryVerify(() => findChild(popup, "bodyScrollBar").visible)
            popup.close()
            verify(!popup.visible)
            compare(popup.text, "")
        }
    }

    Component {
        id: signalSpyComponent
        SignalSpy {}
    }

    Component {
        id: pinValidatorComponent
        RegularExpressionValidator {
            regularExpression: /^[0-9]{6}$/
        }
    }
}
