import QtQuick

// One phase clock per overview: every dotted line and connector dot of a
// widget reads it, so they move in step and only one animation runs.
QtObject {
    id: root

    property real speed: 20
    property real dotSpacing: 30
    property bool running: true
    property real phase: 0

    // Slow speeds count as 1 px/s; a pass never drops below one frame.
    readonly property int passDuration: Math.floor(Math.max(16, dotSpacing / Math.max(1, speed) * 1000))

    // The dots move a whole pixel a step: at 20 px/s that is 20 frames a
    // second, where an animation drove a frame at every screen refresh to
    // move them a third of a pixel, which shows no smoother.
    readonly property int _steps: Math.max(1, Math.round(dotSpacing))
    property int _step: 0

    property Timer _clock: Timer {
        interval: Math.max(16, Math.floor(root.passDuration / root._steps))
        repeat: true
        running: root.running
        onTriggered: {
            root._step = (root._step + 1) % root._steps
            root.phase = root._step / root._steps
        }
    }
}
