import QtQuick
import QtTest
import qml

// The yearly summary banner over a scripted portal account: its two modes
// follow only the account's years, the close button and the strip call the
// account, and the card's body takes no action.
TestCase {
    id: testCase
    name: "WrappedBanner"
    width: 480
    height: 300
    when: windowShown

    property QtObject account: QtObject {
        property int wrappedYear: 0
        property int wrappedDismissedYear: 0
        property var calls: []
        function dismissWrapped() {
            calls = calls.concat(["dismiss"])
            wrappedDismissedYear = wrappedYear
            wrappedYear = 0
        }
        function undoDismissWrapped() {
            calls = calls.concat(["undo"])
            wrappedYear = wrappedDismissedYear
            wrappedDismissedYear = 0
        }
    }

    readonly property Item host: parent

    Component {
        id: bannerComponent
        WrappedBanner {
            x: 16
            width: 448
            height: implicitHeight
            portal: testCase.account
        }
    }

    function init() {
        account.wrappedYear = 2025
        account.wrappedDismissedYear = 0
        account.calls = []
    }

    function test_closeAndExpandAgain() {
        var banner = createTemporaryObject(bannerComponent, host)
        var seen = 0
        banner.seeYourYear.connect(() => seen += 1)
        compare(banner.year, 2025)
        compare(banner.implicitHeight, 128)
        compare(banner.expansion, 1)
        findChild(banner, "seeYourYearButton").clicked()
        compare(seen, 1)
        // The body of the card does nothing.
        mouseClick(banner, 120, 10)
        compare(account.calls, [])
        mouseClick(findChild(banner, "wrappedCloseButton"))
        compare(account.calls, ["dismiss"])
        verify(banner.collapsed)
        compare(banner.year, 2025)
        verify(!findChild(banner, "wrappedCloseButton").enabled)
        tryCompare(banner, "implicitHeight", 42)
        compare(banner.expansion, 0)
        // Anywhere on the strip, also where the button was, expands it.
        mouseClick(banner, 60, 30)
        compare(account.calls, ["dismiss", "undo"])
        tryCompare(banner, "implicitHeight", 128)
    }

    function test_closedYearStartsCollapsed() {
        account.wrappedYear = 0
        account.wrappedDismissedYear = 2024
        var banner = createTemporaryObject(bannerComponent, host)
        verify(banner.collapsed)
        compare(banner.year, 2024)
        compare(banner.implicitHeight, 42)
        account.wrappedDismissedYear = 0
        account.wrappedYear = 0
        compare(banner.year, 0)
    }
}
