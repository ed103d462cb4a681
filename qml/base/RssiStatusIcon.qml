import QtQuick
import QtQuick.Layouts
import qml

// Four bars for one entry of a list of devices in range. The list's items
// use 127 for "no value known".
RowLayout {
    id: root

    property string bindPrefix: ""
    property int rssi: rssiItem.valid && rssiItem.value !== undefined && rssiItem.value !== null
                       ? rssiItem.value : 1
    property bool show: true

    function getScaledStrength(value) {
        if (Utils.between(value, -105, -96))
            return 0
        if (Utils.between(value, -95, -92))
            return 1
        if (Utils.between(value, -91, -88))
            return 2
        if (Utils.between(value, -87, -73))
            return 3
        if (Utils.between(value, -72, 0))
            return 4
        return 0
    }

    visible: rssiItem.valid && rssiItem.value !== 127
    height: 12
    Layout.preferredHeight: 12

    ZUdiItem {
        id: rssiItem
        bind: root.bindPrefix
    }

    VLabel {
        Layout.alignment: Qt.AlignBottom
        textFormat: Text.PlainText
        text: root.rssi + "dBm"
        opacity: 0.54
        font.pixelSize: 10
        visible: PlatformHelper.isDebugBuild
    }

    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true
        implicitWidth: bars.implicitWidth

        Row {
            id: bars
            spacing: 1
            height: parent.height
            anchors.right: parent.right
            anchors.bottom: parent.bottom

            Repeater {
                model: 4

                Rectangle {
                    required property int index
                    anchors.bottom: parent.bottom
                    width: 3
                    height: bars.height * (index + 1) / 4
                    color: VStyle.normalTextColor
                    opacity: root.getScaledStrength(root.rssi) >= index + 1 ? 0.54 : 0.2
                }
            }
        }
    }
}
