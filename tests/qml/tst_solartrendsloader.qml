import QtQuick
import QtTest
import qml

// When the solar charger's Trends page is made: never before the live data,
// in the background only where the page allows it, at once when its tab is
// shown, and kept once made, whatever the tab and the page's allowance do
// afterwards.
Item {
    id: top
    width: 400
    height: 400

    TestCase {
        id: testCase
        name: "SolarTrendsLoader"
        when: windowShown

        Component {
            id: pageComponent
            QtObject {
                property bool itemsLoadAllowed: true
                property bool isDemoProduct: false
                property var items: QtObject {
                    property bool liveDataReady: false
                }
                // No trends part: the loader shows its stand-in.
                function _optional(fileName) {
                    return ""
                }
            }
        }

        Component {
            id: loaderComponent
            SolarChargerTrendsLoader {
                wanted: true
                width: 200
                height: 200
            }
        }

        function make(initial) {
            var page = createTemporaryObject(pageComponent, testCase)
            var props = { "page": page }
            for (var key in initial)
                props[key] = initial[key]
            var loader = createTemporaryObject(loaderComponent, top, props)
            verify(loader)
            return loader
        }

        // Each step sets the page's live data, the background allowance and
        // whether the tab is shown, then checks whether the loader is active.
        function test_whenMade_data() {
            return [
                { tag: "in the background by default, once the live data are in",
                  initial: {}, steps: [[false, true, false, false], [true, true, false, true]] },
                { tag: "held off: not with the live data, made once allowed",
                  initial: { "backgroundAllowed": false },
                  steps: [[true, false, false, false], [true, true, false, true]] },
                { tag: "held off: made when shown, kept when the tab is left",
                  initial: { "backgroundAllowed": false },
                  steps: [[true, false, true, true], [true, false, false, true]] },
                { tag: "shown before the live data: made when they come",
                  initial: { "backgroundAllowed": false },
                  steps: [[false, false, true, false], [true, false, true, true]] },
                { tag: "kept once made, also when the allowance goes",
                  initial: { "backgroundAllowed": false },
                  steps: [[true, true, false, true], [true, false, false, true]] },
                { tag: "gone with the live data, as before",
                  initial: {}, steps: [[true, true, false, true], [false, true, false, false]] }
            ]
        }

        function test_whenMade(data) {
            var loader = make(data.initial)
            for (var i = 0; i < data.steps.length; ++i) {
                var step = data.steps[i]
                loader.page.items.liveDataReady = step[0]
                loader.backgroundAllowed = step[1]
                loader.current = step[2]
                compare(loader.active, step[3], "step " + i)
            }
            if (loader.active)
                tryCompare(loader, "status", Loader.Ready)
        }
    }
}
