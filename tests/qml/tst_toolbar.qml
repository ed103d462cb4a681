import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import qml

TestCase {
    id: testCase
    name: "ToolBar"
    width: 600
    height: 400
    visible: true
    when: windowShown

    Component {
        id: pageComponent
        Item {
            property string title: "Devices"
            property alias bar: bar
            property alias button: button
            width: 600
            height: 400
            VToolBar {
                id: bar
                width: parent.width
                Item { id: button; width: 40; height: 40 }
            }
        }
    }
    Component {
        id: untitledComponent
        Item {
            property alias bar: bar
            width: 600
            VToolBar { id: bar; width: parent.width }
        }
    }
    Component {
        id: extraComponent
        VToolBar {
            width: 600
            extraItems: Item { id: tabs; width: 600; height: 48 }
            property alias tabs: tabs
        }
    }
    Component {
        id: stackComponent
        StackView {
            width: 600
            height: 400
        }
    }

    function cleanup() {
        VStyle.statusBarHeight = 16
    }

    function test_desktopSizes() {
        verify(VStyle.isDesktop)
        var page = createTemporaryObject(pageComponent, testCase)
        var bar = page.bar
        compare(bar.height, 64)
        compare(bar.keylineIncrement, 8)
        var area = page.button.parent
        compare(area.mapToItem(bar, 0, 0).y, 10)
        compare(area.height, 48)
        compare(area.x, 8)
        compare(area.width, bar.contentItem.width - 16)
        VStyle.statusBarHeight = 30
        compare(bar.height, 78)
        compare(area.mapToItem(bar, 0, 0).y, 24)
    }

    function test_extraItems() {
        var bar = createTemporaryObject(extraComponent, testCase)
        compare(bar.height, 106)
        compare(bar.tabs.mapToItem(bar, 0, 0).y, 58)
        bar.tabs.height = 0
        compare(bar.height, VStyle.defaultToolBarHeight)
    }

    function test_noDefaultHeight() {
        var page = createTemporaryObject(pageComponent, testCase)
        page.bar.useDefaultToolbarHeight = false
        page.bar.height = 56
        var area = page.button.parent
        compare(area.mapToItem(page.bar, 0, 0).y, 0)
        compare(area.height, 56)
    }

    function test_title() {
        var page = createTemporaryObject(pageComponent, testCase)
        var label = page.bar.titleTextItem
        compare(page.bar.title, "Devices")
        verify(label.visible)
        compare(label.text, "Devices")
        compare(label.textFormat, Text.PlainText)
        compare(label.font.pixelSize, 20)
        compare(label.mapToItem(page.bar.contentItem, 0, 0).x, 80)

        page.title = "A very long device name that goes on and on and on past the buttons of the bar and beyond"
        compare(label.width, 600 * 0.7)
        verify(label.truncated)

        var untitled = createTemporaryObject(untitledComponent, testCase)
        compare(untitled.bar.title, "")
        verify(!untitled.bar.titleTextItem.visible)
    }

    // Whatever draws the scene (the software renderer of pictures taken
    // offscreen too), the bar shows in its colour under its white title.
    function test_barDrawnInItsColour() {
        var page = createTemporaryObject(pageComponent, testCase)
        waitForRendering(page)
        var image = grabImage(page)
        var expected = Qt.color(VStyle.toolbarColor)
        var seen = image.pixel(300, 40)
        verify(Math.abs(seen.r - expected.r) < 0.02 && Math.abs(seen.g - expected.g) < 0.02
               && Math.abs(seen.b - expected.b) < 0.02,
               "bar drawn " + seen + " instead of " + expected + " (renderer " + page.bar.GraphicsInfo.api + ")")
    }

    function test_elevationDuringTransition() {
        var stack = createTemporaryObject(stackComponent, testCase)
        var first = pageComponent.createObject(null)
        var second = pageComponent.createObject(null)
        compare(first.bar.stackTransitioning, false)
        compare(first.bar.Material.elevation, 3)
        stack.push(first, {}, StackView.Immediate)
        compare(first.bar.stackTransitioning, false)
        stack.push(second)
        verify(stack.busy)
        compare(second.bar.stackTransitioning, true)
        compare(second.bar.Material.elevation, 0)
        tryCompare(stack, "busy", false)
        compare(second.bar.stackTransitioning, false)
        compare(second.bar.Material.elevation, 3)
        stack.clear()
        first.destroy()
        second.destroy()
    }
}
