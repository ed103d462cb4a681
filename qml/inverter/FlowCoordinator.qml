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

    property NumberAnimation _clock: NumberAnimation {
        target: root
        property: "phase"
        from: 0
        to: 1
        duration: root.passDuration
        loops: Animation.Infinite
        running: root.running
    }
}
