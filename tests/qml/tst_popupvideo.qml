import QtQuick
import QtQuick.Controls
import QtMultimedia
import QtTest
import qml

// The video popup with the program's own clips: its size, the hold just
// before the end, and which overlay button shows in which state.
Item {
    id: root
    width: 1000
    height: 700

    Component {
        id: popupComponent
        PopupVideo {}
    }

    TestCase {
        name: "PopupVideo"
        when: windowShown

        function init() {
            VStyle.windowWidth = root.width
            VStyle.windowHeight = root.height
        }

        function child(popup, name) {
            const item = findChild(popup.contentItem, name)
            verify(item, name)
            return item
        }

        function test_endHoldDelay_data() {
            return [
                {tag: "later in the second than the position", position: 12500, duration: 12680, delay: 180},
                {tag: "earlier in the second than the position", position: 11900, duration: 12680, delay: 780},
                {tag: "same place in the second", position: 11680, duration: 12680, delay: 1000},
                {tag: "whole seconds", position: 9000, duration: 10000, delay: 1000},
                {tag: "clip shorter than a second", position: 40, duration: 400, delay: 360},
            ]
        }

        function test_endHoldDelay(data) {
            const popup = createTemporaryObject(popupComponent, root)
            compare(popup.endHoldDelay(data.position, data.duration), data.delay)
        }

        function test_size_data() {
            return [
                {tag: "large layout, wide", windowWidth: 1000, windowHeight: 700, width: 480, height: 560},
                {tag: "large layout, tall", windowWidth: 1400, windowHeight: 900, width: 480, height: 640},
                {tag: "small layout fills the window", windowWidth: 700, windowHeight: 650, width: 700, height: 650},
            ]
        }

        function test_size(data) {
            const window = root.Window.window
            window.width = data.windowWidth
            window.height = data.windowHeight
            VStyle.windowWidth = data.windowWidth
            VStyle.windowHeight = data.windowHeight
            const popup = createTemporaryObject(popupComponent, root)
            tryCompare(popup.parent, "width", data.windowWidth)
            tryCompare(popup.parent, "height", data.windowHeight)
            compare(popup.width, data.width)
            compare(popup.height, data.height)
            window.width = root.width
            window.height = root.height
        }

        // No player until the popup opens; then it plays, holds just before
        // the end with the replay button, and replays from the start.
        function test_playback() {
            const popup = createTemporaryObject(popupComponent, root)
            compare(popup.player, null)
            popup.source = "qrc:/theme/videos/android_airplane_mode.mp4"
            popup.open()
            tryCompare(popup, "opened", true)
            verify(popup.player)
            const player = popup.player
            const replay = child(popup, "replayButton")
            const play = child(popup, "playButton")
            const tapArea = child(popup, "tapArea")
            tryCompare(player, "playbackState", MediaPlayer.PlayingState, 20000)
            tryVerify(function () { return player.duration > 0 }, 20000)
            verify(!replay.visible && !play.visible)

            // Held within the last second, before the end of the media. A
            // machine too slow for the hold's last few milliseconds lets the
            // clip run out instead, even after the pause was asked for (the
            // player applies it later): then it is stopped, which shows
            // replay too.
            player.position = player.duration - 1500
            tryVerify(function () {
                return (popup._fkStop && player.playbackState === MediaPlayer.PausedState)
                        || player.playbackState === MediaPlayer.StoppedState
            }, 20000)
            if (player.playbackState === MediaPlayer.PausedState) {
                verify(popup._fkStop)
                verify(player.position < player.duration, "held before the end")
                verify(!tapArea.enabled, "a tap during the hold does nothing")
            }
            verify(replay.visible && !play.visible)

            mousePress(replay)
            tryCompare(player, "playbackState", MediaPlayer.PlayingState)
            mouseRelease(replay)
            compare(popup._fkStop, false)
            verify(!replay.visible && tapArea.enabled)

            // From the start again, a tap pauses and shows play; play resumes
            // without the tap area underneath toggling it back.
            mouseClick(tapArea, 20, tapArea.height - 20)
            tryCompare(player, "playbackState", MediaPlayer.PausedState)
            verify(player.position < player.duration - 1500, "replayed from the start")
            verify(play.visible && !replay.visible)
            mousePress(play)
            tryCompare(player, "playbackState", MediaPlayer.PlayingState)
            mouseRelease(play)
            verify(!play.visible)

            mousePress(child(popup, "closeButton"))
            tryCompare(popup, "visible", false)
        }
    }
}
