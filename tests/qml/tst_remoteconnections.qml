import QtQuick
import QtQuick.Controls
import QtTest
import qml

// Writes of settings that make a gateway rebuild the device: at once over a
// direct line; over a gateway only after a confirmation, then back to the
// gateway's page once the device has taken the value.
TestCase {
    id: testCase
    name: "RemoteConnections"
    width: 480
    height: 640
    when: windowShown

    readonly property Item host: parent
    property string bindPrefix: "com.test.device"
    property var writes: []

    // The main window's members the helper uses.
    property QtObject appWindow: QtObject {
        property var stackView: null
        property int backs: 0
        function back() { backs += 1 }
    }

    Component {
        id: recordingItem
        ZUdiItem {
            function setValue(v) {
                testCase.writes = testCase.writes.concat([v])
            }
        }
    }

    Component {
        id: helperComponent
        RemoteConnectionsHelper {
            reconnectTimeOut: 20
        }
    }

    Component {
        id: stackComponent
        VStackView { width: 480; height: 640 }
    }

    Component {
        id: gatewayPage
        Item {
            objectName: "PageOrlinDevice"
            property bool reconnectOnActive: false
        }
    }

    Component {
        id: otherPage
        Item {}
    }

    function init() {
        writes = []
        appWindow.backs = 0
        VStyle.windowWidth = width
        VStyle.windowHeight = height
    }

    function makeHelper(prefix, value) {
        bindPrefix = prefix
        var item = createTemporaryObject(recordingItem, testCase)
        item.value = value
        item.valid = true
        return createTemporaryObject(helperComponent, host, { item: item })
    }

    function test_directWritesAtOnce() {
        var helper = makeHelper("com.test.device", 1)
        verify(!helper.isMqttConnection)
        helper.setValue(3)
        compare(writes, [3])
        verify(!helper.confirmDialog.visible)
        helper.item.value = 3
        verify(!helper.reconnectTimer.running)
        helper.setValue(undefined)
        compare(writes, [3])
    }

    function test_gatewayCancelWritesNothing() {
        var helper = makeHelper("com.test.device.mqtt_x", 1)
        verify(helper.isMqttConnection)
        helper.setValue(4)
        tryCompare(helper.confirmDialog, "opened", true)
        mouseClick(helper.confirmDialog.standardButton(Dialog.Cancel))
        tryCompare(helper.confirmDialog, "visible", false)
        compare(writes, [])
        compare(helper.valueToBeSet, -1)
        helper.item.value = 2
        verify(!helper.reconnectTimer.running)
    }

    function test_gatewayReconnects_data() {
        return [
            { tag: "gateway page on the stack", gateway: true },
            { tag: "no gateway page", gateway: false },
        ]
    }

    function test_gatewayReconnects(data) {
        var stack = createTemporaryObject(stackComponent, host)
        var first = stack.push(data.gateway ? gatewayPage : otherPage)
        stack.push(otherPage)
        appWindow.stackView = stack
        var helper = makeHelper("com.test.device.mqtt_x", 1)
        helper.setValue(4)
        tryCompare(helper.confirmDialog, "opened", true)
        var ok = helper.confirmDialog.standardButton(Dialog.Ok)
        compare(ok.text, "Reconnect")
        mouseClick(ok)
        compare(writes, [4])
        // The device echoes the value: the wait begins, then the way back.
        helper.item.value = 4
        verify(helper.reconnectTimer.running)
        tryCompare(helper.reconnectTimer, "running", false)
        if (data.gateway) {
            verify(first.reconnectOnActive)
            compare(stack.currentItem, first)
        } else {
            compare(appWindow.backs, 1)
        }
        appWindow.stackView = null
    }

    // A device that loses its value while the gateway rebuilds it also counts.
    function test_lostValueCounts() {
        var helper = makeHelper("com.test.device.mqtt_x", 1)
        helper.setValue(5)
        tryCompare(helper.confirmDialog, "opened", true)
        mouseClick(helper.confirmDialog.standardButton(Dialog.Ok))
        helper.item.valid = false
        verify(helper.reconnectTimer.running)
        tryCompare(helper.reconnectTimer, "running", false)
    }

    // A write the device never reports back ends with a message, not with
    // a reconnection.
    function test_unconfirmedWriteTimesOut() {
        var helper = makeHelper("com.test.device.mqtt_x", 1)
        helper.confirmTimeOut = 50
        helper.setValue(4)
        tryCompare(helper.confirmDialog, "opened", true)
        mouseClick(helper.confirmDialog.standardButton(Dialog.Ok))
        compare(writes, [4])
        tryCompare(helper.notTakenDialog, "opened", true)
        verify(!helper.reconnectTimer.running)
        compare(helper.valueToBeSet, -1)
        helper.item.value = 4
        verify(!helper.reconnectTimer.running)
    }
}
