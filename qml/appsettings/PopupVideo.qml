import QtQuick
import QtQuick.Controls
import QtMultimedia
import qml

// A short instructional video in a modal popup. A tap pauses or resumes; the
// popup pauses just before the end so the last frames stay behind the replay
// button. The player is made when the popup first opens: a media player costs
// a back end, and most owners never open their popup.
VDialog {
    id: root

    property url source
    // True while the popup itself holds the video at its end.
    property bool _fkStop: false

    readonly property MediaPlayer player: playerLoader.item ? playerLoader.item.player : null
    readonly property int _playbackState: player ? player.playbackState : MediaPlayer.StoppedState

    // Time left to the end, reduced modulo one second, in (0, 1000].
    function endHoldDelay(position, duration) {
        const p = position - Math.floor(position / 1000) * 1000
        const d = duration - Math.floor(duration / 1000) * 1000
        return d > p ? d - p : 1000 - (p - d)
    }

    function _positionChanged() {
        if (!player || player.playbackState !== MediaPlayer.PlayingState)
            return
        const m = endHoldDelay(player.position, player.duration)
        if (player.duration > 0 && player.position >= player.duration - m && !waitAndPause.running) {
            waitAndPause.interval = Math.trunc(m * 0.95)
            waitAndPause.start()
        }
    }

    function _replay() {
        player.position = 0
        player.play()
    }

    function _togglePlayback() {
        if (player.playbackState === MediaPlayer.PlayingState)
            player.pause()
        else
            player.play()
    }

    title: ""
    standardButtons: Dialog.NoButton
    padding: 0
    topPadding: 0
    bottomPadding: 0
    width: VStyle.useLargeScreenLayout ? Math.min(480, 0.8 * parentWidth) : VStyle.windowWidth
    height: VStyle.useLargeScreenLayout ? Math.min(640, 0.8 * (parent ? parent.height : 0))
                                        : VStyle.windowHeight

    onOpened: {
        playerLoader.active = true
        player.play()
    }

    Timer {
        id: waitAndPause
        objectName: "waitAndPause"
        repeat: false
        onTriggered: {
            // On a slow machine the clip can run out before the hold comes:
            // stopped, it shows replay already, and a hold would only lock
            // the tap area.
            if (root.player.playbackState !== MediaPlayer.PlayingState)
                return
            root.player.pause()
            root._fkStop = true
        }
    }

    contentItem: Item {
        id: content

        Loader {
            id: playerLoader
            anchors.fill: parent
            active: false
            sourceComponent: Item {
                readonly property alias player: mediaPlayer

                MediaPlayer {
                    id: mediaPlayer
                    source: root.source
                    videoOutput: videoOutput
                    onPlaybackStateChanged: {
                        if (playbackState === MediaPlayer.PlayingState)
                            root._fkStop = false
                    }
                    onPositionChanged: root._positionChanged()
                }

                VideoOutput {
                    id: videoOutput
                    anchors.fill: parent
                    fillMode: VideoOutput.PreserveAspectFit
                }
            }
        }

        MouseArea {
            objectName: "tapArea"
            anchors.fill: parent
            enabled: !root._fkStop && root.player !== null
            onClicked: root._togglePlayback()
        }

        OverlayButton {
            objectName: "replayButton"
            anchors.centerIn: parent
            visible: root._playbackState === MediaPlayer.StoppedState
                     || (root._playbackState === MediaPlayer.PausedState && root._fkStop)
            iconName: "replay"
            onPressed: root._replay()
        }

        OverlayButton {
            objectName: "playButton"
            anchors.centerIn: parent
            visible: root._playbackState === MediaPlayer.PausedState && !root._fkStop
            iconName: "play_arrow"
            onPressed: root.player.play()
        }

        OverlayButton {
            objectName: "closeButton"
            anchors.top: parent.top
            anchors.topMargin: 16
            anchors.right: parent.right
            size: 40
            iconSize: 36
            iconName: "close"
            onPressed: root.close()
        }
    }

    component OverlayButton: Rectangle {
        id: button

        property int size: 56
        property int iconSize: 48
        property alias iconName: glyph.name
        signal pressed()

        width: size
        height: size
        radius: 8
        color: "#EEEEEE"
        opacity: 0.73

        IconFont {
            id: glyph
            anchors.centerIn: parent
            size: button.iconSize
            color: "black"
        }
        // Acts on press and takes it, so the tap area below never sees it.
        MouseArea {
            anchors.fill: parent
            onPressed: button.pressed()
        }
    }
}
