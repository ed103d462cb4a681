import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The yearly summary sheet: which portal page titles open it and for which
// year, the short hold before it slides in over a page's native view, and the
// web view that lives only while the sheet is up. A plain item stands in for
// the portal web view, which needs the program's web engine set-up.
TestCase {
    id: testCase
    name: "WrappedSheet"
    width: 480
    height: 800
    when: windowShown

    property QtObject portalStandIn: QtObject {
        readonly property string qpnWebHost: "https://portal.test"
        function qpnWebUrl(path, allowBeta) {
            return qpnWebHost + path + "&tc_version=6.51"
        }
    }
    property QtObject appWindow: QtObject {
        property bool overlayPreparing: false
    }

    Component {
        id: sheetComponent
        WrappedBottomSheet {}
    }
    Component {
        id: standInView
        Item {}
    }

    function makeSheet() {
        var sheet = createTemporaryObject(sheetComponent, testCase.parent, { portal: portalStandIn })
        sheet.webLoader.sourceComponent = standInView
        return sheet
    }

    function test_titles_data() {
        return [
            { tag: "bare", title: "tc:open", path: "/wrapped" },
            { tag: "null", title: "tc:open-null", path: "/wrapped" },
            { tag: "site", title: "tc:open-4711", path: "/wrapped/4711" },
            { tag: "dash only", title: "tc:open-", path: "" },
            { tag: "letters", title: "tc:open-abc", path: "" },
            { tag: "digits and more", title: "tc:open-12x", path: "" },
            { tag: "text after", title: "tc:openx", path: "" },
            { tag: "other page", title: "Dashboard", path: "" }
        ]
    }

    function test_titles(data) {
        var sheet = makeSheet()
        sheet.openForTitle(data.title)
        if (data.path === "") {
            verify(!sheet.holdDelay.running)
            verify(!appWindow.overlayPreparing)
            return
        }
        verify(appWindow.overlayPreparing)
        // A second request while holding is dropped.
        sheet.openForTitle("tc:open-99")
        tryCompare(sheet, "opened", true)
        verify(!appWindow.overlayPreparing)
        compare(sheet.path, data.path)
        compare(String(sheet.url), "https://portal.test" + data.path + "?embed=tc&tc_version=6.51")
        verify(sheet.webLoader.active)
        sheet.close()
        tryVerify(() => !sheet.webLoader.active)
    }

    function test_openSheetSwitchesAtOnce() {
        var sheet = makeSheet()
        sheet.openForSite("12")
        tryCompare(sheet, "opened", true)
        sheet.openForTitle("tc:open-34")
        compare(sheet.path, "/wrapped/34")
        verify(!sheet.holdDelay.running)
        verify(!appWindow.overlayPreparing)
        sheet.close()
    }
}
