import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The portal-only page of a cellular gateway installation: the portal
// addresses of its two panes, and that the data pane gets its address only
// once the dashboard has loaded. Off a page stack the page is not active, so
// its web views (which need the program's web engine set-up) are not made.
TestCase {
    id: testCase
    name: "GatewayRemoteStrevin"
    width: 480
    height: 700
    when: windowShown

    property QtObject portalStandIn: QtObject {
        readonly property string qpnWebHost: "https://portal.test"
        function qpnWebUrl(path, allowBeta) {
            return qpnWebHost + path + "?tc_version=6.51"
        }
    }

    Component {
        id: pageComponent
        PageRemoteStrevin {}
    }

    function makePage(id) {
        var page = createTemporaryObject(pageComponent, testCase.parent, {
                                             installationId: id, installationName: "Boat",
                                             portal: portalStandIn })
        verify(!page.pageIsActive)
        return page
    }

    function test_addresses() {
        var page = makePage("4711")
        compare(page.title, "Boat")
        compare(page.dashboardUrl, "https://portal.test/installation/4711/tc-embed/dashboard?tc_version=6.51")
        compare(page.dataUrl, "")
        page.wbDashboardLoaded = true
        compare(page.dataUrl, "https://portal.test/installation/4711/tc-embed/data?tc_version=6.51")
    }

    function test_noInstallation() {
        var page = makePage("")
        compare(page.dashboardUrl, "")
        page.wbDashboardLoaded = true
        compare(page.dataUrl, "")
    }
}
