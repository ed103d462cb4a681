import QtQuick
import QtQuick.Controls.Material
import qml

// How much of a line's grid-connect delay has passed. The unit publishes no
// upper value for the delay, so the largest remaining delay seen is the full
// scale; between the unit's updates the bar runs on its own 100 ms clock.
Item {
    id: root

    property ZUdiItem item: null
    readonly property int delayItemValue: item && item.valid && isFinite(Number(item.value))
                                          ? Math.max(0, Math.min(2147483647, Math.floor(Number(item.value))))
                                          : 0
    property int delayMax: 0
    property real _secondsElapsed: 0
    readonly property alias ticker: ticker
    // Shown part of the track, kept inside it whatever the numbers say.
    readonly property real fillWidth: {
        if (delayMax <= 0)
            return 0
        var w = track.width * _secondsElapsed / delayMax - 3
        return isFinite(w) ? Math.max(0, Math.min(w, track.width - 3)) : 0
    }

    function tick() {
        if (_secondsElapsed === 0)
            _secondsElapsed = delayMax - delayItemValue
        _secondsElapsed = Math.min(delayMax, _secondsElapsed + 0.1)
    }

    onDelayItemValueChanged: delayMax = Math.max(delayMax, delayItemValue)
    Component.onCompleted: delayMax = Math.max(delayMax, delayItemValue)
    onVisibleChanged: {
        if (visible)
            _secondsElapsed = 0
    }

    Timer {
        id: ticker
        interval: 100
        repeat: true
        running: root.visible && root._secondsElapsed < root.delayMax && root.delayItemValue < root.delayMax
        onTriggered: root.tick()
    }

    Rectangle {
        id: track
        height: root.height
        width: root.width * 0.8
        color: "#DDFFFFFF"

        Rectangle {
            objectName: "delayFill"
            anchors.left: parent.left
            anchors.leftMargin: 1
            anchors.verticalCenter: parent.verticalCenter
            height: Math.max(0, track.height - 2)
            width: root.fillWidth
            visible: width > 0
            color: Material.primary
        }
    }
}
