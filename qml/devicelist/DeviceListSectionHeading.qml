import QtQuick
import qml

// The heading of a section of the device lists, as wide as its list. The
// list view gives its delegate the section's value as `section`; the label
// made from it is the user's.
Item {
    id: heading
    property string label
    property real listWidth: 0
    width: listWidth
    height: 30
    Rectangle {
        anchors.fill: parent
        anchors.topMargin: -1
        color: VStyle.listSectionColor
        VLabel {
            objectName: "sectionText"
            anchors.fill: parent
            height: 24
            text: heading.label
            font.pixelSize: 16
            opacity: 1
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        Rectangle {
            width: parent.width
            height: 1
            color: VStyle.dividerLineColor
        }
        Rectangle {
            width: parent.width
            height: 1
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 1
            color: VStyle.dividerLineColor
        }
    }
}
