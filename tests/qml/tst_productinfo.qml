import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The product information page: the chain of devices a device is reached
// through, which of their cards show, and when a missing bus BMS is noticed.
TestCase {
    id: testCase
    name: "ProductInfo"
    width: 480
    height: 640
    when: windowShown

    readonly property Item host: parent
    readonly property string device: "com.test.info.device"
    readonly property string dongle: "com.test.info.dongle"
    property bool isOrlinChild: false
    property var items: null
    // The side panel's stack, as the page finds it by name.
    property var stackView: QtObject {
        property var pushed: null
        function push(what) { pushed = what }
        function safePop() {}
    }

    Component {
        id: pageComponent
        PageProductInfo {
            width: 480
            height: 640
        }
    }

    Component {
        id: itemSetComponent
        ProductZUdiItems {}
    }

    // The product table as the window hands it its catalogue; the script
    // library is shared by the test files, so it gets its old state back.
    property var savedHelper: null

    function initTestCase() {
        savedHelper = Products.ProductsHelper
        Products.ProductsHelper = ProductsHelper
    }

    function cleanupTestCase() {
        Products.ProductsHelper = savedHelper
    }

    function cleanup() {
        TestTree.clear()
        items = null
        isOrlinChild = false
        stackView.pushed = null
    }

    // The bug button of a debug build opens the family's debug page from its
    // folder, with the page's device and item set.
    function test_debugPage_data() {
        return [
            { tag: "rezur OVA", pid: 0xA3E8, page: "PageDebugRezurOva.qml", folder: "compactbms" },
            { tag: "current limiter", pid: 0xA3E0, page: "PageDebugZezurOroDA.qml", folder: "compactbms" },
            { tag: "pimbrel", pid: 0xA3EC, page: "PageDebugPimbrel.qml", folder: "compactbms" },
            { tag: "charging station", pid: 0xC025, page: "PageDebugEVCS.qml", folder: "evcs" }
        ]
    }

    function test_debugPage(data) {
        if (PlatformHelper.isDebugBuild !== true)
            skip("the bug button shows in a debug build only")
        TestTree.addService(device)
        TestTree.produce(device + "/ProductId", data.pid)
        items = createTemporaryObject(itemSetComponent, testCase, { bindPrefix: device })
        var page = createTemporaryObject(pageComponent, host, { bindPrefix: device })
        var button = findChild(page, "debugButton")
        tryVerify(function () { return button.visible })
        button.clicked()
        verify(stackView.pushed !== null)
        compare(stackView.pushed[0], ProductsHelper.pageUrl(data.page))
        verify(String(stackView.pushed[0]).endsWith("/" + data.folder + "/" + data.page), stackView.pushed[0])
        compare(stackView.pushed[1].items, items)
    }

    function test_parentChain_data() {
        return [
            { tag: "no parent", parent: "", orlin: false, rows: ["com.test.info.device"] },
            { tag: "through a dongle", parent: "com.test.info.dongle", orlin: false,
                rows: ["com.test.info.device", "com.test.info.dongle"] },
            { tag: "behind a gateway", parent: "com.test.info.orlin_1", orlin: true,
                rows: ["com.test.info.device"] },
            { tag: "transport's own device", parent: "com.test.info.swinterface_0", orlin: false,
                rows: ["com.test.info.device"] },
        ]
    }

    function test_parentChain(data) {
        TestTree.addService(device)
        if (data.parent !== "") {
            TestTree.addService(data.parent)
            TestTree.produce(device + "/Interfaces/ParentDevice", data.parent)
        }
        isOrlinChild = data.orlin
        var page = createTemporaryObject(pageComponent, host, { bindPrefix: device })
        var rows = []
        tryVerify(function () { return page.parentDevices.rowCount() === data.rows.length })
        for (var i = 0; i < page.parentDevices.rowCount(); ++i)
            rows.push(page.parentDevices.data(page.parentDevices.index(i, 0), Qt.UserRole + 1))
        compare(rows, data.rows)
    }

    // A card takes its own height in the page's column, so what follows it
    // (the lock card) starts below it instead of over it.
    function test_cardTakesItsHeight() {
        TestTree.addService(device)
        var page = createTemporaryObject(pageComponent, host, { bindPrefix: device })
        var chain = findChild(page, "chainCards")
        tryVerify(function () { return chain.count === 1 && chain.itemAt(0).item !== null })
        var card = chain.itemAt(0)
        tryVerify(function () { return card.item.height > 100 })
        compare(card.height, card.item.height)
    }

    // A card that is absent or hidden takes no room in the column: the
    // column with the device card alone is as tall as that card, and the
    // lock card follows the device card one spacing below it.
    function test_noGapForAbsentCards_data() {
        return [
            { tag: "device card alone", lock: false },
            { tag: "lock card below the device card", lock: true },
        ]
    }

    function test_noGapForAbsentCards(data) {
        TestTree.addService(device)
        if (data.lock)
            TestTree.produce(device + "/Capabilities/HasSettingsLock", 1)
        items = createTemporaryObject(itemSetComponent, testCase, { bindPrefix: device })
        var page = createTemporaryObject(pageComponent, host, { bindPrefix: device })
        var chain = findChild(page, "chainCards")
        tryVerify(function () { return chain.count === 1 && chain.itemAt(0).item !== null })
        var card = chain.itemAt(0)
        tryVerify(function () { return card.item.height > 100 })
        var column = card.parent
        // The card grows once the product's record is in: compare with its
        // height as it is then, not as it was when the card first showed.
        if (!data.lock) {
            tryVerify(function () { return column.implicitHeight === card.height })
            return
        }
        var lock = findChild(page, "lockSettingsCard")
        tryVerify(function () { return lock.item !== null && lock.height > 0 })
        tryVerify(function () { return lock.y === card.y + card.height + column.spacing })
        tryVerify(function () { return column.implicitHeight === lock.y + lock.height })
    }

    function test_cardVisible_data() {
        return [
            { tag: "own device", service: "com.test.info.device", product: { showAsParent: false }, shown: true },
            { tag: "parent shown as parent", service: "x", product: { showAsParent: true }, shown: true },
            { tag: "parent hidden in a release build", service: "x", product: { showAsParent: false },
                shown: PlatformHelper.isDebugBuild === true },
        ]
    }

    function test_cardVisible(data) {
        var page = createTemporaryObject(pageComponent, host, { bindPrefix: device })
        compare(page.cardVisible(data.service, data.product), data.shown)
    }

    function test_missingBms_data() {
        return [
            { tag: "missing", connection: "ZI.Var", expected: 1, error: 1, type: 2, version: undefined, missing: true },
            { tag: "other type", connection: "ZI.Var", expected: 1, error: 1, type: 1, version: undefined, missing: false },
            { tag: "found", connection: "ZI.Var", expected: 1, error: 1, type: 2, version: 0x110, missing: false },
            { tag: "not expected", connection: "ZI.Var", expected: 0, error: 1, type: 2, version: undefined, missing: false },
            { tag: "other line", connection: "Serial", expected: 1, error: 1, type: 2, version: undefined, missing: false },
        ]
    }

    function test_missingBms(data) {
        TestTree.addService(device)
        TestTree.produce(device + "/Mgmt/Connection", data.connection)
        TestTree.produce(device + "/Bms/BmsExpected", data.expected)
        TestTree.produce(device + "/Bms/Error", data.error)
        TestTree.produce(device + "/Bms/BmsType", data.type)
        if (data.version !== undefined)
            TestTree.produce(device + "/Devices/Bms/Version", data.version)
        items = createTemporaryObject(itemSetComponent, testCase, { bindPrefix: device })
        var page = createTemporaryObject(pageComponent, host, { bindPrefix: device })
        tryCompare(page, "missingKxbusBMSDetected", data.missing)
        compare(findChild(page, "missingBmsCard").show, data.missing)
    }

    function test_troubleshootOptions() {
        TestTree.addService(device)
        TestTree.produce(device + "/Devices/0/Settings/ConfiguredForKxbusBMS", 0)
        var page = createTemporaryObject(pageComponent, host, { bindPrefix: device })
        var dialog = page.troubleshootKxbusBms
        verify(!dialog.offersUpdate)
        dialog.open()
        tryCompare(dialog, "opened", true)
        // OK without a choice writes nothing.
        mouseClick(dialog.standardButton(Dialog.Ok))
        tryCompare(dialog, "visible", false)
        compare(dialog.settingConfiguredForKxbusBms.value, 0)
        TestTree.produce(device + "/Devices/0/Settings/ConfiguredForKxbusBMS", 1)
        tryCompare(dialog, "offersUpdate", true)
    }

    function test_versionLabel() {
        var page = createTemporaryObject(pageComponent, host, { bindPrefix: device })
        compare(findChild(page, "versionLabel").text, typeof AppVersion !== "undefined" ? AppVersion : "")
    }
}
