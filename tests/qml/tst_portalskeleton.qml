import QtQuick
import QtTest
import qml

TestCase {
    id: testCase
    name: "PortalPageSkeleton"
    width: 1000
    height: 700
    visible: true
    when: windowShown

    Component {
        id: skeletonComponent
        PortalPageSkeleton { width: 400; height: 700 }
    }
    Component { id: spyComponent; SignalSpy { signalName: "visibleChanged" } }

    function makeSkeleton(props) {
        return createTemporaryObject(skeletonComponent, testCase, props || {})
    }

    function visibleLayouts(skeleton) {
        var cards = findChild(skeleton, "skeletonCards")
        var names = []
        for (var i = 0; i < cards.children.length; ++i) {
            if (cards.children[i].visible)
                names.push(cards.children[i].objectName)
        }
        return names
    }

    // A load that is done within 300 ms never flashes the cards.
    function test_quickLoadShowsNothing() {
        var skeleton = makeSkeleton()
        var spy = createTemporaryObject(spyComponent, testCase, { target: skeleton })
        var began = Date.now()
        skeleton.waiting = true
        wait(100)
        // Done sooner than the delay (less a frame of the timer's clock); a
        // machine that stalled the wait past it leaves the check undone.
        var quick = Date.now() - began < 280
        skeleton.waiting = false
        wait(400)
        if (quick)
            compare(spy.count, 0)
        verify(!skeleton.visible)
        verify(!skeleton.placeholderDue)
    }

    // Created while waiting, it shows after the delay; a failure (waiting
    // ends) takes it away at once; the next wait brings it back after the
    // delay again.
    function test_showsAfterDelayAndGoesAtOnce() {
        var skeleton = makeSkeleton({ waiting: true, active: true })
        verify(!skeleton.visible)
        tryVerify(function() { return skeleton.visible }, 2000)
        verify(skeleton.sweeping)
        skeleton.waiting = false
        verify(!skeleton.visible)
        verify(!skeleton.sweeping)
        skeleton.waiting = true
        verify(!skeleton.visible)
        tryVerify(function() { return skeleton.visible }, 2000)
    }

    function test_disabledDrawsNothing() {
        var skeleton = makeSkeleton({ waiting: true, skeletonEnabled: false })
        tryVerify(function() { return skeleton.placeholderDue }, 2000)
        verify(!skeleton.visible)
    }

    // A waiting view the user does not look at keeps its band still.
    function test_inactiveViewDoesNotSweep() {
        var skeleton = makeSkeleton({ waiting: true, active: false })
        tryVerify(function() { return skeleton.visible }, 2000)
        verify(!skeleton.sweeping)
        skeleton.active = true
        verify(skeleton.sweeping)
    }

    function test_layoutByWidthAndPage_data() {
        return [
            { tag: "dashboard 959", width: 959, data: false, layout: "dashboardNarrow" },
            { tag: "dashboard 960", width: 960, data: false, layout: "dashboardWide" },
            { tag: "data 959", width: 959, data: true, layout: "dataNarrow" },
            { tag: "data 960", width: 960, data: true, layout: "dataWide" }
        ]
    }

    function test_layoutByWidthAndPage(data) {
        var skeleton = makeSkeleton({ width: data.width, dataLayout: data.data, waiting: true })
        tryVerify(function() { return skeleton.visible }, 2000)
        compare(visibleLayouts(skeleton), [data.layout])
    }

    // The cards keep inside the card area: the energy flow's right-hand
    // cards end at its right edge in both dashboard forms.
    function test_flowCardsFitTheArea_data() {
        return [ { tag: "narrow", width: 400 }, { tag: "wide", width: 1200 } ]
    }

    function test_flowCardsFitTheArea(data) {
        var skeleton = makeSkeleton({ width: data.width, waiting: true })
        tryVerify(function() { return skeleton.visible }, 2000)
        var cards = findChild(skeleton, "skeletonCards")
        var layout = findChild(skeleton, visibleLayouts(skeleton)[0])
        var right = 0
        var stack = [layout]
        while (stack.length > 0) {
            var item = stack.pop()
            for (var i = 0; i < item.children.length; ++i) {
                var child = item.children[i]
                if (child.radius === 10) {
                    var p = child.mapToItem(cards, child.width, 0)
                    right = Math.max(right, p.x)
                }
                stack.push(child)
            }
        }
        fuzzyCompare(right, cards.width, 0.5)
    }
}
