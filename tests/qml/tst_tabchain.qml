import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtTest
import qml
import "FocusMarks.js" as FocusMarks

// Tab, Shift+Tab, Up and Down as a keyboard user presses them, in a window as
// small as a narrow desktop one: they reach what is shown, in the order it is
// shown, and bring it into sight.
Item {
    id: root
    width: 480
    height: 420

    ListModel {
        id: fourteen
        Component.onCompleted: {
            for (let i = 0; i < 14; ++i)
                append({text: "Option " + i, value: i})
        }
    }

    Component {
        id: listComponent
        DialogRadioButtons {
            title: "Language"
            model: fourteen
        }
    }

    Component {
        id: presetsComponent
        DialogBatteryPresetSelection {
            title: "Battery preset"
            model: ListModel {
                Component.onCompleted: {
                    for (let i = 0; i < 14; ++i)
                        append({name: "Preset " + i, value: i})
                }
            }
        }
    }

    // Lists of a dialog with more rows than it shows.
    readonly property int manyRows: 30

    Component {
        id: manyPresetsComponent
        DialogBatteryPresetSelection {
            title: "Battery preset"
            model: ListModel {
                Component.onCompleted: {
                    for (let i = 0; i < root.manyRows; ++i)
                        append({name: "Preset " + i, value: i})
                }
            }
        }
    }

    Component {
        id: networksComponent
        DialogDaRaruzNetworksList {
            store: QtObject {
                function getNetworks() {
                    return Array.from({length: root.manyRows}, (_, i) => ({
                        networkId: ("0000000" + i.toString(16)).slice(-8),
                        networkKey: "00112233445566778899aabbccddeeff",
                        networkName: "Network " + i
                    }))
                }
                function deleteNetwork(id) {
                    return true
                }
            }
        }
    }

    Component {
        id: entriesComponent
        DialogDaysOfWeekSelection {
            title: "Entries"
            model: Array.from({length: root.manyRows}, (_, i) => "Entry " + i)
        }
    }

    // The found units as the batch page hands them over: one product each,
    // or all of one product.
    function batchUnits(sameProduct) {
        return Array.from({length: root.manyRows}, (_, i) => ({
            service: "unit" + i,
            items: {"ProductId": {value: sameProduct ? 0xA06C : 0xA000 + i}}
        }))
    }

    Component {
        id: productIdsComponent
        DialogAggregatedPids {
            model: root.batchUnits(false)
        }
    }

    Component {
        id: unitsComponent
        DialogProductsSelection {
            model: root.batchUnits(true)
        }
    }

    Component {
        id: messageComponent
        VMessageDialog {
            text: "Go on?"
            standardButtons: Dialog.Ok | Dialog.Cancel
        }
    }

    Component {
        id: buttonsComponent
        Row {
            property alias first: first
            property alias last: last
            Button {
                id: first
                text: "First"
            }
            Button {
                text: "Faded out"
                opacity: 0
            }
            Button {
                id: last
                text: "Last"
            }
        }
    }

    Component {
        id: settingsComponent
        ScrollColumnPage {
            anchors.fill: parent
            Repeater {
                model: 5
                SettingItem {
                    required property int index
                    objectName: "row" + index
                    name: "Setting " + index
                    Layout.fillWidth: true
                }
            }
            // A row whose own control takes the keys.
            SettingItemSwitch {
                objectName: "row5"
                name: "Setting 5"
                valueKnown: true
                Layout.fillWidth: true
            }
            Repeater {
                model: 10
                SettingItem {
                    required property int index
                    objectName: "row" + (index + 6)
                    name: "Setting " + (index + 6)
                    Layout.fillWidth: true
                }
            }
        }
    }

    Component {
        id: stackComponent
        StackView {
            anchors.fill: parent
            initialItem: Button {
                objectName: "leaving"
                text: "Leaving"
            }
        }
    }

    Component {
        id: pageComponent
        Button {
            objectName: "coming"
            text: "Coming"
        }
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    TestCase {
        id: testCase
        name: "TabChain"
        when: windowShown

        function init() {
            failOnWarning(/./)
            VStyle.windowWidth = root.width
            VStyle.windowHeight = root.height
        }

        function focused() {
            return root.Window.activeFocusItem
        }

        function within(item, ancestor) {
            for (let p = item; p; p = p.parent) {
                if (p === ancestor)
                    return true
            }
            return false
        }

        // Whether the middle of `item` lies inside the view that scrolls it.
        function inSight(item, view) {
            const c = item.mapToItem(view, item.width / 2, item.height / 2)
            return c.x >= 0 && c.y >= 0 && c.x <= view.width && c.y <= view.height
        }

        // The row `item` is or lies in, by its name, or "" for none.
        function rowName(item) {
            for (let p = item; p; p = p.parent) {
                if (/^(row|radioButton)\d+$/.test(p.objectName))
                    return p.objectName
            }
            return ""
        }

        function answers(dialog) {
            const list = []
            dialog.accepted.connect(() => list.push("accepted"))
            dialog.rejected.connect(() => list.push("rejected"))
            return list
        }

        // Answered with Return, a message is drawn through its closing: Tab
        // at once goes to what is shown beside it, the page behind or a
        // question opened meanwhile, never back into it, and Space then
        // presses what Tab reached.
        function test_tabAtOnceAfterAnswering_data() {
            return [{tag: "the page behind"}, {tag: "a question opened meanwhile", second: true},
                    // As a closing popup may hand them on to whichever it finds.
                    {tag: "a question opened meanwhile, the keys left in the closing one", second: true,
                     keysLeft: true}]
        }

        function test_tabAtOnceAfterAnswering(data) {
            const row = createTemporaryObject(buttonsComponent, root)
            const pressed = createTemporaryObject(spyComponent, root, {target: row.first, signalName: "clicked"})
            row.first.forceActiveFocus(Qt.TabFocusReason)
            const first = createTemporaryObject(messageComponent, root)
            const firstAnswers = answers(first)
            first.open()
            tryCompare(first, "opened", true)
            keyClick(Qt.Key_Return)
            compare(firstAnswers, ["accepted"])
            const second = data.second ? createTemporaryObject(messageComponent, root) : null
            const secondAnswers = second ? answers(second) : []
            if (second)
                second.open()
            if (data.keysLeft)
                first.standardButton(Dialog.Cancel).forceActiveFocus()
            const target = second ? second.standardButton(Dialog.Cancel) : row.first
            const scope = second ? second.contentItem.parent : row
            for (let i = 0; i < 5 && focused() !== target; ++i) {
                keyClick(Qt.Key_Tab)
                verify(within(focused(), scope), "Tab " + (i + 1) + " reached " + focused())
            }
            verify(focused() === target, "Tab does not reach " + target + ": " + focused())
            keyClick(Qt.Key_Space)
            compare(firstAnswers, ["accepted"])
            compare(secondAnswers, second ? ["rejected"] : [])
            compare(pressed.count, second ? 0 : 1)
        }

        // A page pushed over another: Tab at once, while the one beneath
        // still slides out, goes to the new page.
        function test_tabAtOnceAfterAPush() {
            const stack = createTemporaryObject(stackComponent, root)
            const leaving = stack.currentItem
            leaving.forceActiveFocus(Qt.TabFocusReason)
            stack.push(pageComponent)
            verify(stack.busy, "the pages are moving")
            keyClick(Qt.Key_Tab)
            verify(focused() === stack.currentItem, "Tab reached " + focused())
        }

        function test_fadedOutItemIsPassedOver() {
            const row = createTemporaryObject(buttonsComponent, root)
            row.first.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Tab)
            verify(focused() === row.last, "Tab reached " + focused())
            keyClick(Qt.Key_Backtab)
            verify(focused() === row.first, "Shift+Tab reached " + focused())
        }

        // Tab reaches every option of a list taller than its dialog, in the
        // order shown, on every round, each scrolled into sight.
        function test_tabReachesEveryOptionInOrder() {
            const dialog = createTemporaryObject(listComponent, root)
            dialog.open()
            tryCompare(dialog, "opened", true)
            const list = findChild(dialog.contentItem, "listView")
            verify(list.contentHeight > list.height * 2, "the list scrolls")
            const reached = []
            for (let i = 0; i < 2 * (fourteen.count + 2); ++i) {
                keyClick(Qt.Key_Tab)
                const item = focused()
                verify(within(item, dialog.contentItem.parent), "Tab left the dialog for " + item)
                const name = rowName(item)
                if (name === "")
                    continue
                reached.push(Number(name.replace("radioButton", "")))
                verify(inSight(item, list), "Tab reached " + name + " out of sight")
            }
            const inOrder = Array.from({length: fourteen.count}, (_, i) => i)
            compare(reached, inOrder.concat(inOrder))
        }

        // With the focus on an option: Return answers with it, Space takes
        // it, Up and Down take the option above or below (none beyond the
        // ends) and bring it into sight.
        function test_optionKeys_data() {
            return [
                {tag: "Return", from: 5, keys: [Qt.Key_Return], chosen: 5, answer: "accepted"},
                {tag: "Space, then Return", from: 5, keys: [Qt.Key_Space, Qt.Key_Return], chosen: 5,
                 answer: "accepted"},
                {tag: "Down", from: 5, keys: [Qt.Key_Down], chosen: 6, focus: 6},
                {tag: "Up twice", from: 5, keys: [Qt.Key_Up, Qt.Key_Up], chosen: 3, focus: 3},
                {tag: "Down to the last, out of sight", from: 2, keys: Array(11).fill(Qt.Key_Down),
                 chosen: 13, focus: 13},
                {tag: "Down beyond the last", from: 13, keys: [Qt.Key_Down], chosen: 1, focus: 13},
                {tag: "Up beyond the first", from: 0, keys: [Qt.Key_Up], chosen: 1, focus: 0},
                {tag: "Down, then Return", from: 7, keys: [Qt.Key_Down, Qt.Key_Return], chosen: 8,
                 answer: "accepted"},
                // Back on the choice the dialog opened on, after Space took
                // another: Return takes the one it is on.
                {tag: "Space on the next, Shift+Tab back, Return", from: 2,
                 keys: [Qt.Key_Space, [Qt.Key_Tab, Qt.ShiftModifier], Qt.Key_Return], chosen: 1,
                 answer: "accepted"},
            ]
        }

        function test_optionKeys(data) {
            const dialog = createTemporaryObject(listComponent, root)
            const given = answers(dialog)
            // The choice held before: Tab must not change it.
            dialog.currentIndex = 1
            dialog.open()
            const name = "radioButton" + data.from
            for (let i = 0; i < fourteen.count + 3 && rowName(focused()) !== name; ++i)
                keyClick(Qt.Key_Tab)
            compare(rowName(focused()), name)
            compare(dialog.currentIndex, 1)
            for (const key of data.keys) {
                if (Array.isArray(key))
                    keyClick(key[0], key[1])
                else
                    keyClick(key)
            }
            compare(dialog.currentIndex, data.chosen)
            if (data.answer) {
                compare(given, [data.answer])
                tryCompare(dialog, "visible", false)
                return
            }
            compare(given, [])
            const option = findChild(dialog.contentItem, "radioButton" + data.focus)
            verify(option.activeFocus, "the keys are on " + rowName(focused()))
            compare(option.checked, data.focus === data.chosen)
            verify(inSight(option, findChild(dialog.contentItem, "listView")), "out of sight")
        }

        // The keys are on the choice held as the dialog opens: Down typed at
        // once after the click, before the opening ends, moves the choice and
        // Return answers with it.
        function test_keysAtOnceMoveTheChoice() {
            const dialog = createTemporaryObject(listComponent, root)
            const given = answers(dialog)
            dialog.currentIndex = 1
            dialog.open()
            compare(rowName(focused()), "radioButton1")
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            compare(dialog.currentIndex, 3)
            keyClick(Qt.Key_Return)
            compare(given, ["accepted"])
            compare(dialog.currentIndex, 3)
            tryCompare(dialog, "visible", false)
        }

        // An option clicked is the answer, by Return as by OK, though the
        // keys were on the choice held as the dialog opened.
        function test_clickedOption_data() {
            return [{tag: "then Return", ok: false}, {tag: "then OK", ok: true}]
        }

        function test_clickedOption(data) {
            const dialog = createTemporaryObject(listComponent, root)
            const given = answers(dialog)
            dialog.currentIndex = 1
            dialog.open()
            tryCompare(dialog, "opened", true)
            mouseClick(findChild(dialog.contentItem, "radioButton3"))
            compare(dialog.currentIndex, 3)
            if (data.ok)
                mouseClick(dialog.standardButton(Dialog.Ok))
            else
                keyClick(Qt.Key_Return)
            compare(given, ["accepted"])
            compare(dialog.currentIndex, 3)
            tryCompare(dialog, "visible", false)
        }

        // A list of presets longer than its dialog: Down from the first
        // goes through every row to the last, each chosen and in sight;
        // Return answers with the row it is on.
        function test_presetListByKeys() {
            const dialog = createTemporaryObject(presetsComponent, root)
            const given = answers(dialog)
            dialog.open()
            tryCompare(dialog, "opened", true)
            const list = findChild(dialog.contentItem, "presetList")
            for (let i = 0; i < 4 && !(focused() instanceof RadioButton); ++i)
                keyClick(Qt.Key_Tab)
            verify(focused().text === "Preset 0", "Tab reached " + focused())
            for (let i = 1; i < 14; ++i) {
                keyClick(Qt.Key_Down)
                compare(focused().text, "Preset " + i)
                compare(dialog.currentIndex, i)
                verify(inSight(focused(), list), "Preset " + i + " is out of sight")
            }
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Return)
            compare(given, ["accepted"])
            compare(dialog.currentItem.name, "Preset 12")
        }

        // The row of `list` that `item` is or lies in, or -1.
        function rowIndex(item, list) {
            for (let i = 0; i < list.count; ++i) {
                if (within(item, list.itemAtIndex(i)))
                    return i
            }
            return -1
        }

        // Each list of a dialog whose rows take the keys, longer than the
        // dialog shows: Tab reaches every row, in order, on every round,
        // each scrolled into sight and its focus drawn; Down from the first goes row by row to
        // the last, Up one back, and Return answers with that row (a list of
        // ticks answers with OK, none ticked by the keys).
        function test_tabReachesEveryRow_data() {
            return [
                {tag: "battery presets", component: manyPresetsComponent, list: "presetList",
                 answer: d => d.currentItem.name, expected: "Preset 28"},
                {tag: "Bluetooth networks", component: networksComponent, list: "networksList",
                 answer: d => d.availableNetworks[d.currentIndex].networkName, expected: "Network 28"},
                {tag: "entries to tick", component: entriesComponent, list: "listView",
                 answer: d => d.getSelected().length, expected: 0},
                {tag: "batch products", component: productIdsComponent, list: "pidList",
                 answer: d => d.selectedPid, expected: 0xA000 + 28},
                {tag: "batch units", component: unitsComponent, list: "productList",
                 answer: d => d.selectedCount, expected: 0},
            ]
        }

        function test_tabReachesEveryRow(data) {
            const dialog = createTemporaryObject(data.component, root)
            const given = answers(dialog)
            dialog.open()
            tryCompare(dialog, "opened", true)
            const list = findChild(dialog.contentItem, data.list)
            tryCompare(list, "count", root.manyRows)
            tryVerify(() => list.contentHeight > list.height * 2, 5000, "the list scrolls")
            const reached = []
            for (let i = 0; i < 3 * (list.count + 4) && reached.length < 2 * list.count; ++i) {
                keyClick(Qt.Key_Tab)
                const item = focused()
                verify(within(item, dialog.contentItem.parent), "Tab left the dialog for " + item)
                const at = rowIndex(item, list)
                if (at < 0)
                    continue
                reached.push(at)
                verify(inSight(list.itemAtIndex(at), list), "Tab reached row " + at + " out of sight")
                tryVerify(() => FocusMarks.frames(item), 5000, "the focus on row " + at + " is not drawn")
            }
            const inOrder = Array.from({length: list.count}, (_, i) => i)
            compare(reached, inOrder.concat(inOrder))
            for (let i = 0; i < list.count + 4 && rowIndex(focused(), list) !== 0; ++i)
                keyClick(Qt.Key_Tab)
            for (let i = 1; i < list.count; ++i) {
                keyClick(Qt.Key_Down)
                compare(rowIndex(focused(), list), i)
                verify(inSight(list.itemAtIndex(i), list), "Down reached row " + i + " out of sight")
            }
            keyClick(Qt.Key_Up)
            compare(rowIndex(focused(), list), list.count - 2)
            keyClick(Qt.Key_Return)
            compare(given, ["accepted"])
            compare(data.answer(dialog), data.expected)
        }

        // On a page of settings taller than the window, Up and Down go from
        // row to row (onto a row's own switch and on from it) and stop at
        // the ends; Tab and Down scroll the row they reach into sight.
        function test_upDownAndTabOnASettingsPage_data() {
            return [{tag: "Down", key: Qt.Key_Down}, {tag: "Tab", key: Qt.Key_Tab}]
        }

        function test_upDownAndTabOnASettingsPage(data) {
            const page = createTemporaryObject(settingsComponent, root)
            const view = findChild(page, "flickable")
            const first = findChild(page, "row0")
            first.forceActiveFocus(Qt.TabFocusReason)
            verify(view.contentHeight > view.height * 2, "the page scrolls")
            for (let i = 1; i < 16; ++i) {
                keyClick(data.key)
                compare(rowName(focused()), "row" + i)
                verify(inSight(focused(), view), "row " + i + " is out of sight")
            }
            if (data.key === Qt.Key_Down) {
                keyClick(Qt.Key_Down)
                compare(rowName(focused()), "row15")
            }
            keyClick(Qt.Key_Up)
            compare(rowName(focused()), "row14")
            verify(focused().visualFocus !== false)
            // From the switch's row too: the switch keeps its position.
            const toggle = findChild(page, "row5").switchControl
            const checked = toggle.checked
            toggle.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Up)
            compare(rowName(focused()), "row4")
            toggle.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Down)
            compare(rowName(focused()), "row6")
            compare(toggle.checked, checked)
        }
    }
}
