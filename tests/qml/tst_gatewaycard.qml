import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The NQ gateway's overview card over Bluetooth, where it stands alone on
// the page's devices tab: on a narrow screen it keeps a margin on both sides.
TestCase {
    id: testCase
    name: "GatewayCard"
    width: 480
    height: 800
    when: windowShown

    readonly property string service: "com.test.orlin.ble_7"
    readonly property GatewayPageStandIns standIns: GatewayPageStandIns {}

    Component {
        id: stackComponent
        StackView {
            width: 480
            height: 800
        }
    }

    Component {
        id: pageComponent
        PageOrlinDevice {
            width: 480
            height: 800
            portal: testCase.standIns.account
            remoteConsoleView: testCase.standIns.consoleView
            appSettings: testCase.standIns.settingsStore
            sessionManager: testCase.standIns.sessions
        }
    }

    function init() {
        TestTree.addService(service)
        TestTree.produce(service + "/Mgmt/Connection", "Bluetooth")
        TestTree.produce(service + "/ProductId", 0xC001)
        TestTree.produce(service + "/CustomName", "Boat")
        TestTree.produce(service + "/Connect", 1)
        TestTree.produce(service + "/Connected", 1)
    }

    function cleanup() {
        TestTree.clear()
    }

    function test_marginsOnANarrowScreen() {
        const stack = createTemporaryObject(stackComponent, testCase)
        const page = stack.push(pageComponent, { bindPrefix: service }, StackView.Immediate)
        tryVerify(() => page.items !== null && page.pageIsActive, 5000, "the page")
        let card = null
        tryVerify(() => (card = findChild(page, "overviewCard")) !== null && card.width > 0, 5000,
                  "the overview card")
        verify(!VStyle.useLargeScreenLayout)
        const left = card.mapToItem(page, 0, 0).x
        const right = page.width - (left + card.width)
        verify(left >= 16, "the card starts at " + left)
        compare(right, left, "the card's right margin")
    }
}
