import QtQuick
import "FlowGeometry.js" as Geometry

// Dots that travel along a polyline to show that energy flows along it and
// which way. Every position comes from the user; with a coordinator all lines
// of a widget share one clock.
Item {
    id: root

    property var points: []
    property int dir: 1
    property color color: "white"
    property real size: 7
    property real dotSpacing: 30
    property real speed: 2
    property bool active: false
    property var coordinator: null

    readonly property var _geo: Geometry.segments(points)
    readonly property int count: Geometry.dotCount(_geo.total, dotSpacing)
    readonly property real _step: count > 0 ? _geo.total / count : dotSpacing
    property real _ownPhase: 0
    readonly property real _phase: coordinator ? Geometry.frac(coordinator.phase) * _step : _ownPhase

    // Shown through the whole chain of parents: a hidden widget's lines hold
    // no dots and run no clock.
    readonly property bool _shown: visible && active && points !== undefined && points !== null && points.length >= 2

    anchors.fill: parent
    visible: active && points !== undefined && points !== null && points.length >= 2

    function pointAt(d) {
        return Geometry.pointAt(_geo, d)
    }

    NumberAnimation on _ownPhase {
        from: 0
        to: root._step
        duration: Math.floor(Math.max(16, root._step / Math.max(1, root.speed) * 1000))
        loops: Animation.Infinite
        running: root._shown && !root.coordinator
    }

    Repeater {
        model: root._shown ? root.count : 0
        delegate: Rectangle {
            required property int index
            readonly property var center: root.pointAt(Geometry.dotDistance(index, root._step, root._phase,
                                                                             root.dir, root._geo.total))
            x: center.x - root.size / 2
            y: center.y - root.size / 2
            width: root.size
            height: root.size
            radius: root.size / 2
            color: root.color
            antialiasing: true
        }
    }
}
