import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The small shared pieces of the device pages and lists: notice card,
// gateway busy indicator, state table, connection pane and search boxes.
TestCase {
    id: testCase
    name: "DeviceFrame"
    width: 480
    height: 640
    when: windowShown

    readonly property Item host: parent

    Component {
        id: cardComponent
        CardSettingsNotification { width: 400; title: "Title"; description: "Text" }
    }
    Component {
        id: busyComponent
        BusyIndicatorMqtt {}
    }
    Component {
        id: stateComponent
        SystemState {}
    }
    Component {
        id: paneComponent
        Item {
            width: 480
            height: 640
            property alias pane: pane
            PaneConnectionIndicator { id: pane }
        }
    }
    Component {
        id: searchComponent
        ToolBarSearchBox { width: 246 }
    }
    Component {
        id: searchPaneComponent
        Item {
            width: 400
            height: 200
            property alias pane: pane
            SearchPane { id: pane }
        }
    }

    function visibleButtonTexts(card) {
        var texts = []
        var row = findChild(card, "buttonRow")
        for (var i = 0; i < row.children.length; ++i) {
            if (row.children[i].visible)
                texts.push(row.children[i].text)
        }
        return texts
    }

    function test_cardButtons_data() {
        return [
            { tag: "none", buttons: 0, texts: [] },
            { tag: "apply and discard", buttons: Dialog.Apply | Dialog.Discard, texts: ["Apply", "Discard"] },
            { tag: "ok and cancel show nothing", buttons: Dialog.Ok | Dialog.Cancel, texts: [] },
            { tag: "save", buttons: Dialog.Save, texts: ["Store settings"] },
        ]
    }

    function test_cardButtons(data) {
        var card = createTemporaryObject(cardComponent, host, { standardButtons: data.buttons })
        compare(visibleButtonTexts(card), data.texts)
        verify(findChild(card, "buttonRow").height >= 16)
    }

    function test_cardFadesThenGivesItsPlaceUp() {
        var card = createTemporaryObject(cardComponent, host)
        var accepted = createTemporaryObject(spyComponent, testCase, { target: card, signalName: "accepted" })
        verify(card.visible)
        card.show = false
        verify(card.visible) // still fading
        tryCompare(card, "visible", false)
        card.show = true
        tryCompare(card, "visible", true)
        card.standardButtons = Dialog.Apply
        var apply = findChild(card, "buttonRow").children[0]
        mouseClick(apply)
        compare(accepted.count, 1)
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    function test_busyIndicatorHidesAfterDelay() {
        var busy = createTemporaryObject(busyComponent, host, { hideDebounceMs: 200 })
        verify(!busy.visible)
        busy.active = true
        verify(busy.visible)
        busy.active = false
        wait(50)
        busy.active = true
        busy.active = false
        verify(busy.visible)
        tryCompare(busy, "visible", false)
    }

    function test_stateTable_data() {
        return [
            { tag: "absorption", value: 4, name: "absorption", text: "Absorption" },
            { tag: "0xF8 shares a text", value: 0xF8, name: "caldrin", text: "Bulk" },
            { tag: "no row", value: 0xF4, name: "Unknown", text: "Unknown" },
            { tag: "text is no state", value: "4", name: "Unknown", text: "Unknown" },
        ]
    }

    function test_stateTable(data) {
        var table = createTemporaryObject(stateComponent, testCase)
        compare(table.getStateName(data.value), data.name)
        compare(table.getStateText(data.value), data.text)
        compare(AlarmsAndErrors.PreAlarm, 4)
        compare(AlarmsAndErrors.None, 0)
    }

    function test_connectionPane() {
        var holder = createTemporaryObject(paneComponent, host)
        var pane = holder.pane
        pane.connectionProgress = 0.5
        compare(findChild(pane, "percentLabel").text, "50%")
        compare(findChild(pane, "progressBar").value, 0.5)
        verify(!findChild(pane, "pinHint").visible)
        pane.isBluetoothConnection = true
        verify(findChild(pane, "pinHint").visible)
        verify(findChild(pane, "pinHint").text.indexOf("472915") !== -1)
        verify(!findChild(pane, "bondingHint").visible) // not on this platform
    }

    function test_searchBoxToggle() {
        var box = createTemporaryObject(searchComponent, host)
        if (VStyle.useLargeScreenLayout)
            skip("the box is always shown in the large-screen layout")
        verify(!box.visible)
        box.toggle()
        verify(box.visible)
        box.text = "boat"
        box.toggle()
        verify(!box.visible)
        compare(box.text, "")
    }

    function test_searchPaneClearThenClose() {
        var holder = createTemporaryObject(searchPaneComponent, host)
        var pane = holder.pane
        pane.toggle()
        compare(pane.state, "expanded")
        // Both slides over: the field's box stands once the pane has come down.
        tryCompare(pane.contentChildren[0], "y", 0)
        pane.text = "abc"
        var clear = findChild(pane, "clearArea")
        mouseClick(clear)
        compare(pane.text, "")
        compare(pane.state, "expanded")
        mouseClick(clear)
        compare(pane.state, "")
    }
}
