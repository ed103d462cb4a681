import QtQuick
import QtQuick.Controls
import QtTest
import qml

TestCase {
    id: testCase
    name: "BusyIndicator"
    width: 200
    height: 200
    visible: true
    when: windowShown

    Component { id: busyComponent; VBusyIndicator {} }
    Component { id: refreshComponent; RefreshingIndicator {} }
    Component {
        id: hiddenHost
        Item {
            visible: false
            property alias busy: busy
            VBusyIndicator { id: busy }
        }
    }
    Component { id: spyComponent; SignalSpy { signalName: "activeChanged" } }

    function spyOn(target) {
        return createTemporaryObject(spyComponent, testCase, { target: target })
    }

    function test_startsRunning() {
        var busy = createTemporaryObject(busyComponent, testCase, { running: true })
        verify(busy.active)
    }

    // A request that comes back within the debounce keeps the spinner up.
    function test_flickerKeepsSpinner() {
        var busy = createTemporaryObject(busyComponent, testCase)
        busy.running = true
        verify(busy.active)
        var spy = spyOn(busy)
        var off = Date.now()
        busy.running = false
        wait(100)
        // Back sooner than the debounce (less a frame of the timer's clock);
        // a machine that stalled the wait past it leaves the check undone.
        var flicker = Date.now() - off < busy.hideDebounceMs - 20
        busy.running = true
        wait(300)
        if (flicker)
            compare(spy.count, 0)
        verify(busy.active)
    }

    function test_hidesAfterDebounce_data() {
        return [
            { tag: "single off", toggles: 0 },
            { tag: "off, on, off at 100 ms", toggles: 1 }
        ]
    }

    function test_hidesAfterDebounce(data) {
        var busy = createTemporaryObject(busyComponent, testCase, { running: true })
        busy.running = false
        for (var i = 0; i < data.toggles; ++i) {
            wait(100)
            busy.running = true
            wait(100)
            busy.running = false
        }
        var lastOff = Date.now()
        tryCompare(busy, "active", false, 2000)
        var elapsed = Date.now() - lastOff
        verify(elapsed >= 240, "hid after " + elapsed + " ms")
        verify(elapsed < 600, "hid after " + elapsed + " ms")
    }

    function test_zeroDebounce() {
        var busy = createTemporaryObject(busyComponent, testCase,
                                         { running: true, hideDebounceMs: 0 })
        busy.running = false
        verify(busy.active)
        wait(0)
        verify(!busy.active)
    }

    // Visibility acts at once, both ways, whatever the request.
    function test_hiddenItem() {
        var host = createTemporaryObject(hiddenHost, testCase)
        var busy = host.busy
        busy.running = true
        verify(!busy.active)
        host.visible = true
        verify(busy.active)
        host.visible = false
        verify(!busy.active)
        host.visible = true
        verify(busy.active)
    }

    function test_refreshingSize_data() {
        return [
            { tag: "hidden", run: false, showScale: 0, width: 0 },
            { tag: "half", run: false, showScale: 0.5, width: 24 },
            { tag: "running", run: true, showScale: 0.5, width: 48 },
            { tag: "running unscaled", run: true, showScale: 0, width: 48 }
        ]
    }

    function test_refreshingSize(data) {
        var badge = createTemporaryObject(refreshComponent, testCase,
                                          { run: data.run, showScale: data.showScale })
        compare(badge.width, data.width)
        compare(badge.height, data.width)
        compare(badge.radius, data.width / 2)
    }

    function test_refreshingFadeStopsSpinner() {
        var badge = createTemporaryObject(refreshComponent, testCase, { run: true })
        var spinner = badge.children[0]
        verify(spinner.running)
        tryCompare(spinner, "active", true)
        badge.opacity = 0.5
        verify(!spinner.running)
        verify(spinner.active)
        tryCompare(spinner, "active", false, 1000)
    }
}
