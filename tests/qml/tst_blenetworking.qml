import QtQuick
import QtQuick.Controls
import QtTest
import com.tamselo.kxlib 1.0
import qml

// The Bluetooth networking page on a device of the test tree and the real
// product store: what create, leave and the key dialog write, store and show.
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

    function storedNetwork(id) {
        var networks = ProductDB.getNetworks()
        for (var i = 0; i < networks.length; ++i) {
            if (networks[i].networkId === id)
                return networks[i]
        }
        return null
    }

    function test_blankNameWritesNothing() {
        var page = makePage()
        var before = ProductDB.getNetworks().length
        verify(!page.createNetwork("   "))
        compare(writes.length, 0)
        compare(ProductDB.getNetworks().length, before)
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
}
