import QtQuick
import QtQuick.Controls
import qml

// A charging station on a device service of the test tree, and one of its
// pages opened over its full item set in a window of the device list's
// harness; `testCase` waits and checks for it.
QtObject {
    id: root

    property var testCase: null
    property string service: "dev.evcs"
    property var window: null
    property var items: null

    property Component _emptyPage: Component {
        VPage {}
    }
    property Component _itemsComponent: Component {
        ZUdiItemsEVCSDevice {
            connected: true
        }
    }

    function uid(path) {
        return service + path
    }

    function produce(path, value, state) {
        TestTree.produce(uid(path), value, state === undefined ? 4 : state)
    }

    // `page` of qml/evcs/ with the station's `values` (path: value); reads
    // are answered, and the writes made while it opened are forgotten.
    function open(page, values, pid) {
        TestTree.addService(service)
        TestTree.answerReads = true
        produce("/ProductId", pid || 0xC025)
        produce("/Connected", true)
        for (var path in values)
            produce(path, values[path])
        var component = Qt.createComponent("DeviceListHarness.qml")
        testCase.verify(component.status === Component.Ready, component.errorString())
        window = component.createObject(null, { firstPage: null, width: 700, height: 700 })
        window.stackView.push(_emptyPage, {}, StackView.Immediate)
        items = _itemsComponent.createObject(window, { bindPrefix: service })
        window.stackView.push("qrc:/qml/evcs/" + page + ".qml", { bindPrefix: service, items: items },
                              StackView.Immediate)
        testCase.tryCompare(window.stackView, "depth", 2)
        // The first reads are answered on later turns of the event loop, and
        // an answer that comes after a step's edit takes the page's working
        // copy back: the page is handed over once every group has its values.
        testCase.tryVerify(function () { return root._fetched() }, 5000, "every item group fetched")
        TestTree.clearWrites()
        return window.stackView.currentItem
    }

    function _fetched() {
        for (var key in items) {
            var group = items[key]
            if (group !== null && typeof group === "object" && group.objectName === "ZUdiItemGroup"
                    && !group.allItemsFetchCompleted)
                return false
        }
        return true
    }

    function close() {
        if (window) {
            window.destroy()
            window = null
            items = null
            testCase.wait(0)
        }
        TestTree.clear()
    }

    // The station's writes as [path, value], in order.
    function writes() {
        return TestTree.writes().filter(function (w) {
            return w.uid.indexOf(service) === 0 && w.uid !== uid("/FirmwareUpdate/Check")
        }).map(function (w) {
            return [w.uid.substring(service.length), w.value]
        })
    }
}
