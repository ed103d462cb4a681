import QtQuick
import qml

// Five bars for a Bluetooth link. A value that has not moved for a while is
// taken as stale (the device is out of range or the scan has stopped), and
// the bars wave instead of claiming a strength.
Item {
    id: root

    property string bindPrefix: ""
    property int rssi: 0
    property int refreshRate: 1000
    // The item sampled; a placer may hand in another one.
    property ZUdiItem rssiItem: _ownItem
    property real lastChange: 0
    property bool searching: new Date().getTime() - lastChange > 10000
    property int strength: 0
    readonly property var rssiRange: [-105, -95, -91, -87, -72]

    function getScaledStrength(value) {
        for (var i = rssiRange.length; i > 0; --i) {
            if (value >= rssiRange[i - 1])
                return i
        }
        return 0
    }

    readonly property bool _sampled: rssiItem !== null && rssiItem.uid !== ""

    // An item that comes with a value counts as a change too: the own item
    // gets its value while the indicator is made, before any handler runs.
    function _noteValue() {
        var value = rssiItem ? rssiItem.value : undefined
        if (value !== undefined && value !== null)
            lastChange = new Date().getTime()
    }

    onRssiItemChanged: _noteValue()
    Component.onCompleted: _noteValue()

    ZUdiItem {
        id: _ownItem
        bind: Utils.path(root.bindPrefix, "/BleRssi")
    }

    Connections {
        target: root.rssiItem
        function onValueChanged() {
            root._noteValue()
        }
    }

    Timer {
        interval: Math.max(1, root.refreshRate)
        running: root.visible && root.refreshRate > 0 && root._sampled
        repeat: root.refreshRate > 0 && root._sampled
        onTriggered: {
            var item = root.rssiItem
            if (item.valid) {
                var level = root.getScaledStrength(item.value)
                if (level !== root.strength)
                    root.strength = level
                if (PlatformHelper.isDebugBuild && root.rssi !== item.value)
                    root.rssi = item.value
            }
            root.searching = new Date().getTime() - root.lastChange > 10000
        }
    }

    Column {
        spacing: 1
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter

        Row {
            id: bars
            height: 15
            spacing: 1

            Repeater {
                model: root.rssiRange.length

                Rectangle {
                    id: bar

                    required property int index
                    readonly property real fullHeight: 15 * (index + 1) / 5
                    readonly property color barColor: index < root.strength && !root.searching
                                                      ? "#387dc5" : "#D9D9D9"

                    anchors.bottom: parent.bottom
                    width: 4
                    height: fullHeight
                    radius: 0.4 * width
                    color: barColor
                    border.color: barColor

                    SequentialAnimation {
                        running: root.searching && bar.visible
                        loops: Animation.Infinite
                        onRunningChanged: {
                            if (!running)
                                bar.height = bar.fullHeight
                        }

                        PauseAnimation { duration: 200 * bar.index }
                        NumberAnimation {
                            target: bar; property: "height"; to: bar.fullHeight
                            duration: 250; easing.type: Easing.OutQuad
                        }
                        NumberAnimation {
                            target: bar; property: "height"; to: 1
                            duration: 250; easing.type: Easing.InQuad
                        }
                        PauseAnimation { duration: 200 * (5 - bar.index) }
                    }
                }
            }
        }

        VLabel {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: root.searching ? "" : root.rssi + "dBm"
            opacity: 0.54
            font.pixelSize: 10
            visible: PlatformHelper.isDebugBuild && root.rssi !== 0
        }
    }
}
