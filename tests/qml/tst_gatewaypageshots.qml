import QtQuick
import QtQuick.Controls
import QtTest
import qml

// Pictures of the gateway page with its device list, the cellular gateway
// page and the yearly summary banner, in the light and the dark theme, for a
// person to look at; only when TC_SHOTS_DIR names a folder.
TestCase {
    id: testCase
    name: "GatewayPageShots"
    width: 480
    height: 760
    when: windowShown

    readonly property Item host: parent
    readonly property string gateway: "com.test.shots.orlin.mqtt_1"
    readonly property string cellular: "com.test.shots.strevin.ble_2"

    property QtObject account: QtObject {
        property bool isSignedIntoQpn: false
        property var installations: []
        property int wrappedYear: 2025
        property int wrappedDismissedYear: 0
        readonly property string qpnWebHost: "https://portal.test"
        function qpnWebUrl(path, allowBeta) { return qpnWebHost + path }
        function getIdSiteForPortalId(id) { return "" }
        function isQpnDevice(uid) { return false }
        function isMqttEnabled(uid) { return true }
        function isOnline(uid) { return true }
        function getInstallationId(uid) { return "" }
        function getInstallationAvatarPath(uid) { return "" }
        function dismissWrapped() {}
        function undoDismissWrapped() {}
    }

    Component {
        id: gatewayComponent
        PageOrlinDevice {
            width: testCase.width
            height: testCase.height
            portal: testCase.account
        }
    }
    Component {
        id: cellularComponent
        PageStrevin {
            width: testCase.width
            height: testCase.height
        }
    }
    Component {
        id: stackComponent
        StackView {
            width: testCase.width
            height: testCase.height
        }
    }
    Component {
        id: bannerComponent
        Rectangle {
            width: testCase.width
            height: 320
            color: VStyle.backgroundPrimaryColor
            property alias banner: banner
            WrappedBanner {
                id: banner
                x: 16
                y: 12
                width: parent.width - 32
                height: implicitHeight
                portal: testCase.account
            }
        }
    }

    function initTestCase() {
        if (TestShotsDir === "")
            skip("TC_SHOTS_DIR is not set")
    }

    function cleanup() {
        TestTree.clear()
        VStyle.themeMode = 1
    }

    function save(name, theme) {
        wait(700)
        var target = host.Window.window ? host.Window.window.contentItem : host
        var done = false
        var ok = false
        target.grabToImage(function (result) {
            ok = result.saveToFile(TestShotsDir + "/gatewaypage-" + name + "-"
                                   + (theme === 1 ? "light" : "dark") + ".png")
            done = true
        })
        tryVerify(function () { return done })
        verify(ok)
    }

    function child(uid, name, pid) {
        TestTree.addService(uid)
        TestTree.produce(uid + "/CustomName", name)
        TestTree.produce(uid + "/ProductId", pid)
        TestTree.produce(uid + "/Connected", 1)
    }

    // A device answers what the page asks for: each item of the group comes
    // again (or with 0 when the test gave it no value), so that the page
    // leaves its "Fetching data" state as on a real gateway.
    function answerGroup(group) {
        for (const key in group) {
            const item = group[key]
            if (item === null || typeof item !== "object" || item.objectName !== "ZUdiItem"
                    || item.uid === "")
                continue
            const value = item.valid ? item.value : 0
            TestTree.setState(item.uid, 0)
            TestTree.produce(item.uid, value)
        }
    }

    function test_gateway_data() {
        return [{ tag: "light", theme: 1 }, { tag: "dark", theme: 2 }]
    }

    function test_gateway(data) {
        // A skip in initTestCase does not stop the data rows.
        if (TestShotsDir === "")
            skip("TC_SHOTS_DIR is not set")
        VStyle.themeMode = data.theme
        child("com.test.shots.child_1", "Roof array", 0xA042)
        child("com.test.shots.child_2", "House battery", 0xA389)
        TestTree.addService(gateway)
        TestTree.produce(gateway + "/Mgmt/Connection", "MQTT")
        TestTree.produce(gateway + "/ProductId", 0xC001)
        TestTree.produce(gateway + "/QpnId", "c0619ab2")
        TestTree.produce(gateway + "/CustomName", "Harbour boat")
        TestTree.produce(gateway + "/Interfaces/ChildDevices", "com.test.shots.child_1,com.test.shots.child_2")
        TestTree.produce(gateway + "/Connected", 1)
        var stack = createTemporaryObject(stackComponent, host)
        var page = stack.push(gatewayComponent, { bindPrefix: gateway }, StackView.Immediate)
        tryVerify(() => page.childrenDevicesList.length === 2)
        page.items.live_data.remoteConsoleHost.setValue("192.168.1.20")
        save("devices", data.theme)
    }

    function test_cellular_data() {
        return [{ tag: "light", theme: 1 }, { tag: "dark", theme: 2 }]
    }

    function test_cellular(data) {
        // A skip in initTestCase does not stop the data rows.
        if (TestShotsDir === "")
            skip("TC_SHOTS_DIR is not set")
        VStyle.themeMode = data.theme
        TestTree.addService(cellular)
        var values = {
            "/Mgmt/Connection": "Bluetooth LE", "/ProductId": 0xC021, "/Qpn/LastTransmission": 42,
            "/Cellular/Status": 3, "/Cellular/SimStatus": 1, "/Cellular/Rssi": -71, "/Cellular/Antenna": 0,
            "/Cellular/Operator": "Harbour Mobile", "/DC/Voltage/PowerSupply": 12.6,
            "/Strevin/KXDirect1/LastSeen": 3, "/Strevin/KXDirect2/LastSeen": 0xFFFFFFFF,
            "/Strevin/ExternalDevices/Enabled": { "a": true, "b": true },
            "/Strevin/ExternalDevices/LastSeen": { "a": 12 },
            "/Strevin/DigitalInput1/State": 1, "/Strevin/DigitalInput2/State": 0
        }
        for (const p in values)
            TestTree.produce(cellular + p, values[p])
        var page = createTemporaryObject(cellularComponent, host, { bindPrefix: cellular })
        TestTree.produce(cellular + "/Connected", 1)
        tryVerify(() => page.itemsLoadAllowed)
        tryVerify(() => page.items !== null)
        answerGroup(page.items.live_data)
        tryVerify(() => page.items.liveDataReady)
        save("cellular", data.theme)
    }

    function test_banner_data() {
        return [{ tag: "light", theme: 1 }, { tag: "dark", theme: 2 }]
    }

    function test_banner(data) {
        // A skip in initTestCase does not stop the data rows.
        if (TestShotsDir === "")
            skip("TC_SHOTS_DIR is not set")
        VStyle.themeMode = data.theme
        account.wrappedYear = 2025
        account.wrappedDismissedYear = 0
        var frame = createTemporaryObject(bannerComponent, host)
        save("banner", data.theme)
        account.wrappedDismissedYear = 2025
        tryCompare(frame.banner, "implicitHeight", 42)
        save("banner-collapsed", data.theme)
        account.wrappedDismissedYear = 0
    }
}
