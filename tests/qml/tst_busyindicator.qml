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
    Component { id: timerComponent; Timer {} }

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

    // The spinner goes the debounce after the last off: not sooner, by the
    // clock started before that off, and not later than a timer of the
    // debounce and a frame started after it. The two timers share one clock,
    // so a machine that holds the test off delays both alike.
    function test_hidesAfterDebounce(data) {
        var busy = createTemporaryObject(busyComponent, testCase, { running: true })
        var hiddenAt = -1
        busy.activeChanged.connect(function() {
            if (!busy.active)
                hiddenAt = Date.now()
        })
        var lastOff = Date.now()
        busy.running = false
        for (var i = 0; i < data.toggles; ++i) {
            wait(100)
            busy.running = true
            wait(100)
            lastOff = Date.now()
            busy.running = false
        }
        var due = createTemporaryObject(timerComponent, testCase,
                                        { interval: busy.hideDebounceMs + 20, running: true })
        var shownWhenDue = undefined
        due.triggered.connect(function() { shownWhenDue = busy.active })
        tryVerify(function() { return shownWhenDue !== undefined }, 2000)
        verify(!shownWhenDue, "still shown " + (Date.now() - lastOff) + " ms after the last off")
        var elapsed = hiddenAt - lastOff
        verify(elapsed >= busy.hideDebounceMs - 10, "hid after " + elapsed + " ms")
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
