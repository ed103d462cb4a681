import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The smart-meter reader's page over a gateway on a real broker: values the
// gateway holds and publishes reach the page, and the page's settings writes
// reach the gateway, which stores and echoes them.
Item {
    id: top
    width: 800
    height: 600

    TestCase {
        id: testCase
        name: "TolvikGateway"
        when: windowShown

        property var window: null

        Component { id: emptyPage; VPage {} }

        function initTestCase() {
            compare(SetupError, "")
            Products.ProductsHelper = ProductsHelper
            verify(GatewayReader.uid.indexOf(".mqtt") !== -1, GatewayReader.uid)
        }

        function cleanup() {
            if (window) {
                window.destroy()
                window = null
                wait(0)
            }
        }

        function openPage() {
            var component = Qt.createComponent(GatewayReader.harness)
            verify(component.status === Component.Ready, component.errorString())
            window = component.createObject(null, { firstPage: null, width: 480 })
            window.stackView.push(emptyPage, {}, StackView.Immediate)
            window.stackView.push("qrc:/qml/energymeter/PageTolvik.qml", { bindPrefix: GatewayReader.uid })
            tryCompare(window.stackView, "depth", 2)
            var page = window.stackView.currentItem
            tryCompare(page, "itemsLoadAllowed", true)
            tryVerify(function () { return page.items !== null })
            return page
        }

        function settingsOf(page) {
            var settings = null
            tryVerify(function () {
                settings = findChild(page, "pageSettingsTolvik")
                return settings !== null
            })
            return settings
        }

        function test_valuesFromTheGateway() {
            var page = openPage()
            var live = page.items.live_data
            tryCompare(live.acInL1Volt, "text", "230V", 10000)
            tryCompare(live.acTotForwardEnergy, "text", "871kWh", 10000)
            tryVerify(function () { return findChild(page, "phaseSection3") !== null }, 10000)
            compare([1, 2, 3].map(function (p) { return findChild(page, "phaseSection" + p).visible }),
                    [true, true, false])
            // A change the reader reports later.
            GatewayReader.report("/Ac/L1/Voltage", 226.4)
            tryCompare(live.acInL1Volt, "text", "226V", 10000)
        }

        function test_settingsWritesReachTheGateway() {
            var page = openPage()
            var settings = settingsOf(page)
            var qpn = findChild(settings, "qpnSwitchRow")
            var toggle = findChild(qpn, "switchControl")
            tryCompare(toggle, "checked", true, 10000)
            var row = findChild(settings, "autoUpdateRow")
            tryCompare(row, "buttonText", "Official release (stable)", 10000)
            GatewayReader.clearWrites()

            // "Disabled" switches updates off and sets the stable feed,
            // never the value 9 the list shows for it.
            for (var i = 0; i < row.values.count; ++i) {
                if (row.values.get(i).value === 9)
                    row.currentIndex = i
            }
            row.onAcceptedAction()
            tryVerify(function () { return Number(GatewayReader.value("/AutoUpdate/Enabled")) === 0 }, 10000)
            compare(Number(GatewayReader.value("/AutoUpdate/Feed")), 0)
            tryCompare(row, "buttonText", "Disabled", 10000)

            toggle.toggle()
            toggle.toggled()
            tryVerify(function () { return Number(GatewayReader.value("/Qpn/Enabled")) === 0 }, 10000)
            tryCompare(qpn, "name", "QPN connection disabled", 10000)
            compare(GatewayReader.writtenPaths(), ["/AutoUpdate/Enabled", "/AutoUpdate/Feed", "/Qpn/Enabled"])
        }
    }
}
