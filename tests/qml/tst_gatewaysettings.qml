import QtQuick
import QtQuick.Controls
import QtTest
import com.tamselo.kxlib 1.0
import qml

// The settings page of a gateway reached over Bluetooth: the security
// profile flow with its password dialog and the message it writes, and the
// sub-page that exists only while the gateway's Bluetooth server answers.
TestCase {
    id: testCase
    name: "GatewaySettings"
    width: 480
    height: 800
    when: windowShown

    readonly property string service: "com.test.gateway.ble_4"
    readonly property string settingsPrefix: service + "/paths/settings/0"
    readonly property string platformPrefix: service + "/paths/platform/0"
    readonly property Item host: parent
    property var items: null

    Component {
        id: itemSetComponent
        ZUdiItemsOrlinDevice {}
    }

    Component {
        id: pageComponent
        PageSettingsOrlinDevice {
            width: 480
            height: 800
        }
    }

    function init() {
        TestTree.addService(service)
        TestTree.produce(service + "/Mgmt/Connection", "Bluetooth LE")
        TestTree.produce(settingsPrefix + "/Settings/System/SecurityProfile", 1)
        TestTree.produce(platformPrefix + "/Security/Api", "")
        TestTree.produce(service + "/DararuzVersionInfo", { "server": "1.2" })
    }

    function cleanup() {
        TestTree.clear()
    }

    function makePage() {
        var set = createTemporaryObject(itemSetComponent, testCase, { bindPrefix: service })
        items = set
        tryVerify(() => set.local_settings.securityProfile.valid)
        var page = createTemporaryObject(pageComponent, host, { items: set, bindPrefix: service,
                                             connected: true })
        verify(page)
        TestTree.clearWrites()
        return page
    }

    function apiWrites() {
        return TestTree.writes().filter(w => w.uid === platformPrefix + "/Security/Api")
                .map(w => JSON.parse(w.value))
    }

    function choose(page, index) {
        var row = findChild(page, "securityProfileRow")
        row.currentIndex = index
        row.onAcceptedAction()
    }

    function test_unsecureNeedsNoPassword() {
        var page = makePage()
        choose(page, 2)
        var raw = TestTree.writes().map(w => w.value)
        compare(raw, ["{\"SetPassword\":\"\",\"SetSecurityProfile\":2}"])
        verify(!findChild(page, "lanPasswordDialog").visible)
        verify(page.showInfoOnChange)
        // The gateway takes it: the information of the new profile follows.
        TestTree.produce(settingsPrefix + "/Settings/System/SecurityProfile", 2)
        tryVerify(() => !page.showInfoOnChange)
        var info = page.infoDialog
        tryCompare(info, "opened", true)
        compare(info.title, "The new security profile is 'Unsecured'")
        info.close()
    }

    function test_passwordFlow() {
        var page = makePage()
        var dialog = findChild(page, "lanPasswordDialog")
        // The profile already set still asks for the password.
        choose(page, 1)
        tryCompare(dialog, "opened", true)
        var field = findChild(dialog, "textField")
        var ok = dialog.standardButton(Dialog.Ok)
        verify(!ok.enabled)
        field.forceActiveFocus()
        dialog.text = "pa\"ss\\1"
        compare(dialog.text.length, 7)
        verify(!ok.enabled)
        keyClick(Qt.Key_Return)
        verify(dialog.visible)
        compare(apiWrites().length, 0)

        dialog.text = "pa\"ss\\12"
        verify(ok.enabled)
        keyClick(Qt.Key_Return)
        tryCompare(dialog, "visible", false)
        compare(apiWrites(), [{ "SetPassword": "pa\"ss\\12", "SetSecurityProfile": 1 }])
        // Same profile: the information opens at once, no flag left.
        verify(!page.showInfoOnChange)
        var info = page.infoDialog
        tryCompare(info, "opened", true)
        compare(info.title, "The new security profile is 'Weak'")
        info.close()
        // No trace of the password once the dialog is gone.
        compare(dialog.text, "")

        // Cancel writes nothing.
        TestTree.clearWrites()
        choose(page, 0)
        tryCompare(dialog, "opened", true)
        dialog.text = "something long"
        dialog.reject()
        tryCompare(dialog, "visible", false)
        compare(dialog.text, "")
        compare(apiWrites().length, 0)
    }

    function test_subPageFollowsConnection() {
        var page = makePage()
        var row = findChild(page, "networkRow")
        tryVerify(() => row.subPage !== null)
        compare(row.description, "")
        verify(!findChild(page, "sensorsRow").visible)
        page.connected = false
        tryVerify(() => row.subPage === null)
        compare(row.description, "Network settings only available when connected with bluetooth.")
        verify(!row.enabled)
    }
}
