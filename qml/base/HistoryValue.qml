import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// A cell of the history grids: a thin bar, a small name and a light value.
Item {
    id: root

    property string name: ""
    property alias text: _value.text
    property alias rectVisible: rect.visible
    property ZUdiItem item: _ownItem
    property string value

    width: 160
    Layout.fillHeight: true
    Layout.minimumHeight: rect.height

    ZUdiItem {
        id: _ownItem
    }

    Rectangle {
        id: rect
        width: 4
        height: Math.max(root.height, column.height)
        radius: 2
        color: "#ffffff"
        opacity: 0.3
    }

    Column {
        id: column
        spacing: 4
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.right: parent.right

        VLabel {
            width: column.width
            // Automatic format on purpose: names carry a "<br>" before a time stamp.
            text: root.name
            color: VStyle.titleTextColor
            font.pixelSize: 12
            wrapMode: Label.WordWrap
        }

        VLabel {
            id: _value
            text: root.item ? root.item.text : ""
            textFormat: Text.PlainText
            color: VStyle.titleTextColor
            font.pixelSize: 20
            font.styleName: "Light"
        }
    }
}
