import QtQuick
import QtTest
import qml

// The cellular gateway's connection diagram: which links it draws, its
// network label, and that its dots move (and the canvas repaints) only while
// a link is drawn and the diagram can be seen.
TestCase {
    id: testCase
    name: "GatewayWidget"
    width: 480
    height: 300
    when: windowShown

    Component {
        id: widgetComponent
        WidgetStrevin {
            width: 480
            height: 300
        }
    }

    function test_links_data() {
        return [
            { tag: "disconnected, recent", connected: false, last: 10, portal: true, clock: false },
            { tag: "connected, 959 s", connected: true, last: 959, portal: true, clock: true },
            { tag: "connected, 960 s", connected: true, last: 960, portal: false, clock: true },
            { tag: "connected, no value", connected: true, last: undefined, portal: false, clock: true }
        ]
    }

    function test_links(data) {
        var widget = createTemporaryObject(widgetComponent, testCase.parent, {
                                               lteConnected: data.connected,
                                               qpnLastTransmission: data.last
                                           })
        compare(widget.portalLinked, data.portal)
        compare(findChild(widget, "animationClock").running, data.clock)
        var canvas = findChild(widget, "linksCanvas")
        tryVerify(() => canvas.paints > 0)
        if (data.clock) {
            var step = widget.step
            tryVerify(() => widget.step !== step)
        }
    }

    function test_idleAndHidden() {
        var widget = createTemporaryObject(widgetComponent, testCase.parent, { lteConnected: true })
        var clock = findChild(widget, "animationClock")
        verify(clock.running)
        widget.visible = false
        verify(!clock.running)
        widget.visible = true
        widget.lteConnected = false
        verify(!clock.running)
        // One paint for the change, none after.
        var canvas = findChild(widget, "linksCanvas")
        var paints = canvas.paints
        widget.lteM = false
        compare(findChild(widget, "networkLabel").text, "LTE")
        compare(canvas.paints, paints)
    }

    // A minimised window shows nothing: its 33 repaints a second went on.
    function test_stillInAMinimisedWindow() {
        var widget = createTemporaryObject(widgetComponent, testCase.parent, { lteConnected: true })
        var clock = findChild(widget, "animationClock")
        var window = widget.Window.window
        verify(clock.running)
        window.showMinimized()
        tryCompare(clock, "running", false)
        window.showNormal()
        tryCompare(clock, "running", true)
    }
}
