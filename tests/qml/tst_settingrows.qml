import QtQuick
import QtQuick.Controls
import QtTest
import com.tamselo.kxlib 1.0
import qml
import "DialogPlacement.js" as DialogPlacement

// The setting rows and the settings page frame: what a row shows and
// writes, its write feedback and preview marker, the lock, the sub-page
// badge and push, and which cards and rows a settings page enables.
TestCase {
    id: testCase
    name: "SettingRows"
    width: 480
    height: 640
    when: windowShown

    readonly property string service: "com.test.settingrows"
    readonly property Item host: parent

    // The placing page's names, as a device page provides them.
    property var items: null
    property var stackView: null
    property var minimumFw: QtObject {
        property bool allowed: true
        function settingsAllowed(pid, version) { return allowed }
    }

    Component {
        id: localItem
        ZUdiItem {}
    }

    Component {
        id: switchRow
        SettingItemSwitch { width: 400 }
    }

    Component {
        id: textRow
        SettingItemText { width: 400 }
    }

    Component {
        id: spinRow
        SettingItemSpinBox { width: 400; realFrom: 0; realTo: 100; realStepSize: 1; decimals: 0; unit: "A" }
    }

    Component {
        id: spinSwitchRow
        SettingItemSpinBoxSwitch { width: 400; realFrom: 0; realTo: 100; decimals: 0; unit: "A" }
    }

    // With an enable item of its own, on while that holds 1, as the pages
    // with one tell it.
    Component {
        id: spinSwitchEnableRow
        SettingItemSpinBoxSwitch {
            width: 400
            unit: "A"
            enableItem: ZUdiItem { bind: testCase.uid("/On") }
            disabledByValue: false
            function isEnabled() {
                return enableItem.valid && Number(enableItem.value) === 1
            }
        }
    }

    Component {
        id: timerRow
        SettingItemTimer { width: 400; disabledValue: 0 }
    }

    Component {
        id: sliderRow
        SettingItemSlider { width: 400; from: 0; to: 100; stepSize: 1; decimals: 0; unit: "%" }
    }

    Component {
        id: comboRow
        SettingItemComboBox {
            width: 400
            values: ListModel {
                ListElement { text: "Low"; value: 1 }
                ListElement { text: "High"; value: 2 }
            }
        }
    }

    Component {
        id: baseRow
        SettingItem { width: 400 }
    }

    Component {
        id: subpageRow
        SubpageItem { width: 400 }
    }

    Component {
        id: stackComponent
        VStackView { width: 480; height: 640 }
    }

    Component {
        id: itemSetComponent
        ProductZUdiItems {}
    }

    Component {
        id: plainPage
        VPage {}
    }

    Component {
        id: settingsPage
        SettingsPage {
            width: 480
            height: 640
            property alias switchRow: rowA
            SettingItemSwitch { id: rowA; name: "A" }
        }
    }

    // A lock controller as the settings lock provides one.
    Component {
        id: lockComponent
        QtObject {
            property bool hasSettingsLock: true
            property bool settingsUnlocked: false
            property bool settingsLocked: true
            property bool settingsLock_EnabledOrPinUnlocked: false
            property int explained: 0
            function settingLocked(path) { return settingsLocked && !path.endsWith("/Free") }
            function lockedSettingsClicked(view) { explained += 1 }
            property var iconClickedIn: null
            function lockedIconSettingsClicked(view) { iconClickedIn = view }
        }
    }

    function init() {
        TestTree.addService(service)
        items = null
        stackView = null
        minimumFw.allowed = true
    }

    function cleanup() {
        TestTree.clear()
    }

    function uid(path) {
        return Utils.path(service, path)
    }

    function clickSwitch(row) {
        var sw = findChild(row, "switchControl")
        mouseClick(sw, sw.width / 2, sw.height / 2)
    }

    function test_switchShowsStrictValue_data() {
        return [
            { tag: "1 is on", value: 1, checked: true },
            { tag: "2 is off", value: 2, checked: false },
            { tag: "true is not 1", value: true, checked: false },
            { tag: "no value", value: undefined, checked: false },
        ]
    }

    function test_switchShowsStrictValue(data) {
        var item = createTemporaryObject(localItem, testCase)
        if (data.value !== undefined)
            item.value = data.value
        var row = createTemporaryObject(switchRow, host, { item: item })
        compare(row.checked, data.checked)
    }

    // Only the user's toggle writes, with the write values, not the display
    // values; later values move the switch again.
    function test_switchWritesOnlyOnToggle() {
        TestTree.produce(uid("/Mode"), 2)
        var row = createTemporaryObject(switchRow, host, {
                                            "item.bind": uid("/Mode"),
                                            setCheckedValue: 3
                                        })
        var toggled = createTemporaryObject(signalSpyComponent, testCase,
                                            { target: row, signalName: "toggled" })
        verify(!row.checked)
        TestTree.produce(uid("/Mode"), 1)
        verify(row.checked)
        compare(toggled.count, 0)
        clickSwitch(row)
        compare(toggled.count, 1)
        verify(!row.checked)
        compare(row.item.value, 0) // the local item took the write
        clickSwitch(row)
        compare(row.item.value, 3)
        verify(!row.checked) // 3 is not the checked value
    }

    // Neither on nor off while there is no value: "--" stands in for the
    // switch, which shows once the value is known.
    function test_switchWithoutValueShowsUnknown() {
        var row = createTemporaryObject(switchRow, host, { "item.bind": uid("/Mode") })
        verify(!row.valueKnown)
        verify(!findChild(row, "switchControl").visible)
        verify(findChild(row, "unknownValueLabel").visible)
        TestTree.produce(uid("/Mode"), 1)
        verify(row.valueKnown)
        verify(findChild(row, "switchControl").visible)
        verify(!findChild(row, "unknownValueLabel").visible)
        verify(row.checked)
        var local = createTemporaryObject(localItem, testCase)
        var localRow = createTemporaryObject(switchRow, host, { item: local })
        verify(!localRow.valueKnown)
        local.value = 0
        verify(localRow.valueKnown)
    }

    // An on/off number row and a duration row say "Disabled" only for a
    // setting that is off: a setting the device does not have reads "--",
    // whether the row has an enable item of its own or not. Where no value is
    // the off state, it is off.
    function test_spinBoxSwitchText_data() {
        return [
            { tag: "not on the device", values: {}, text: "--" },
            { tag: "not on the device, own enable item", enable: true, values: {}, text: "--" },
            { tag: "off", values: { "/Level": 0 }, text: "Disabled" },
            { tag: "on", values: { "/Level": 5 }, text: "5A" },
            { tag: "off by its enable item", enable: true, values: { "/Level": 5, "/On": 0 }, text: "Disabled" },
            { tag: "no value is off", byInvalid: true, values: {}, text: "Disabled" },
            { tag: "duration not on the device", timer: true, values: {}, text: "--" },
            { tag: "duration off", timer: true, values: { "/Level": 0 }, text: "Disabled" },
            { tag: "duration", timer: true, values: { "/Level": 150 }, text: "2h 30m" }
        ]
    }

    function test_spinBoxSwitchText(data) {
        for (var path in data.values)
            TestTree.produce(uid(path), data.values[path])
        var props = { "item.bind": uid("/Level") }
        if (data.byInvalid)
            props.disabledByInvalid = true
        var row = createTemporaryObject(data.timer ? timerRow : data.enable ? spinSwitchEnableRow : spinSwitchRow,
                                        host, props)
        tryCompare(findChild(row, "valueLabel"), "text", data.text)
    }

    // The user's change on each kind of row, then the device refuses it: the
    // item goes from storing back to waiting and then to the device's own,
    // unchanged value. The row shows that value again with the error mark
    // and no confirmation; the next write clears the mark.
    function test_refusedWriteGoesBackWithMark_data() {
        return [
            { tag: "switch", row: switchRow, device: 1, shown: r => r.checked, expected: true,
              change: r => clickSwitch(r), words: "The device refused the value" },
            { tag: "spin box", row: spinRow, device: 10, expected: "10A",
              shown: r => findChild(r, "valueLabel").text,
              change: r => { r.clicked(); r.dialog.realValue = 20; r.dialog.accept() },
              words: "The device refused 20A" },
            { tag: "spin box, beyond the device's maximum", row: spinRow, device: 10, expected: "10A",
              shown: r => findChild(r, "valueLabel").text, max: 15,
              change: r => { r.clicked(); r.dialog.realValue = 20; r.dialog.accept() },
              words: "The device refused 20A: it takes at most 15A" },
            { tag: "slider", row: sliderRow, device: 10, expected: "10%",
              shown: r => findChild(r, "valueLabel").text,
              change: r => { r.clicked(); r.dialog.value = 20; r.dialog.accept() },
              words: "The device refused 20%" },
            { tag: "combo box", row: comboRow, device: 1, expected: 0, shown: r => r.currentIndex,
              change: r => { r.combobox.popup.open(); r.combobox.currentIndex = 1; r.combobox.popup.close() },
              words: "The device refused the value" },
        ]
    }

    function test_refusedWriteGoesBackWithMark(data) {
        var path = uid("/Setting")
        TestTree.produce(path, data.device)
        var row = createTemporaryObject(data.row, host, { "item.bind": path })
        if (data.max !== undefined)
            TestTree.produceProperty(path, "max", data.max)
        compare(data.shown(row), data.expected)
        TestTree.clearWrites()
        // The write waits for the device's answer.
        TestTree.echoDelayMs = -1
        data.change(row)
        tryVerify(() => TestTree.writes().length === 1, 2000, "the change was written")
        // What the translator does with a refusal: the written value stays
        // while the device's own is read back.
        TestTree.setState(path, KxQuickItem.Storing)
        TestTree.setState(path, KxQuickItem.Requested)
        TestTree.produce(path, data.device)
        tryCompare(row, "writeFailed", true)
        compare(data.shown(row), data.expected)
        verify(findChild(row, "writeErrorMark").active)
        verify(!row.itemChangedValue)
        tryCompare(findChild(row, "writeRefusal"), "active", true)
        compare(findChild(row, "writeRefusalLabel").text, data.words)
        // The next write starts without the mark; a confirmed one shows the check.
        TestTree.setState(path, KxQuickItem.Storing)
        verify(!row.writeFailed)
        verify(!findChild(row, "writeErrorMark").active)
        verify(!findChild(row, "writeRefusal").active)
        TestTree.setState(path, KxQuickItem.Synchronized)
        verify(row.itemChangedValue)
    }

    // A row whose switch writes an enable item of its own: switched off it
    // gives that item no value where the register's off is its not-available
    // pattern, else the row's off value.
    function test_spinSwitchEnableOff_data() {
        return [
            { tag: "off value", offByInvalid: false, written: 0 },
            { tag: "no value", offByInvalid: true, written: undefined },
        ]
    }

    function test_spinSwitchEnableOff(data) {
        TestTree.produce(uid("/On"), 1)
        TestTree.produce(uid("/Level"), 5)
        var row = createTemporaryObject(spinSwitchEnableRow, host,
                                        { "item.bind": uid("/Level"), enableOffByInvalid: data.offByInvalid })
        TestTree.clearWrites()
        row.clicked()
        tryCompare(row.dialog, "opened", true)
        verify(row.dialog.isEnabled)
        mouseClick(row.dialog.switchControl)
        verify(!row.dialog.isEnabled)
        row.dialog.accept()
        var writes = TestTree.writes()
        compare(writes.length, 2, JSON.stringify(writes))
        compare(writes[0].uid, uid("/On"))
        compare(writes[0].value, data.written)
        compare(writes[1].uid, uid("/Level"))
    }

    // The enable item's write refused while the row's own is confirmed, in
    // either order: the row marks the refusal and never shows the check.
    function test_spinSwitchEnableRefused_data() {
        return [
            { tag: "refused first", refusedFirst: true },
            { tag: "confirmed first", refusedFirst: false },
        ]
    }

    function test_spinSwitchEnableRefused(data) {
        var on = uid("/On"), level = uid("/Level")
        TestTree.produce(on, 0)
        TestTree.produce(level, 5)
        var row = createTemporaryObject(spinSwitchEnableRow, host, { "item.bind": level })
        TestTree.echoDelayMs = -1
        row.clicked()
        tryCompare(row.dialog, "opened", true)
        mouseClick(row.dialog.switchControl)
        row.dialog.accept()
        tryVerify(() => TestTree.writes().length === 2, 2000, "both writes made")
        var refuse = () => { TestTree.setState(on, KxQuickItem.Requested); TestTree.produce(on, 0) }
        var confirm = () => TestTree.produce(level, 5)
        if (data.refusedFirst) {
            refuse()
            confirm()
        } else {
            confirm()
            refuse()
        }
        verify(row.writeFailed)
        verify(!row.itemChangedValue)
        verify(findChild(row, "writeErrorMark").active)
        compare(row.feedbackIcon.opacity, 0)
    }

    // A failure on the way (no device, the line gone) counts the same.
    function test_failedWriteMarked() {
        var path = uid("/Setting")
        TestTree.produce(path, 1)
        var row = createTemporaryObject(switchRow, host, { "item.bind": path })
        TestTree.setState(path, KxQuickItem.Storing)
        TestTree.setState(path, KxQuickItem.Offline)
        verify(row.writeFailed)
        verify(findChild(row, "writeErrorMark").active)
        compare(findChild(row, "writeRefusalLabel").text, "The device did not answer the write")
    }

    // A write from the row that failed, then the device's value read back:
    // a write whose answer was lost counts as taken when the device holds
    // the value written, and stays marked when it holds another; a write
    // the device refused stays marked whatever the device holds later.
    function test_readBackAfterFailedWrite_data() {
        return [
            { tag: "answer lost, the device took it", failed: KxQuickItem.Offline, device: 4, marked: false },
            { tag: "answer lost, the device kept its own", failed: KxQuickItem.Offline, device: 1, marked: true },
            { tag: "refused, the value there later", failed: KxQuickItem.Requested, device: 4, marked: true },
        ]
    }

    function test_readBackAfterFailedWrite(data) {
        var path = uid("/Setting")
        TestTree.produce(path, 1)
        var row = createTemporaryObject(switchRow, host, { "item.bind": path, checkedValue: 1, uncheckedValue: 4 })
        TestTree.clearWrites()
        // The write goes out and waits for its answer.
        TestTree.echoDelayMs = -1
        clickSwitch(row)
        TestTree.echoDelayMs = 0
        tryVerify(() => TestTree.writes().length === 1, 2000, "the change was written")
        compare(TestTree.writes()[0].value, 4)
        compare(row.item.state, KxQuickItem.Storing)
        TestTree.setState(path, data.failed)
        verify(row.writeFailed)
        TestTree.produce(path, data.device)
        compare(row.writeFailed, data.marked)
        compare(findChild(row, "writeErrorMark").active, data.marked)
        compare(row.checked, data.device === 1)
    }

    function test_textRow() {
        var item = createTemporaryObject(localItem, testCase)
        var row = createTemporaryObject(textRow, host, { item: item })
        var clicked = createTemporaryObject(signalSpyComponent, testCase,
                                            { target: row, signalName: "clicked" })
        compare(row.text, "")
        // Device text is shown as it is, never as markup.
        item.value = "<b>x</b>"
        compare(row.text, "<b>x</b>")
        compare(findChild(row, "valueLabel").textFormat, Text.PlainText)
        mouseClick(row, 10, row.height / 2)
        compare(clicked.count, 1)
    }

    Component {
        id: signalSpyComponent
        SignalSpy {}
    }

    function test_feedbackFollowsStoringThenSynchronized() {
        TestTree.produce(uid("/Setting"), 1)
        var row = createTemporaryObject(baseRow, host, { "item.bind": uid("/Setting") })
        verify(!row.itemChangedValue)
        TestTree.setState(uid("/Setting"), KxQuickItem.Storing)
        verify(row.storingTriggered)
        verify(!row.itemChangedValue)
        TestTree.setState(uid("/Setting"), KxQuickItem.Synchronized)
        verify(row.itemChangedValue)
        verify(!row.storingTriggered)
        compare(row.feedbackIcon.opacity, 1)
        tryCompare(row.feedbackIcon, "name", "check_circle", 2000)
        // A second write hides the check at once.
        TestTree.setState(uid("/Setting"), KxQuickItem.Storing)
        verify(!row.itemChangedValue)
        // A synchronized state without a write before it shows nothing.
        TestTree.setState(uid("/Setting"), KxQuickItem.Offline)
        var fresh = createTemporaryObject(baseRow, host, { "item.bind": uid("/Setting") })
        TestTree.setState(uid("/Setting"), KxQuickItem.Synchronized)
        verify(!fresh.itemChangedValue)
    }

    function test_feedbackOffAndOtherItemState() {
        TestTree.produce(uid("/Setting"), 1)
        TestTree.produce(uid("/Other"), 1)
        var off = createTemporaryObject(baseRow, host, { "item.bind": uid("/Setting"), feedback: false })
        var other = createTemporaryObject(localItem, testCase, { bind: uid("/Other") })
        var follows = createTemporaryObject(baseRow, host, { "item.bind": uid("/Setting") })
        follows.itemState = Qt.binding(() => other.state)
        TestTree.setState(uid("/Setting"), KxQuickItem.Preview)
        verify(!findChild(off, "previewMarker").active)
        verify(findChild(follows, "previewMarker").active)
        TestTree.setState(uid("/Other"), KxQuickItem.Storing)
        TestTree.setState(uid("/Other"), KxQuickItem.Synchronized)
        verify(!off.itemChangedValue)
        verify(!off.storingTriggered)
        verify(follows.itemChangedValue)
        compare(follows.feedbackIcon.name, "") // the glyph follows the row's own item
    }

    // A settings file that switches the setting off through the row's enable
    // item marks the row as a difference, as the file's card counts it.
    function test_previewOfTheEnableItemMarksTheRow_data() {
        return [
            { tag: "the enable item previewed", preview: "/On", marked: true },
            { tag: "the value previewed", preview: "/Level", marked: true },
            { tag: "neither", preview: "", marked: false }
        ]
    }

    function test_previewOfTheEnableItemMarksTheRow(data) {
        TestTree.produce(uid("/Level"), 5)
        TestTree.produce(uid("/On"), 1)
        var row = createTemporaryObject(spinSwitchEnableRow, host, { "item.bind": uid("/Level") })
        tryCompare(findChild(row, "valueLabel"), "text", "5A")
        if (data.preview !== "")
            TestTree.setState(uid(data.preview), KxQuickItem.Preview)
        compare(findChild(row, "previewMarker").active, data.marked)
    }

    function test_lockedRowAndShow() {
        TestTree.produce(uid("/Setting"), 1)
        TestTree.produce(uid("/Free"), 1)
        var lock = createTemporaryObject(lockComponent, testCase)
        items = { "lockSettingsController": lock }
        var row = createTemporaryObject(baseRow, host, { "item.bind": uid("/Setting") })
        var free = createTemporaryObject(baseRow, host, { "item.bind": uid("/Free"), y: 100 })
        verify(row.locked)
        verify(!free.locked)
        tryCompare(row, "opacity", 0.5)
        mouseClick(row, 10, row.height / 2)
        compare(lock.explained, 1)
        row.show = false
        tryCompare(row, "height", 0)
        row.show = true
        tryCompare(row, "opacity", 0.5)
        // Without a value nothing is locked; without a controller neither.
        var invalid = createTemporaryObject(baseRow, host, { "item.bind": uid("/Missing"), y: 200 })
        verify(!invalid.locked)
        items = null
        verify(!row.locked)
    }

    function test_valueCopyIsDelayedAndDropsWhenInvalid() {
        var item = createTemporaryObject(localItem, testCase)
        var row = createTemporaryObject(baseRow, host, { item: item })
        compare(row.value, undefined)
        item.value = 1
        item.value = 2
        compare(row.value, undefined)
        tryCompare(row, "value", 2)
        item.valid = false
        compare(row.value, undefined)
    }

    function test_subpageBadgeAndPush() {
        var stack = createTemporaryObject(stackComponent, host)
        stackView = stack
        stack.push(plainPage)
        var row = createTemporaryObject(subpageRow, host, { name: "Battery", subPage: plainPage })
        var badge = findChild(row, "badge")
        compare(badge.opacity, 0)
        row.notifications = 3
        compare(badge.opacity, 1)
        mouseClick(row, 30, row.height / 2)
        tryCompare(stack, "depth", 2)
        // A page that holds itself open refuses the guarded push only.
        stack.currentItem.keepActive = "busy"
        row.open()
        compare(stack.depth, 2)
        row.safePush = false
        row.open()
        tryCompare(stack, "depth", 3)
        row.enabled = false
        mouseClick(row, 30, row.height / 2)
        compare(stack.depth, 3)
    }

    function makeItems(updateAvailable) {
        TestTree.produce(uid("/ProductId"), 0xA042)
        TestTree.produce(uid("/FirmwareVersion"), 0x163)
        TestTree.produce(uid("/Update/Available"), updateAvailable)
        return createTemporaryObject(itemSetComponent, testCase, { bindPrefix: service })
    }

    function cardsShown(page) {
        return [page.passwordProtectionCard.visible, page.updateCard.visible,
                page.unsupportedFirmwareCard.visible, page.remoteSettingsDisabledCard.visible]
    }

    function test_pageGates_data() {
        return [
            { tag: "plain", props: {}, enabled: true, cards: [false, false, false, false] },
            { tag: "password", props: { requirePassword: true }, enabled: false,
              cards: [true, false, false, false] },
            { tag: "optional update", update: true, allowed: true, enabled: true,
              cards: [false, true, false, false], title: "Update available" },
            { tag: "required update", update: true, allowed: false, enabled: false,
              cards: [false, true, false, false], title: "Settings disabled" },
            { tag: "required update, page needs none", update: true, allowed: false,
              props: { noUpdateNeededForSettings: true }, enabled: true,
              cards: [false, true, false, false] },
            { tag: "remote only", update: true, allowed: false,
              props: { remoteSettingsDisabled: true, requirePassword: true,
                       firmwareIsSupported: false }, enabled: false,
              cards: [false, false, false, true] },
        ]
    }

    function test_pageGates(data) {
        minimumFw.allowed = data.allowed === true
        var stack = createTemporaryObject(stackComponent, host)
        stackView = stack
        var props = data.props || {}
        props.minimumFwVersionReader = minimumFw
        if (data.update !== undefined)
            props.items = makeItems(data.update)
        var page = stack.push(settingsPage, props)
        compare(page.settingsEnabled, data.enabled)
        compare(page.rowsColumn.enabled, data.enabled)
        compare(cardsShown(page), data.cards)
        if (data.title !== undefined)
            compare(page.updateCard.title, data.title)
    }

    // The configuration holds only a hash of "kvt"; the entry's case does not count.
    function test_installerPassword_data() {
        return [
            { tag: "wrong", entry: "abc", opens: false },
            { tag: "empty", entry: "", opens: false },
            { tag: "right", entry: "kvt", opens: true },
            { tag: "capitals", entry: "KVT", opens: true },
        ]
    }

    function test_installerPassword(data) {
        var stack = createTemporaryObject(stackComponent, host)
        stackView = stack
        var page = stack.push(settingsPage, { requirePassword: true, minimumFwVersionReader: minimumFw })
        compare(page._checkPassword(data.entry), data.opens)
        compare(page.requirePassword, !data.opens)
        compare(page.settingsEnabled, data.opens)
    }

    // A wrong entry typed into the dialog brings it back with the red line
    // in view, above the buttons.
    function test_wrongPasswordShown() {
        var stack = createTemporaryObject(stackComponent, host)
        stackView = stack
        var page = stack.push(settingsPage, { requirePassword: true, minimumFwVersionReader: minimumFw })
        tryCompare(stack, "busy", false)
        mouseClick(findChild(page, "enableSettingsButton"))
        var dialog = findChild(page, "passwordDialog")
        tryCompare(dialog, "opened", true)
        keyClick(Qt.Key_A)
        keyClick(Qt.Key_B)
        keyClick(Qt.Key_Return)
        tryCompare(dialog, "opened", false)
        tryCompare(dialog, "opened", true)
        var wrong = findChild(dialog, "wrongPasswordLabel")
        compare(wrong.opacity, 1)
        compare(DialogPlacement.fault(dialog, wrong), "")
        verify(page.requirePassword)
        dialog.reject()
    }

    function test_updateCardOnlyOnFirstPage() {
        var stack = createTemporaryObject(stackComponent, host)
        stackView = stack
        var set = makeItems(true)
        stack.push(plainPage)
        var page = stack.push(settingsPage, { items: set })
        tryCompare(stack, "busy", false)
        verify(!page.updateCard.visible)
        compare(findChild(page.header, "backButton").contentItem.name, "arrow_back")
    }

    function test_lockStatusIcon() {
        var stack = createTemporaryObject(stackComponent, host)
        stackView = stack
        var lock = createTemporaryObject(lockComponent, testCase)
        var set = makeItems(false)
        set.lockSettingsController = lock
        var page = stack.push(settingsPage, { items: set })
        var button = findChild(page.header, "lockButton")
        compare(page.settingsLockStatus, 2)
        compare(button.contentItem.name, "lock")
        // The lock's pages go on the stack the page is in.
        mouseClick(button)
        compare(lock.iconClickedIn, stack)
        lock.settingsLocked = false
        lock.settingsLock_EnabledOrPinUnlocked = true
        compare(button.contentItem.name, "lock_outline")
        lock.settingsUnlocked = true
        compare(button.contentItem.name, "lock_open")
        lock.hasSettingsLock = false
        verify(!button.visible)
    }
}
