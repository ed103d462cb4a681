import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The cellular gateway's settings page on a gateway of the test tree: what
// the auto-update row shows and writes, in which order, and the texts of its
// name and troubleshooting rows.
TestCase {
    id: testCase
    name: "GatewayCellularSettings"
    width: 480
    height: 800
    when: windowShown

    readonly property string service: "com.test.strevin.ble_8"
    readonly property Item host: parent
    property var items: null

    Component {
        id: itemSetComponent
        ZUdiItemsStrevin {}
    }
    Component {
        id: pageComponent
        PageSettingsStrevin {
            width: 480
            height: 800
        }
    }

    function cleanup() {
        TestTree.clear()
    }

    function makePage(values) {
        TestTree.addService(service)
        for (var path in values)
            TestTree.produce(service + path, values[path])
        items = createTemporaryObject(itemSetComponent, testCase, { bindPrefix: service })
        var page = createTemporaryObject(pageComponent, host, { items: items, bindPrefix: service })
        verify(page)
        TestTree.clearWrites()
        return page
    }

    function shownText(page, row) {
        return findChild(page, row).buttonText
    }

    function test_autoUpdate_data() {
        return [
            { tag: "off, feed 1, beta", enabled: 0, feed: 1, shown: "Disabled", choose: 1,
              writes: [["/AutoUpdate/Enabled", 1], ["/AutoUpdate/Feed", 1]] },
            { tag: "on, disable", enabled: 1, feed: 0, shown: "Official release (stable)", choose: 9,
              writes: [["/AutoUpdate/Enabled", 0], ["/AutoUpdate/Feed", 0]] },
            { tag: "on, testing feed", enabled: 1, feed: 2, shown: "Testing", choose: 1,
              writes: [["/AutoUpdate/Feed", 1]] },
            { tag: "on, develop feed", enabled: 1, feed: 3, shown: "Develop", choose: 0,
              writes: [["/AutoUpdate/Feed", 0]] }
        ]
    }

    function test_autoUpdate(data) {
        var page = makePage({ "/AutoUpdate/Enabled": data.enabled, "/AutoUpdate/Feed": data.feed })
        tryCompare(findChild(page, "autoUpdateRow"), "buttonText", data.shown)
        page.chooseFeed(data.choose)
        compare(TestTree.writes(), data.writes.map(w => ({ "uid": service + w[0], "value": w[1] })))
    }

    function test_rowTexts() {
        var page = makePage({ "/Strevin/KXDirect1/CustomName": "", "/Strevin/KXDirect2/CustomName": "Tank",
                              "/Qpn/LastErrorMessage": "" })
        tryCompare(findChild(findChild(page, "kxDirect2NameRow"), "valueLabel"), "text", "Tank")
        compare(findChild(findChild(page, "kxDirect1NameRow"), "valueLabel").text, "Not set")
        compare(findChild(findChild(page, "qpnErrorRow"), "valueLabel").text, "No error")
        verify(!findChild(page, "externalDevicesRow").visible)
        TestTree.remove(service + "/Qpn/LastErrorMessage")
        tryCompare(findChild(findChild(page, "qpnErrorRow"), "valueLabel"), "text", "---")
    }

    // The modem's last registration answer, and a tap on its row explains it
    // for the kind of modem the product has.
    function test_ceregRow_data() {
        return [
            { tag: "LTE-M", lteM: true, kind: "LTE-M connection" },
            { tag: "LTE", lteM: false, kind: "LTE connection" }
        ]
    }

    function test_ceregRow(data) {
        var page = makePage({ "/Cellular/Cereg": "+CEREG: 0,5" })
        page.lteM = data.lteM
        var row = findChild(page, "ceregRow")
        tryCompare(findChild(row, "ceregValue"), "text", "+CEREG: 0,5")
        mouseClick(row)
        var dialog = findChild(page, "ceregDialog")
        tryCompare(dialog, "opened", true)
        verify(dialog.text.indexOf("a non-working " + data.kind + "; ") >= 0, dialog.text)
        verify(dialog.text.indexOf("/TC_Strevin520_manual") >= 0, dialog.text)
        dialog.close()
        compare(TestTree.writes(), [])
        TestTree.remove(service + "/Cellular/Cereg")
        tryCompare(findChild(row, "ceregValue"), "text", "--")
    }
}
