import QtQuick
import "FlowGeometry.js" as Geometry

// Dots that travel along a polyline to show that energy flows along it and
// which way. Every position comes from the user; with a coordinator all lines
// of a widget share one clock.
//
// The dots stand one step apart, so a pass of the clock only slides that row
// along the path. Each straight run of the path holds its row of dots at fixed
// places and moves as one item: a step of the clock moves one item a run and
// re-evaluates nothing per dot, where each dot's three bindings took about a
// quarter of a frame on the software renderer. Which dots of a run show
// changes only as a dot passes a corner or the path's end.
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
    // Dot j stands at j * _step + _offset along the path, those of them on it.
    readonly property real _offset: -_phase * dir

    // Shown through the whole chain of parents: a hidden widget's lines hold
    // no dots and run no clock.
    readonly property bool _shown: visible && active && points !== undefined && points !== null && points.length >= 2

    anchors.fill: parent
    visible: active && points !== undefined && points !== null && points.length >= 2

    NumberAnimation on _ownPhase {
        from: 0
        to: root._step
        duration: Math.floor(Math.max(16, root._step / Math.max(1, root.speed) * 1000))
        loops: Animation.Infinite
        running: root._shown && !root.coordinator
    }

    Repeater {
        model: root._shown ? root._geo.segments : []
        delegate: Item {
            id: run

            required property var modelData
            required property int index
            readonly property real _ux: modelData.l > 0 ? modelData.dx / modelData.l : 0
            readonly property real _uy: modelData.l > 0 ? modelData.dy / modelData.l : 0
            // The lattice's dots on this run, first and last; none when
            // first > last.
            readonly property var _span: Geometry.runSpan(root._geo, index, root.count, root._step, root._offset)
            readonly property int first: _span.first
            readonly property int last: _span.last

            // A level run does not move up or down, nor an upright one
            // sideways: that coordinate then reads no offset and is not
            // evaluated again with each step.
            x: _ux !== 0 ? modelData.x0 + _ux * (root._offset - modelData.acc) - root.size / 2
                         : modelData.x0 - root.size / 2
            y: _uy !== 0 ? modelData.y0 + _uy * (root._offset - modelData.acc) - root.size / 2
                         : modelData.y0 - root.size / 2

            Repeater {
                // One more than the count: with the row slid back, the dot
                // that left the path's start comes in at its end.
                model: root.count + 1
                delegate: Rectangle {
                    required property int index
                    visible: index >= run.first && index <= run.last
                    x: run._ux * index * root._step
                    y: run._uy * index * root._step
                    width: root.size
                    height: root.size
                    radius: root.size / 2
                    color: root.color
                    antialiasing: true
                }
            }
        }
    }
}
