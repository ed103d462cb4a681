import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The waiting wave, the spinner and a bus unit's scan sweep run only while
// they can be seen: on the current page of a swipe view, which keeps its
// other pages visible, and on the top page of a stack.
Item {
    id: top
    width: 400
    height: 400

    SwipeView {
        id: swipe
        anchors.fill: parent

        Item {}
        Item {
            Item {
                anchors.fill: parent
                WaveAnimation { id: wave }
                VBusyIndicator { id: spinner; running: true }
                IconDorvaSysConfig { id: unit; scanAnimation: true }
            }
        }
        StackView {
            id: stack
            initialItem: Item {
                WaveAnimation { id: stackedWave }
            }
        }
    }

    Component {
        id: coverPage
        Item {}
    }

    TestCase {
        name: "AnimationsInSight"
        when: windowShown

        function ticksOf(timer, ms) {
            var ticks = 0
            var onTick = function () { ++ticks }
            timer.triggered.connect(onTick)
            wait(ms)
            timer.triggered.disconnect(onTick)
            return ticks
        }

        function test_runOnlyOnTheCurrentPage_data() {
            return [
                { tag: "another page", page: 0, covered: false, wave: false, stackedWave: false },
                { tag: "their page", page: 1, covered: false, wave: true, stackedWave: false },
                { tag: "the stack's page", page: 2, covered: false, wave: false, stackedWave: true },
                { tag: "under another on the stack", page: 2, covered: true, wave: false, stackedWave: false }
            ]
        }

        function test_runOnlyOnTheCurrentPage(data) {
            swipe.currentIndex = data.page
            if (data.covered)
                stack.push(coverPage, {}, StackView.Immediate)
            compare(ticksOf(findChild(wave, "waveTimer"), 200) > 0, data.wave, "wave")
            compare(findChild(spinner, "indicator").running, data.wave, "spinner")
            compare(findChild(unit, "scanRotation").running, data.wave, "bus unit's sweep")
            compare(ticksOf(findChild(stackedWave, "waveTimer"), 200) > 0, data.stackedWave, "wave on the stack")
            if (data.covered)
                stack.pop(StackView.Immediate)
        }

        function test_hiddenSweepStands() {
            swipe.currentIndex = 1
            verify(findChild(unit, "scanRotation").running)
            unit.visible = false
            verify(!findChild(unit, "scanRotation").running)
            unit.visible = true
        }
    }
}
