import QtQuick
import qml

// The relative name of a history day at the top of its column.
VLabel {
    property int day: 0

    y: 16
    width: parent ? parent.width : 0
    horizontalAlignment: Text.AlignHCenter
    wrapMode: Text.WordWrap
    font.pixelSize: 12
    opacity: 0.5
    color: VStyle.titleTextColor
    text: day === 0 ? qsTr("Today") : day === 1 ? qsTr("Yesterday") : qsTr("%1 days ago").arg(day)
}
