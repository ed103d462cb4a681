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

    readonly property string _uid: Utils.path(bindPrefix, "/BleRssi")

    ZUdiItem {
        id: rssiItem
        bind: root._uid
        onValueChanged: {
            if (value !== undefined && value !== null)
                root.lastChange = new Date().getTime()
        }
    }

    Timer {
        interval: Math.max(1, root.refreshRate)
        running: root.visible && root.refreshRate > 0 && root._uid !== ""
        repeat: root.refreshRate > 0 && root._uid !== ""
        onTriggered: {
            if (rssiItem.valid) {
                var level = root.getScaledStrength(rssiItem.value)
                if (level !== root.strength)
                    root.strength = level
                if (PlatformHelper.isDebugBuild && root.rssi !== rssiItem.value)
                    root.rssi = rssiItem.value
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
