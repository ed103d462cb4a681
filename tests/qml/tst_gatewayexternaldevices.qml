import QtQuick
import QtQuick.Controls
import QtTest
import com.tamselo.kxlib 1.0
import qml

// The Bluetooth sensors of a gateway on a gateway of the test tree: which
// devices are listed, when a device can be switched on, that a stored key
// goes to the gateway only on the user's switch-on (key first, then the
// switch), the last-seen texts and the name limit.
TestCase {
    id: testCase
    name: "GatewayExternalDevices"
    width: 480
    height: 800
    when: windowShown

    readonly property string service: "com.test.gateway.mqtt_5"
    readonly property Item host: parent
    property var items: null
    property var stackView: null
    property bool isDemoProduct: false
    // Paired devices of the product store, as it hands them to the page.
    property QtObject pairedStore: QtObject {
        function getAdvertisementKeys() {
            return [{ "macAddress": "c0ffee000001", "advertisementKey": "00112233445566778899aabbccddeeff" }]
        }
        function getAdvertisementKey(mac) {
            return mac === "c0ffee000001" ? "00112233445566778899aabbccddeeff" : ""
        }
    }

    Component {
        id: itemSetComponent
        ZUdiItemsOrlinDevice {}
    }
    Component {
        id: listComponent
        PageSettingsOrlinExternalDevices {
            width: 480
            height: 800
        }
    }
    Component {
        id: actionsComponent
        ExternalDeviceActions {}
    }
    Component {
        id: devicePageComponent
        PageSettingsZJExternalDevice {
            width: 480
            height: 800
        }
    }

    property var savedHelper: null

    function initTestCase() {
        savedHelper = Products.ProductsHelper
        Products.ProductsHelper = ProductsHelper
    }

    function cleanupTestCase() {
        Products.ProductsHelper = savedHelper
    }

    function uid(path) {
        return service + "/Strevin/ExternalDevices/" + path
    }

    function mac(hex) {
        return Utils.fromHexStringToByteArray(hex)
    }

    function init() {
        isDemoProduct = false
        TestTree.addService(service)
        TestTree.produce(uid("Key"), {})
        TestTree.produce(uid("Enabled"), { "a": false, "b": false, "c": true })
        TestTree.produce(uid("Flags"), { "a": 1, "b": 1, "c": 0 })
        TestTree.produce(uid("Mac"), { "a": mac("c0ffee000001"), "b": mac("c0ffee000002"),
                                       "c": mac("c0ffee000003") })
        TestTree.produce(uid("Name"), { "a": "Shunt", "b": "Solar", "c": null })
        TestTree.produce(uid("Rssi"), { "a": -70, "b": 0 })
        TestTree.produce(uid("Error"), { "d": "Decryption failed" })
    }

    function cleanup() {
        TestTree.clear()
    }

    function makeList() {
        items = createTemporaryObject(itemSetComponent, testCase, { bindPrefix: service })
        var page = createTemporaryObject(listComponent, host, { items: items, bindPrefix: service,
                                             productStore: pairedStore })
        verify(page)
        TestTree.clearWrites()
        return page
    }

    function row(page, tag) {
        var list = findChild(page, "devicesList")
        for (var i = 0; i < list.count; ++i) {
            var r = list.itemAtIndex(i)
            if (r && r.itemid === tag)
                return r
        }
        return null
    }

    function test_listedTags() {
        var page = makeList()
        // No last-seen map: nothing listed, whatever the other maps hold.
        compare(page.alltags, [])
        verify(findChild(page, "footerLabel").text.indexOf("No external devices detected.") !== -1)
        TestTree.produce(uid("LastSeen"), { "c": 5, "a": 90 })
        tryVerify(() => page.alltags.length === 4)
        compare(page.alltags, ["c", "a", "b", "d"])
        verify(findChild(page, "footerLabel").text.indexOf("No external devices detected.") === -1)
    }

    function test_switchNeedsKey() {
        TestTree.produce(uid("LastSeen"), { "a": 90, "b": 7200, "c": 0 })
        var page = makeList()
        tryVerify(() => row(page, "b") !== null)
        // Paired with this program: the switch. Unknown MAC: the lock.
        verify(row(page, "a").canenable)
        verify(!row(page, "b").canenable)
        verify(row(page, "c").canenable)
        verify(findChild(row(page, "b"), "lockIcon").visible)
        // The gateway listing devices sends no key by itself.
        TestTree.produce(uid("Flags"), { "a": 1, "b": 1, "c": 0 })
        TestTree.produce(uid("Enabled"), { "a": true, "b": false, "c": true })
        compare(TestTree.writes().length, 0)

        var dialog = findChild(page, "encryptedDialog")
        mouseClick(row(page, "b"))
        tryCompare(dialog, "opened", true)
        dialog.close()
        tryCompare(dialog, "visible", false)

        TestTree.produce(uid("Enabled"), { "a": false, "b": false, "c": true })
        tryVerify(() => !findChild(row(page, "a"), "enableSwitch").checked)
        TestTree.clearWrites()
        mouseClick(findChild(row(page, "a"), "enableSwitch"))
        tryVerify(() => TestTree.writes().length === 2)
        var writes = TestTree.writes()
        compare(writes[0].uid, uid("Key"))
        compare(writes[0].value[0], "a")
        compare(Utils.fromByteArrayToHexString(writes[0].value[1]), "00112233445566778899aabbccddeeff")
        compare(writes[1], { "uid": uid("Enabled"), "value": ["a", true] })
    }

    function test_demoWritesNothing() {
        isDemoProduct = true
        var written = []
        var recorder = { "setValue": v => written.push(v) }
        var demoItems = { "external_devices": { "blekey": recorder, "enabled": recorder,
                                                "name": recorder } }
        var actions = createTemporaryObject(actionsComponent, testCase, { items: demoItems,
                                                                            store: pairedStore })
        actions.setEnabled("a", true, 1, undefined, mac("c0ffee000001"))
        actions.setName("a", "Boat")
        compare(written, [])
        isDemoProduct = false
        actions.setEnabled("a", true, 1, undefined, mac("c0ffee000001"))
        compare(written.length, 2)
    }

    function test_lastSeenText_data() {
        return [
            { tag: "0", seconds: 0, text: "0 seconds ago" },
            { tag: "59.6", seconds: 59.6, text: "1 minute ago" },
            { tag: "90", seconds: 90, text: "1 minute 30 seconds ago" },
            { tag: "120", seconds: 120, text: "2 minutes ago" },
            { tag: "3660", seconds: 3660, text: "1 hour 1 minutes ago" },
            { tag: "7200", seconds: 7200, text: "2 hours ago" },
            { tag: "90000", seconds: 90000, text: "1 day ago" },
            { tag: "172800", seconds: 172800, text: "2 days ago" }
        ]
    }

    function test_lastSeenText(data) {
        var actions = createTemporaryObject(actionsComponent, testCase)
        compare(actions.lastSeenText(data.seconds), data.text)
    }

    function test_nameLimit() {
        items = createTemporaryObject(itemSetComponent, testCase, { bindPrefix: service })
        var page = createTemporaryObject(devicePageComponent, host, {
                                             items: items, deviceid: "a", devicename: "Shunt",
                                             deviceenabled: false, deviceflags: 1,
                                             devicemac: mac("c0ffee000001")
                                         })
        var dialog = findChild(page, "nameDialog")
        dialog.open()
        tryCompare(dialog, "opened", true)
        compare(dialog.text, "Shunt")
        dialog.text = "x".repeat(80)
        verify(dialog.atLimit)
        compare(dialog.description, "Custom names are limited to 80 characters")
        // Two bytes a character: the field takes no more than 80 bytes.
        dialog.text = ""
        dialog.textItem.insert(0, "\u00e9".repeat(60))
        compare(dialog.text.length, 40)
        verify(!dialog.atLimit)
        TestTree.clearWrites()
        dialog.accept()
        compare(TestTree.writes(), [{ "uid": uid("Name"), "value": ["a", "\u00e9".repeat(40)] }])
    }
}
