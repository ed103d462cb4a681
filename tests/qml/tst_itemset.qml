import QtQuick
import QtTest
import com.tamselo.kxlib 1.0
import qml

// Data items, their groups and the per-device item set over the test tree:
// the fetch and preview counts, the flags of the set, and its records and
// alerts through stand-ins found by name, as a device page provides them.
TestCase {
    id: testCase
    name: "ItemSet"

    readonly property string service: "com.test.itemset"
    readonly property string otherService: "com.test.other"

    // Stand-ins for the page's objects (found by name) and the program's
    // services (handed to the set).
    property var notifications: QtObject {
        property var created: []
        property var removed: []
        function alarmCreated(a) { created.push(a) }
        function alarmRemoved(a) { removed.push(a) }
    }
    property var settingsManager: QtObject {
        property int checks: 0
        property bool supported: true
        signal settingsFetched(string service)
        signal error(int error)
        function checkSettingsFileSupport(pid) {
            checks += 1
            if (!supported)
                error(8)
            return supported
        }
        function getExtendedData() { return ({}) }
    }
    property var productStore: QtObject {
        property var products: []
        property var known: []
        property var networks: []
        function syncProduct(serial, pid, name) { products.push([serial, pid, name]) }
        function syncKnownProducts(serial, pid, name, uniqueId, when) { known.push([uniqueId, name]) }
        function syncNetwork(id, key, name) { networks.push([id, key, name]) }
    }
    property bool itemsLoadAllowed: true
    // The opening time of the page, found by name as the set finds it; -1
    // as where no device page makes the set.
    property double pageOpenedAt: -1

    Component {
        id: groupComponent
        ZUdiItemGroup {
            property alias a: a
            property alias b: b
            property alias c: c
            readonly property ZUdiItem first: ZUdiItem { id: a; bind: Utils.path(testCase.service, "/A") }
            readonly property ZUdiItem second: ZUdiItem { id: b; bind: Utils.path(testCase.service, "/B") }
            readonly property ZUdiItem third: ZUdiItem { id: c; bind: Utils.path(testCase.service, "/C") }
            readonly property ZUdiItem unbound: ZUdiItem {}
        }
    }

    Component {
        id: familyComponent
        ProductZUdiItems {
            id: set
            readonly property ZUdiItemGroup live_data: ZUdiItemGroup {
                readonly property ZUdiItem voltage: ZUdiItem { bind: Utils.path(set.bindPrefix, "/Dc/0/Voltage") }
            }
            readonly property ZUdiItemGroup battery_settings: ZUdiItemGroup {
                readonly property ZUdiItem absorption: ZUdiItem { bind: Utils.path(set.bindPrefix, "/Settings/Absorption") }
            }
            readonly property ZUdiItemGroup distributor_settings_and_live_data: ZUdiItemGroup {
                readonly property ZUdiItem fuse: ZUdiItem { bind: Utils.path(set.bindPrefix, "/Fuse") }
            }
            readonly property ZUdiItemGroup alarms: ZUdiItemGroup {
                readonly property ZUdiItem lowSoc: ZUdiItem { bind: Utils.path(set.bindPrefix, "/Alarms/LowSoc") }
            }
        }
    }

    function init() {
        TestTree.addService(service)
        TestTree.addService(otherService)
        settingsManager.supported = true
        settingsManager.checks = 0
        productStore.products = []
        productStore.known = []
        productStore.networks = []
        notifications.created = []
        notifications.removed = []
    }

    function cleanup() {
        TestTree.clear()
        pageOpenedAt = -1
    }

    function uid(path) {
        return Utils.path(service, path)
    }

    function activeGroup(states) {
        var paths = ["/A", "/B", "/C"]
        for (var i = 0; i < states.length; ++i)
            TestTree.produce(uid(paths[i]), i, states[i])
        var group = createTemporaryObject(groupComponent, testCase)
        group.active = true
        wait(0) // the start is deferred to the end of the pass
        return group
    }

    // The device answers the reads the group asked for.
    function answer(paths) {
        for (var i = 0; i < paths.length; ++i)
            TestTree.setState(uid(paths[i]), KxQuickItem.Synchronized)
    }

    // Values in the tree before the group started (an earlier page left
    // them) are read again and count only once they come back; a preview is
    // the user's staging and counts as it is.
    function test_groupAtStart_data() {
        return [
            { tag: "synchronized, offline, preview", states: [4, 1, 5], reread: ["/A", "/B"],
              preview: 1 },
            { tag: "one requested", states: [4, 2, 4], reread: ["/A", "/C"], preview: 0 },
        ]
    }

    function test_groupAtStart(data) {
        var group = activeGroup(data.states)
        compare(group.totalItems, 3) // the unbound item does not count
        verify(!group.allItemsFetchCompleted)
        compare(group.settingsInPreview, data.preview)
        var members = { "/A": group.a, "/B": group.b, "/C": group.c }
        for (var i = 0; i < data.reread.length; ++i)
            verify(members[data.reread[i]].forcedRequest, data.reread[i])
        answer(data.reread)
        compare(group.allItemsFetchCompleted, data.states.indexOf(KxQuickItem.Requested) === -1)
        answer(["/B"])
        verify(group.allItemsFetchCompleted)
    }

    // A state change is counted per item: one item answering twice does not
    // complete a group whose other item is still outstanding.
    function test_groupCountsDistinctItems() {
        var group = activeGroup([2, 2, 2])
        TestTree.setState(uid("/A"), KxQuickItem.Synchronized)
        TestTree.setState(uid("/A"), KxQuickItem.Requested)
        TestTree.setState(uid("/A"), KxQuickItem.Offline)
        TestTree.setState(uid("/B"), KxQuickItem.Synchronized)
        verify(!group.allItemsFetchCompleted)
        TestTree.setState(uid("/C"), KxQuickItem.Offline)
        verify(group.allItemsFetchCompleted)
    }

    // A value that arrived after the page opened was read for it, if by
    // another of its readers before the group's items were bound (a gauge
    // made before the set): it counts at once and is not read again behind
    // the rest of the queue. What an earlier page left still is.
    function test_groupCountsWhatArrivedSinceThePageOpened_data() {
        return [
            { tag: "all before the opening", since: 3, reread: ["/A", "/B", "/C"] },
            { tag: "one before, two since", since: 1, reread: ["/A"] },
            { tag: "all since", since: 0, reread: [] },
            { tag: "no opening known", since: -1, reread: ["/A", "/B", "/C"] },
        ]
    }

    function test_groupCountsWhatArrivedSinceThePageOpened(data) {
        var paths = ["/A", "/B", "/C"]
        var opened = -1
        for (var i = 0; i < paths.length; ++i) {
            if (i === data.since) {
                wait(2) // apart by the clock's millisecond
                opened = Date.now()
            }
            TestTree.produce(uid(paths[i]), i, KxQuickItem.Synchronized)
        }
        if (data.since === 3) {
            wait(2)
            opened = Date.now()
        }
        var group = createTemporaryObject(groupComponent, testCase, { fetchedSince: opened })
        group.active = true
        wait(0)
        var members = { "/A": group.a, "/B": group.b, "/C": group.c }
        for (var j = 0; j < paths.length; ++j)
            compare(members[paths[j]].forcedRequest, data.reread.indexOf(paths[j]) !== -1, paths[j])
        compare(group.allItemsFetchCompleted, data.reread.length === 0)
        answer(data.reread)
        verify(group.allItemsFetchCompleted)
    }

    function test_groupPreviewCountAfterCompletion() {
        var group = activeGroup([4, 4, 4])
        answer(["/A", "/B", "/C"])
        verify(group.allItemsFetchCompleted)
        TestTree.setState(uid("/A"), KxQuickItem.Preview)
        TestTree.setState(uid("/B"), KxQuickItem.Preview)
        compare(group.settingsInPreview, 2)
        TestTree.setState(uid("/A"), KxQuickItem.Synchronized)
        TestTree.setState(uid("/B"), KxQuickItem.Synchronized)
        TestTree.setState(uid("/C"), KxQuickItem.Synchronized)
        compare(group.settingsInPreview, 0)
    }

    function test_groupStopAndRecount() {
        var group = activeGroup([4, 2, 4])
        answer(["/A", "/C"])
        group.active = false
        verify(!group.allItemsFetchCompleted)
        compare(group.totalItems, 0)
        TestTree.setState(uid("/B"), KxQuickItem.Offline) // not watched now
        group.active = true
        wait(0)
        verify(group.allItemsFetchCompleted)
    }

    function test_setWithoutPrefixIsInert() {
        var set = createTemporaryObject(familyComponent, testCase, { connected: true })
        wait(0)
        verify(!set.live_data.active)
        verify(!set.liveDataReady)
        verify(!set.allSettingsFetched)
    }

    function makeSet() {
        var set = createTemporaryObject(familyComponent, testCase, {
                                            bindPrefix: service,
                                            settingsManager: settingsManager,
                                            productStore: productStore,
                                            networkStore: productStore
                                        })
        set.connected = true
        // The groups start at the end of the pass in which they were wired.
        tryVerify(() => set.settings_common._initialCheckCompleted)
        return set
    }

    function test_flagsFollowTheGroupKeys() {
        TestTree.produce(uid("/Dc/0/Voltage"), 12.5, KxQuickItem.Requested)
        TestTree.produce(uid("/Settings/Absorption"), 14.4, KxQuickItem.Requested)
        TestTree.produce(uid("/Fuse"), 1, KxQuickItem.Requested)
        var set = makeSet()
        verify(set.live_data.active)
        compare(Object.keys(set.settingsGroups).sort(),
                ["battery_settings", "distributor_settings_and_live_data", "settings_common"])

        TestTree.setState(uid("/Dc/0/Voltage"), KxQuickItem.Synchronized)
        TestTree.setState(uid("/Fuse"), KxQuickItem.Synchronized)
        verify(set.liveDataReady) // the last live group to change wins
        TestTree.setState(uid("/Settings/Absorption"), KxQuickItem.Synchronized)
        verify(!set.allSettingsFetched) // "/Settings/RestoreDefaults" is still out
        TestTree.produce(uid("/Settings/RestoreDefaults"), 0, KxQuickItem.Offline)
        tryVerify(() => set.allSettingsFetched)
        verify(set.settingsFilesSupported)

        // A disconnection stops the live data; the settings stay fetched.
        set.connected = false
        verify(!set.liveDataReady)
        verify(set.allSettingsFetched)
        set.connected = true
        tryVerify(() => set.liveDataReady)
    }

    // Signals about another device, and an error that is not the answer to
    // this set's own check, change nothing.
    function test_settingsManagerSignalsForThisServiceOnly() {
        var set = makeSet()
        settingsManager.settingsFetched(otherService)
        verify(!set.allSettingsFetched)
        settingsManager.settingsFetched(service)
        verify(set.allSettingsFetched)
        verify(set.settingsFilesSupported)
        settingsManager.error(8)
        verify(set.settingsFilesSupported)

        settingsManager.supported = false
        var other = makeSet()
        settingsManager.settingsFetched(service)
        verify(!other.settingsFilesSupported)
    }

    function test_previewCountOfNamedGroup() {
        TestTree.produce(uid("/Settings/Absorption"), 14.4, KxQuickItem.Preview)
        var set = makeSet()
        tryCompare(set.battery_settings, "settingsInPreview", 1)
        compare(set.getPreviewSettings("battery_settings"), 1)
        compare(set.getPreviewSettings("no_such_group"), 0)
        compare(set.getPreviewSettings("bindPrefix"), 0)
    }

    function test_alertsReplacedNeverDoubled() {
        var set = makeSet()
        var alarm = set.alarms.lowSoc
        set.handleAlerts(alarm, "ic_alarm_low_soc") // no value yet: nothing
        compare(notifications.removed.length, 0)
        TestTree.produce(uid("/Alarms/LowSoc"), 3)
        set.handleAlerts(alarm, "ic_alarm_low_soc")
        set.handleAlerts(alarm, "ic_alarm_low_soc")
        compare(notifications.created.length, 2)
        compare(notifications.removed.length, 2)
        compare(notifications.created[1].icon, "qrc:/theme/ic_alarm_low_soc.svg")
        compare(notifications.created[1].id, uid("/Alarms/LowSoc"))
        TestTree.produce(uid("/Alarms/LowSoc"), 0)
        set.handleAlerts(alarm)
        compare(notifications.created.length, 2)
        compare(notifications.removed.length, 3)
    }

    // The set hands its page's opening time to its groups and counts the
    // product details the page read since then as its own.
    function test_setCountsWhatThePageReadBeforeIt() {
        TestTree.produce(uid("/CustomName"), "Boat") // left by the device list
        wait(2)
        pageOpenedAt = Date.now()
        TestTree.produce(uid("/ProductId"), 0xA042)
        TestTree.produce(uid("/Serial"), "HQ1")
        TestTree.produce(uid("/Description2"), "")
        TestTree.produce(uid("/Dc/0/Voltage"), 12.5)
        var set = makeSet()
        tryVerify(() => set.liveDataReady)
        compare(set.live_data.fetchedSince, pageOpenedAt)
        verify(!set.productDetailsFetched) // the name is read again
        answer(["/CustomName"])
        tryVerify(() => set.productDetailsFetched)
    }

    function test_productRecordedOnceAndNeverUnderEmptyId() {
        TestTree.produce(uid("/ProductId"), 0xA042)
        TestTree.produce(uid("/Serial"), "HQ1")
        TestTree.produce(uid("/CustomName"), "Boat")
        TestTree.produce(uid("/Description2"), "")
        var set = makeSet()
        verify(!set.productDetailsFetched) // what the tree held is read again
        answer(["/ProductId", "/Serial", "/CustomName", "/Description2"])
        tryVerify(() => set.productDetailsFetched)
        compare(productStore.products.length, 1)
        compare(productStore.products[0][2], "Boat")
        compare(productStore.known.length, 0)

        TestTree.produce(uid("/Description2"), " BLE HQ1 ")
        var withId = makeSet()
        answer(["/ProductId", "/Serial", "/CustomName", "/Description2"])
        tryVerify(() => withId.productDetailsFetched)
        compare(productStore.known.length, 1)
        compare(productStore.known[0][0], "HQ1")
        set.connected = false
        verify(set.productDetailsFetched) // latched
        compare(productStore.products.length, 2)
    }

    // Networking found through the parent chain; a network name that goes
    // offline is dropped locally and never written back.
    function test_networkFromChainAndNoWriteWhenNameGoesOffline() {
        TestTree.produce(uid("/BleNetwork/NetworkId"), new Uint8Array([0x12, 0x34]).buffer)
        TestTree.produce(uid("/BleNetwork/NetworkKey"), new Uint8Array([1, 2, 3, 4]).buffer)
        TestTree.produce(uid("/BleNetwork/NetworkName"), "Fleet")
        TestTree.produce(uid("/PinCodeStatus"), 0)
        TestTree.produce(uid("/BleMode"), 1)
        var set = makeSet()
        tryVerify(() => set.bleNetworkCapable)
        compare(set.bleNetworkPrefix, uid("/BleNetwork"))
        verify(set.isDefaultPin)
        compare(set.bleIsEnabled, true)
        tryVerify(() => set.memberOfNetwork)
        compare(productStore.networks.length, 1)
        compare(productStore.networks[0][0], "1234")
        verify(set.ble_networking.bleNetworkKey.obfuscateLogSetValue)

        TestTree.setState(uid("/BleNetwork/NetworkName"), KxQuickItem.Offline)
        verify(!set.memberOfNetwork)
        compare(set.ble_networking.bleNetworkName.state, KxQuickItem.Offline)
        compare(set.ble_networking.bleNetworkName.value, "Fleet")
        // Every set carries a settings-lock controller for its device.
        verify(set.lockSettingsController !== null)
        compare(set.lockSettingsController.bindPrefix, set.bindPrefix)
    }
}
