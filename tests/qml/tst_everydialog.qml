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
        "PageSettingsEVCSNetwork.qml#ipSettingDialog": ["10.0.0.7"],
        "EVCSSetupStepWifi.qml#apIpDialog": ["10.0.0.7"],
        "PageSettingsEVCSnqDeviceComm.qml#ipnqSettingDialog": ["10.0.0.7"],
        // Digits only, 4 to 16 of them.
        "PageSettingsZJSimCard.qml#pinDialog": ["1234"],
        // At least 8 characters.
        "PageSettingsOrlinDevice.qml#passwordDialog": ["Abcdefg7"],
        // Eight digits.
        "CardDeviceInfoLockSettingsDelegate.qml#passwordDialog": ["12345678"],
        // Digits only.
        "CardDeviceInfoLockScreenDelegate.qml#unlock": ["1234"],
    })

    // Every popup declared inside a file of the module, named by its file
    // and id (or its type and place among those of its file without one).
    readonly property var declared: {
        const seen = {}
        return TestDialogKinds.declarations().map(d => {
            const nth = seen[d.url + "#" + d.id] || 0
            seen[d.url + "#" + d.id] = nth + 1
            const name = fileName(d.url) + "#" + (d.id || d.type + "-" + (nth + 1))
            return Object.assign({key: name, nth: nth}, d)
        })
    }
    // What a file needs from its page to be built as the page builds it.
    readonly property var hostProperties: ({
        "PimbrelRemoteDialogs.qml": {page: root},
    })
    // What a page sets before it opens one of its dialogs.
    readonly property var beforeOpen: ({
        "PageSettingsEVCSlightring.qml#colorDialog": dialog => dialog.currentColor = "#336699",
    })
    // What a file's handlers say when the answer they act on finds no
    // device, no item and no settings behind a file built with nothing given.
    readonly property var bareHostWarnings:
        /TypeError: (Cannot (read property|call method) '\w+' of null|Value is null and could not be converted)|No device to clear the stored trends|Not removed, outside the temporary folder: ""/
    // The popups declared where they are built only on use (inside a
    // Component, a Loader, a lazy dialog, a delegate or a control's popup),
    // by file: the rows above do not open them. Named here so that one
    // added, or one moved out to be built with its file, is seen.
    readonly property var builtOnUse: ({
        "AppEvents.qml": ["VMessageDialog-1"],
        "CardDeviceInfo.qml": ["CardDeviceInfoPvResetDialog-1"],
        "ChargeCycleHistoryBar.qml": ["popup"],
        "DelegateSolarTrackerHistory.qml": ["popup"],
        "DeviceDelegateQpn.qml": ["VMenu-1"],
        "DeviceList.qml": ["VMessageDialog-1", "VMessageDialog-2"],
        "DeviceListQuickConnect.qml": ["DialogQuickConnectFromQr-3", "DialogQuickConnectFromQrPIN-4", "VMessageDialog-1", "VMessageDialog-2", "strevinOnAndroidDialog"],
        "DeviceListUnsupportedOs.qml": ["VMessageDialog-1"],
        "DevicePageConnectionDialogs.qml": ["DialogBlePinRequest-1", "DialogUnableToConnect-4", "VMessageDialog-2", "VMessageDialog-3"],
        "DeviceRowMenuButton.qml": ["VMenu-1"],
        "DialogPINCode.qml": ["DialogPINCodeChanged-1"],
        "DialogPINCodeReset.qml": ["changed"],
        "GatewayLogInDialogs.qml": ["DialogCertificateFingerprint-1", "DialogPassword-2", "VMessageDialog-3"],
        "GraphComboBox.qml": ["Popup-1"],
        "GridAcInputSections.qml": ["lomWarning", "peWarning"],
        "InverterInfoDialogs.qml": ["VMessageDialog-1", "VMessageDialog-2"],
        "LeftPanel.qml": ["VMessageDialog-1"],
        "LockSettingsDialogs.qml": ["VMessageDialog-1", "changedDialog", "infoDialog", "lockedDialog", "pinDialog"],
        "OrlinAddToAccount.qml": ["DialogInputText-1", "VMessageDialog-2", "signInDialog"],
        "PageEnergyMeter.qml": ["VMessageDialog-1"],
        "PageHistoryBrevanFullScreen.qml": ["BrevanDatesDialog-1"],
        "PageOrlinDevice.qml": ["DialogPassword-1"],
        "PageSettingsOrlinDevice.qml": ["VMessageDialog-1"],
        "PageSolarCharger.qml": ["SolarChargerResetHistory-1"],
        "RodavaviDABatteryCharge.qml": ["eqDialog"],
        "RodavaviDABatteryLowVoltage.qml": ["sustainDialog"],
        "RodavaviDABatteryMonitor.qml": ["syncDialog"],
        "SettingsPage.qml": ["passwordDialog"],
        "SmartChargerReconditionGroup.qml": ["reconditionDialog"],
        "SolarChargerHistoryBar.qml": ["popup"],
        "SolarChargerHistoryErrorsDelegate.qml": ["Popup-1"],
        "ToolBarActionsSettingsMain.qml": ["DialogInputText-1"],
        "VStackView.qml": ["VMessageDialog-1"],
    })
    // Files (or declarations) that are not built beside the table's own
    // window.
    readonly property var hostsApart: ({
        "Main.qml": "the program's window (its popups are opened with the window, in its own test): a second window takes the keys from the table's",
        "DeviceList.qml#wrappedSheet": "it shows a web page, and this runner starts no web engine",
    })

    function isApart(declared) {
        return !!(hostsApart[fileName(declared.url)] || hostsApart[declared.key])
    }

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
            VStyle.windowWidth = root.width
            VStyle.windowHeight = root.height
        }

        // A dialog that warns as it is built, opened or answered fails its
        // row.
        function failOnWarnings() {
            failOnWarning(/./)
        }

        function make(url) {
            const component = Qt.createComponent(url)
            verify(component.status === Component.Ready, component.errorString())
            const dialog = createTemporaryObject(component, root,
                                                 root.placerProperties[root.fileName(url)] || {})
            verify(dialog, "could not build " + root.fileName(url) + ": " + component.errorString())
            return heard(dialog)
        }

        // `drop` takes what was built away, so that a dialog which opens
        // itself again once answered (a wrong code's) cannot come up over
        // the next one.
        function heard(dialog, built) {
            const answers = []
            dialog.accepted.connect(() => answers.push("accepted"))
            dialog.rejected.connect(() => answers.push("rejected"))
            return {dialog: dialog, answers: answers, drop: () => {
                (built || dialog).destroy()
                // Gone at once, not at the next turn of the event loop.
                wait(0)
            }}
        }

        // The file that declares it, built as a page builds it with nothing
        // given, and the popup it declares with that id (the nth of them
        // where several have none).
        function buildHost(declared, hostOut) {
            const component = Qt.createComponent(declared.url)
            verify(component.status === Component.Ready, component.errorString())
            const host = createTemporaryObject(component, root,
                                               root.hostProperties[root.fileName(declared.url)] || {})
            verify(host, "could not build " + root.fileName(declared.url) + ": " + component.errorString())
            // As large as the window, as a page is (a dialog may take its
            // size from its page's).
            if (host.width !== undefined) {
                host.width = root.width
                host.height = root.height
            }
            hostOut.push(host)
            const prepare = root.beforeOpen[declared.key]
            if (prepare)
                prepare(found(host, declared))
            // A message a dialog declares opens over that dialog.
            if (host.opened !== undefined && typeof host.open === "function")
                host.open()
            return found(host, declared)
        }

        function found(host, declared) {
            const popups = TestDialogKinds.popupsIn(host, declared.url).filter(p => p.id === declared.id)
            return popups.length > declared.nth ? popups[declared.nth].popup : null
        }

        function makeDeclared(declared) {
            const host = []
            const dialog = buildHost(declared, host)
            verify(dialog, declared.key + " is not built with its file")
            return heard(dialog, host[0])
        }

        function focused() {
            return root.Window.activeFocusItem
        }

        // The focus stops Tab walks from the opening focus, in order, until
        // one comes round again.
        // `hidden` names those that were not shown as Tab reached them (a
        // list scrolls the stop it reaches into view, and others out).
        function walkTab(dialog) {
            const stops = [focused()]
            stops.hidden = []
            for (let i = 0; i < 40; ++i) {
                keyClick(Qt.Key_Tab)
                const item = focused()
                if (stops.indexOf(item) >= 0)
                    break
                stops.push(item)
                if (item && isInside(item, dialog) && !isShown(item, dialog))
                    stops.hidden.push(describe(item))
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
            if (entry.holdsValue === undefined || !spin || spin.realFrom === undefined) {
                // A field that checks its text (an address, a colour) takes
                // the first line its pattern takes whole.
                const pattern = entry.validator && entry.validator.regularExpression
                if (!pattern)
                    return "Ab7"
                const whole = new RegExp("^(?:" + pattern.source + ")$", pattern.flags)
                return ["Ab7", "10.0.0.5", "#12ab56", "12ab56", "7"].find(t => whole.test(t)) || "Ab7"
            }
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
        function entryFault(maker, typed) {
            const made = maker()
            made.dialog.open()
            const first = focused()
            const opensOnEntry = isEntry(first)
            const fault = openingFault(first, walkTab(made.dialog))
            made.dialog.close()
            made.drop()
            if (fault !== "" || !opensOnEntry)
                return fault
            const answered = maker()
            const answer = returnFault(answered, typed)
            answered.drop()
            return answer
        }

        function test_keys_data() {
            const urls = TestDialogKinds.urls()
            verify(urls.length > 40, "the dialogs were not found: " + urls.length)
            return urls.map(url => ({tag: root.fileName(url), url: url}))
        }

        function test_keys(data) {
            failOnWarnings()
            checkKeys(() => make(data.url), root.fileName(data.url))
        }

        // The dialogs each file declares inside itself, its questions among
        // them, each opened from the file as it is built.
        function test_declaredDialogs_data() {
            return root.declared.filter(d => d.kind === "Dialog" && !d.onUse && !root.isApart(d))
                .map(d => ({tag: d.key, declared: d}))
        }

        function test_declaredDialogs(data) {
            // What its file's own handlers say when an answer finds no
            // device behind a file built with nothing given is no fault of
            // the dialog's keys; any other warning is.
            failOnWarning(new RegExp("^(?!.*(" + root.bareHostWarnings.source + "))"))
            checkKeys(() => makeDeclared(data.declared), data.declared.key, data.declared.type + ".qml")
        }

        // The menus, drawers and popups each file declares inside itself,
        // opened from the file as it is built: one that takes the keys (a
        // menu, a modal popup) has them inside as it opens, on a shown item,
        // and Tab keeps them there; Escape closes it where it says so.
        function test_declaredPopups_data() {
            return root.declared.filter(d => d.kind !== "Dialog" && !d.onUse && !root.isApart(d))
                .map(d => ({tag: d.key, declared: d}))
        }

        function test_declaredPopups(data) {
            failOnWarning(new RegExp("^(?!.*(" + root.bareHostWarnings.source + "))"))
            const host = []
            const popup = buildHost(data.declared, host)
            verify(popup, data.declared.key + " is not built with its file")
            popup.open()
            verify(popup.visible, "it does not open")
            if (popup.focus || popup.modal) {
                const first = focused()
                verify(first && isInside(first, popup), "the keys are outside on open: " + first)
                verify(isShown(first, popup), "the keys are on a hidden item on open: " + describe(first))
                const stops = walkTab(popup)
                compare(stops.hidden, [], "Tab reached a hidden item")
                for (const stop of stops)
                    verify(stop && isInside(stop, popup), "Tab left it for " + stop)
            }
            if (popup.closePolicy & Popup.CloseOnEscape) {
                keyClick(Qt.Key_Escape)
                tryCompare(popup, "visible", false)
            }
            popup.close()
        }

        // Every popup a file declares outside what it builds on use is
        // built with the file, so the rows above open each one of them.
        function test_declarationsAreBuilt_data() {
            const files = {}
            for (const d of root.declared) {
                if (!root.isApart(d))
                    (files[d.url] = files[d.url] || []).push(d)
            }
            verify(Object.keys(files).length > 100, "the declarations were not found")
            return Object.keys(files).map(url => ({tag: root.fileName(url), url: url, declared: files[url]}))
        }

        function test_declarationsAreBuilt(data) {
            failOnWarning(new RegExp("^(?!.*(" + root.bareHostWarnings.source + "))"))
            const host = []
            buildHost(data.declared[0], host)
            const missing = data.declared.filter(d => !d.onUse && !found(host[0], d)).map(d => d.key)
            compare(missing, [], "declared but not built with the file")
        }

        function test_builtOnUseIsKnown() {
            const found = {}
            for (const d of root.declared) {
                if (d.onUse) {
                    const file = root.fileName(d.url)
                    found[file] = (found[file] || []).concat([d.key.substring(file.length + 1)]).sort()
                }
            }
            compare(JSON.stringify(found, Object.keys(found).sort()),
                    JSON.stringify(root.builtOnUse, Object.keys(root.builtOnUse).sort()))
        }

        // Each dialog as its file's keys: `maker` builds a fresh one, `key`
        // names it in the tables above.
        function checkKeys(maker, key, typeKey) {
            const typed = root.typed[key] || root.typed[typeKey]
            let made = maker()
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
            compare(stops.hidden, [], "Tab reached a hidden item")
            for (const stop of stops) {
                verify(stop && isInside(stop, dialog), "Tab left the dialog for " + stop)
                verify(stop.enabled, "Tab reached a disabled item: " + describe(stop))
            }
            // The same stops backwards.
            keyClick(Qt.Key_Backtab)
            verify(isInside(focused(), dialog), "Shift+Tab left the dialog for " + focused())
            const names = stops.map(stop => describe(stop))
            dialog.close()
            made.drop()

            // Keys typed at once reach the entry it opens on.
            if (isEntry(first)) {
                made = maker()
                dialog = made.dialog
                dialog.open()
                const entry = focused()
                const before = entry.text
                const step = (typed || ["7"])[0]
                const c = (typeof step === "string" ? step : step.text)[0]
                keyClick(c)
                verify(entry.text.indexOf(c) >= 0,
                       "a key typed at once is lost: \"" + before + "\" became \"" + entry.text + "\"")
                dialog.close()
                made.drop()
            }
            const fault = entryFault(maker, typed)
            verify(fault === "", fault)

            // Each button, reached by Tab in a fresh dialog, pressed with
            // Return and then with Space.
            for (let k = 0; k < stops.length; ++k) {
                if (!isButton(stops[k]))
                    continue
                const outcome = {}
                for (const pressed of [Qt.Key_Return, Qt.Key_Space]) {
                    made = maker()
                    dialog = made.dialog
                    dialog.open()
                    for (let i = 0; i < 2 * stops.length && describe(focused()) !== names[k]; ++i)
                        keyClick(Qt.Key_Tab)
                    const button = focused()
                    compare(describe(button), names[k],
                            "Tab does not reach it in a second dialog: " + names.join(", "))
                    const checked = button.checked
                    const cancel = dialog.standardButton(Dialog.Cancel) === button
                    keyClick(pressed)
                    const name = pressed === Qt.Key_Return ? "Return" : "Space"
                    if (button.checkable) {
                        // A radio button is chosen, not toggled; in a list of
                        // options Return answers with the one it is on.
                        const option = button.autoExclusive && dialog.currentIndex !== undefined
                        if (pressed === Qt.Key_Space)
                            verify(button.autoExclusive ? button.checked : button.checked !== checked,
                                   "Space did not toggle " + names[k])
                        else if (option)
                            verify(button.checked && made.answers.join(",") === "accepted",
                                   "Return did not answer with " + names[k] + ": " + made.answers)
                        else
                            compare(button.checked, checked, "Return toggled " + names[k])
                    } else {
                        outcome[name] = made.answers.join(",")
                        if (cancel)
                            compare(outcome[name], "rejected", name + " on " + names[k])
                    }
                    // A dialog may drop itself once answered.
                    if (dialog && typeof dialog.close === "function") {
                        dialog.close()
                        made.drop()
                    }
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
                 fault: /^it opens on .*, not on its field/},
                {tag: "text field takes no Return", url: "data/BrokenTextDialog.qml",
                 fault: /^Return in TextField with "Ab7" typed answers nothing$/},
            ]
        }

        function test_brokenDialogsAreCaught(data) {
            failOnWarnings()
            const url = String(Qt.resolvedUrl(data.url))
            const fault = entryFault(() => make(url), undefined)
            verify(data.fault.test(fault), "not caught: \"" + fault + "\"")
        }

        // The levels of an alarm, both typed, each with Return: Return in the
        // set level goes on to the clear level with its text selected, Return
        // there answers the dialog with both.
        function test_twoLevels() {
            failOnWarnings()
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
            failOnWarnings()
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
            failOnWarnings()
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
            failOnWarnings()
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
