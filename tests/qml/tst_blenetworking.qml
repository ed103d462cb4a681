import QtQuick
import QtQuick.Controls
import QtTest
import com.tamselo.kxlib 1.0
import qml

// The Bluetooth networking page on a device of the test tree and the real
// product store: what create, leave and the key dialog write, store and show,
// and the cards of the device itself and of the devices in range.
TestCase {
    id: testCase
    name: "BleNetworking"
    width: 480
    height: 640
    when: windowShown

    readonly property string service: "com.test.blenetworking"
    readonly property Item host: parent
    // The placing page's names, as a device page provides them.
    property var items: null
    property var stackView: null
    property bool isDemoProduct: false
    property bool itemsLoadAllowed: true
    property var writes: []

    Component {
        id: itemSetComponent
        ProductZUdiItems {}
    }

    Component {
        id: pageComponent
        PageSettingsBleNetworking {
            width: 480
            height: 640
        }
    }

    Component {
        id: recorder
        Connections {
            property string name
            function onValueChanged() {
                testCase.writes.push({ name: name, value: target.value })
            }
        }
    }

    Component {
        id: lockComponent
        QtObject {
            property bool hasSettingsLock: true
            property bool settingsUnlocked: false
            property bool settingsLocked: true
            property bool settingsLock_EnabledOrPinUnlocked: false
            function settingLocked(path) { return settingsLocked }
            function lockedSettingsClicked(view) {}
            function lockedIconSettingsClicked(view) {}
        }
    }

    // The catalogue as the window hands it its table; the script library is
    // shared by the test files, so it gets its old state back.
    property var savedHelper: null

    function initTestCase() {
        savedHelper = Products.ProductsHelper
        Products.ProductsHelper = ProductsHelper
    }

    function cleanupTestCase() {
        Products.ProductsHelper = savedHelper
    }

    function uid(path) {
        return Utils.path(service, path)
    }

    function bytes(value) {
        return Array.prototype.slice.call(Utils.toBytes(value))
    }

    function init() {
        writes = []
        TestTree.addService(service)
        TestTree.produce(uid("/BleNetwork/NetworkId"), Utils.invalidateByteArray(2))
        TestTree.produce(uid("/BleNetwork/NetworkKey"), Utils.invalidateByteArray(16))
        TestTree.produce(uid("/BleNetwork/NetworkName"), "")
    }

    function cleanup() {
        TestTree.clear()
    }

    function makePage() {
        var set = createTemporaryObject(itemSetComponent, testCase, { bindPrefix: service })
        tryVerify(() => set.bleNetworkCapable)
        var page = createTemporaryObject(pageComponent, host, { items: set, bindPrefix: service })
        verify(page)
        var net = set.ble_networking
        createTemporaryObject(recorder, testCase, { target: net.bleNetworkName, name: "name" })
        createTemporaryObject(recorder, testCase, { target: net.bleNetworkId, name: "id" })
        createTemporaryObject(recorder, testCase, { target: net.bleNetworkKey, name: "key" })
        return page
    }

    function storedNetwork(id, store) {
        var networks = (store || NetworkKeyStore).getNetworks()
        for (var i = 0; i < networks.length; ++i) {
            if (networks[i].networkId === id)
                return networks[i]
        }
        return null
    }

    function test_blankNameWritesNothing() {
        var page = makePage()
        var before = NetworkKeyStore.getNetworks().length
        verify(!page.createNetwork("   "))
        compare(writes.length, 0)
        compare(NetworkKeyStore.getNetworks().length, before)
    }

    function test_createWritesInOrderAndStores() {
        var page = makePage()
        verify(!page.isNetworking)
        verify(page.createNetwork(" Boat "))
        compare(writes.map(w => w.name), ["name", "id", "key"])
        compare(writes[0].value, " Boat ")
        var id = bytes(writes[1].value)
        var key = bytes(writes[2].value)
        compare(id.length, 2)
        compare(key.length, 16)
        verify(id.concat(key).every(b => b !== 0xFF), JSON.stringify(id.concat(key)))
        tryVerify(() => page.isNetworking)

        var row = storedNetwork(Utils.byteArrayAsString(writes[1].value))
        verify(row !== null)
        compare(row.networkName, " Boat ")
        compare(row.networkKey, Utils.byteArrayAsString(writes[2].value))
        // The product store's file holds the key only as cipher text.
        var fileRow = storedNetwork(row.networkId, ProductDB)
        compare(fileRow.networkName, " Boat ")
        verify(fileRow.networkKey.indexOf(row.networkKey) < 0, fileRow.networkKey)
        verify(!findChild(page, "keysNotSavedNote").visible)
        verify(page.availableNetworks.length >= 1)
        findChild(page, "joiningDialog").close()

        // Leaving writes the empty membership and keeps the stored network.
        writes = []
        page.leaveNetwork()
        compare(writes.map(w => w.name), ["id", "key", "name"])
        compare(bytes(writes[0].value), [0xFF, 0xFF])
        compare(bytes(writes[1].value), new Array(16).fill(0xFF))
        compare(writes[2].value, "")
        tryVerify(() => !page.isNetworking)
        verify(storedNetwork(row.networkId) !== null)
    }

    // Joining from the stored list writes the id, the key and the name, in
    // that order, as the device takes them; the store is not written.
    function test_joinFromStoredList() {
        verify(NetworkKeyStore.syncNetwork("5a6b", "0102030405060708090a0b0c0d0e0f10", "Harbour"))
        var page = makePage()
        var join = findChild(page, "joinButton")
        tryVerify(() => join.visible)
        join.clicked()
        var dialog = findChild(page, "networksDialog")
        tryVerify(() => dialog.opened)
        var index = dialog.availableNetworks.findIndex(n => n.networkId === "5a6b")
        verify(index >= 0)
        dialog.choose(index)
        var before = NetworkKeyStore.getNetworks().length
        dialog.accept()
        compare(writes.map(w => w.name), ["id", "key", "name"])
        compare(bytes(writes[0].value), [0x5a, 0x6b])
        compare(bytes(writes[1].value), [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16])
        compare(writes[2].value, "Harbour")
        compare(NetworkKeyStore.getNetworks().length, before)
        findChild(page, "joiningDialog").close()
        verify(NetworkKeyStore.deleteNetwork("5a6b"))
    }

    function test_keyMaskedUntilRevealed_data() {
        return [
            { tag: "unlocked", locked: false },
            { tag: "locked", locked: true },
        ]
    }

    function test_keyMaskedUntilRevealed(data) {
        var key = new Uint8Array([0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE,
                                  1, 2, 3, 4, 5, 6, 7, 8]).buffer
        TestTree.produce(uid("/BleNetwork/NetworkId"), new Uint8Array([0x12, 0x34]).buffer)
        TestTree.produce(uid("/BleNetwork/NetworkKey"), key)
        var page = makePage()
        if (data.locked)
            page.items.lockSettingsController = createTemporaryObject(lockComponent, testCase)
        tryVerify(() => page.isNetworking)
        page.showKey()
        var dialog = findChild(page, "keyDialog")
        var text = findChild(page, "keyText")
        tryVerify(() => dialog.opened)
        verify(text.text.indexOf("1032") < 0)
        var reveal = findChild(page, "revealButton")
        compare(reveal.enabled, !data.locked)
        compare(findChild(page, "leaveButton").enabled, !data.locked)
        if (!data.locked) {
            reveal.clicked()
            compare(text.text, "1032547698badcfe0102030405060708")
        }
        dialog.close()
        tryVerify(() => !dialog.visible)
        verify(text.text.indexOf("1032") < 0)
    }

    // --- Devices in range ---------------------------------------------------------

    function joinTestNetwork() {
        TestTree.produce(uid("/BleNetwork/NetworkId"), new Uint8Array([0x12, 0x34]).buffer)
        TestTree.produce(uid("/BleNetwork/NetworkKey"), new Uint8Array(16).fill(1).buffer)
        TestTree.produce(uid("/BleNetwork/NetworkName"), "Boat")
    }

    // Entry i of the in-range list, as the device reports it.
    function produceEntry(i, address, productId, timeAgo, rssi) {
        const entry = "/BleNetwork/DevicesInRange/" + i
        TestTree.produce(uid(entry + "/Address"), address)
        TestTree.produce(uid(entry + "/ProductId"), productId)
        TestTree.produce(uid(entry + "/TimeAgo"), timeAgo)
        TestTree.produce(uid(entry + "/AppVersion"), 0x0417FF)
        TestTree.produce(uid(entry + "/Rssi"), rssi)
    }

    function inRangeCards(page) {
        const column = findChild(page, "inRangeColumn")
        const cards = []
        for (let i = 0; i < column.children.length; ++i) {
            if (column.children[i].deviceIndex !== undefined)
                cards.push(column.children[i])
        }
        return cards.sort((a, b) => a.deviceIndex - b.deviceIndex)
    }

    // The lines the card shows, in order, joined by "|".
    function shownText(card) {
        const column = findChild(card, "featureLines")
        const texts = []
        for (let i = 0; i < column.children.length; ++i) {
            if (column.children[i].modelData !== undefined)
                texts.push(column.children[i].modelData.description)
        }
        return texts.join("|")
    }

    function expectLines(card, text) {
        tryVerify(() => shownText(card) === text, 5000, shownText(card))
    }

    // A count of 3 shows the device's own card and the cards of entries 1
    // and 2; the list's card of entry 0 exists but stays hidden. A count of
    // 0 hides the headers, not the device's own card.
    function test_inRangeCards() {
        joinTestNetwork()
        produceEntry(0, "HQ21wwAAAAA", 0xA3C0, 0, 127)
        produceEntry(1, "HQ22wwBBBBB", 0xA389, 3, -70)
        produceEntry(2, "HQyywwCCCCC", 0xA389, 9, 127)
        TestTree.produce(uid("/BleNetwork/DevicesInRange/Total"), 3)
        const page = makePage()
        tryVerify(() => page.isNetworking && page.inRangeCount === 3)
        const own = findChild(page, "thisDeviceCard")
        tryVerify(() => own.visible)
        compare(own.deviceIndex, 0)
        verify(own.appliesToOutputBattery, "a converter's own card reads the output battery")
        verify(!findChild(own, "statusMarker").visible)
        verify(!findChild(own, "signalBars").visible)
        verify(findChild(page, "thisDeviceHeader").visible)
        verify(findChild(page, "inRangeHeader").visible)

        const cards = inRangeCards(page)
        compare(cards.length, 3)
        compare(cards.map(c => c.visible), [false, true, true])
        compare(findChild(cards[1], "nameLine").text, "Lodrik")
        compare(findChild(cards[1], "modelLine").text, "Lodrik A389 - v4.17")
        compare(findChild(cards[1], "serialLine").text, "HQ22wwBBBBB")
        verify(findChild(cards[1], "signalBars").visible)
        verify(!findChild(cards[2], "signalBars").visible, "127 is no reading")

        TestTree.produce(uid("/BleNetwork/DevicesInRange/Total"), 0)
        tryVerify(() => !findChild(page, "inRangeHeader").visible)
        verify(!findChild(page, "thisDeviceHeader").visible)
        verify(own.visible)
        compare(inRangeCards(page).length, 0)
    }

    function test_statusMarker_data() {
        return [
            { tag: "heard now", timeAgo: 0, color: "#8bc34a", glyph: "done", tab: false },
            { tag: "heard 5 s ago", timeAgo: 5, color: "#8bc34a", glyph: "done", tab: false },
            { tag: "stale", timeAgo: 6, color: "#f29627", glyph: "bluetooth_disabled", tab: true },
            { tag: "no value", timeAgo: undefined, color: "#f29627", glyph: "bluetooth_disabled",
              tab: false },
        ]
    }

    function test_statusMarker(data) {
        joinTestNetwork()
        produceEntry(1, "HQ22wwBBBBB", 0xA389, 2, -80)
        if (data.timeAgo === undefined)
            TestTree.produce(uid("/BleNetwork/DevicesInRange/1/TimeAgo"), undefined, 1)
        else
            TestTree.produce(uid("/BleNetwork/DevicesInRange/1/TimeAgo"), data.timeAgo)
        TestTree.produce(uid("/BleNetwork/DevicesInRange/Total"), 2)
        const page = makePage()
        tryVerify(() => inRangeCards(page).length === 2 && inRangeCards(page)[1].visible)
        const card = inRangeCards(page)[1]
        const marker = findChild(card, "statusMarker")
        compare(String(marker.color), data.color)
        compare(findChild(card, "statusGlyph").name, data.glyph)
        tryVerify(() => findChild(card, "timeTab").visible === data.tab)
        // Heard again: the marker slides back and the tab goes.
        TestTree.produce(uid("/BleNetwork/DevicesInRange/1/TimeAgo"), 2)
        tryVerify(() => !findChild(card, "timeTab").visible)
        compare(findChild(card, "statusGlyph").name, "done")
    }

    // What the device takes from the others: the lines, their order and the
    // senders' names from the product store (a stored product whose serial
    // fits the address, the first by name), else the address text.
    function test_receivedLines_data() {
        const volt = 0xED8D, temp = 0xEDEC, curr = 0xED8C, parallel = 0xEC3E
        return [
            { tag: "voltage and temperature from one sender", output: false,
              slots: [[volt, "HQ21wwSTORE"], [temp, "HQ21wwSTORE"]],
              lines: ["Using battery voltage and temperature sense from:<br>Aft monitor - HQ2107STORE"] },
            { tag: "from two senders", output: false,
              slots: [[temp, "HQyywwOTHER"], [volt, "HQ21wwSTORE"]],
              lines: ["Using battery voltage sense from:<br>Aft monitor - HQ2107STORE",
                      "Using external battery temperature sense from:<br>HQyywwOTHER"] },
            { tag: "temperature alone", output: true, slots: [[temp, "HQ21wwSTORE"]],
              lines: ["Using external battery temperature sense from:<br>Aft monitor - HQ2107STORE"] },
            { tag: "output battery wording", output: true,
              slots: [[volt, "HQ21wwSTORE"], [curr, "HQ21wwSTORE"]],
              lines: ["Using output battery voltage sense from:<br>Aft monitor - HQ2107STORE",
                      "Using ouput battery current sense from:<br>Aft monitor - HQ2107STORE"] },
            { tag: "no sender", output: false, slots: [[parallel, "---"], [curr, "---"]], lines: [] },
            { tag: "synchronised charging", output: false, slots: [[parallel, "HQ21wwSTORE"]],
              lines: ["Synchronised charging"] },
            // Text of another form from the network is no pattern and no markup.
            { tag: "sender with wildcards", output: false, slots: [[volt, "HQ21ww_TORE"], [temp, "HQ%"]],
              lines: ["Using battery voltage sense from:<br>HQ21ww_TORE",
                      "Using external battery temperature sense from:<br>HQ%"] },
            { tag: "sender with markup", output: false, slots: [[curr, "<img src='x'>"]],
              lines: ["Using external battery current sense from:<br>&lt;img src=&#39;x&#39;&gt;"] },
        ]
    }

    function test_receivedLines(data) {
        // Two stored products fit the address: the first by name wins.
        ProductDB.syncProduct("HQ2107STORE", 0xA389, "Aft monitor")
        ProductDB.syncProduct("HQ2109STORE", 0xA389, "Bow monitor")
        joinTestNetwork()
        produceEntry(0, "HQ21wwAAAAA", 0xA389, 0, 127)
        TestTree.produce(uid("/BleNetwork/DevicesInRange/Total"), 1)
        for (let i = 0; i < data.slots.length; ++i) {
            TestTree.produce(uid("/BleNetwork/Receiving/" + i + "/Kxreg"), data.slots[i][0])
            TestTree.produce(uid("/BleNetwork/Receiving/" + i + "/SenderId"), data.slots[i][1])
        }
        TestTree.produce(uid("/BleNetwork/Receiving/NrOfReceivedKxregs"), data.slots.length)
        const page = makePage()
        const own = findChild(page, "thisDeviceCard")
        tryVerify(() => own.visible)
        own.appliesToOutputBattery = data.output
        own.featuresChanged()
        compare(own.getFeatures().map(l => l.description), data.lines)
        expectLines(own, data.lines.join("|"))
        // A slot that loses its values keeps its line.
        TestTree.produce(uid("/BleNetwork/Receiving/0/SenderId"), undefined, 1)
        TestTree.produce(uid("/BleNetwork/Receiving/0/Kxreg"), undefined, 1)
        compare(own.getFeatures().map(l => l.description), data.lines)
        compare(shownText(own), data.lines.join("|"))
    }

    // What the device shares: a register that leaves the list loses its line.
    function test_transmittedLines() {
        joinTestNetwork()
        produceEntry(0, "HQ21wwAAAAA", 0xA389, 0, 127)
        TestTree.produce(uid("/BleNetwork/Transmitting/0/Kxreg"), 0xED8D)
        TestTree.produce(uid("/BleNetwork/Transmitting/1/Kxreg"), 0xEDEC)
        TestTree.produce(uid("/BleNetwork/Transmitting/2/Kxreg"), 0x1202)
        TestTree.produce(uid("/BleNetwork/Transmitting/NrOfTransmittedKxregs"), 3)
        const page = makePage()
        const own = findChild(page, "thisDeviceCard")
        tryVerify(() => own.visible)
        tryCompare(own, "height", 75 + findChild(own, "featureLines").height)
        expectLines(own, ["Transmitting battery voltage and temperature sense",
                                      "Alternator speed"].join("|"))
        TestTree.produce(uid("/BleNetwork/Transmitting/1/Kxreg"), undefined, 1)
        expectLines(own, "Transmitting battery voltage sense|Alternator speed")
    }
}
