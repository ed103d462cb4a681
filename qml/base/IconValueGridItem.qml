import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// A grid cell: a thin bar, a small description, the value and an optional
// smaller sub-value; items declared inside go below the value line.
Item {
    id: root

    property string description: ""
    property alias text: textItem.text
    property alias source: _icon.source
    property ZUdiItem item: _ownItem
    property ZUdiItem subitem: null
    property string value
    default property alias _data: recordColumn.data

    width: 160
    Layout.fillHeight: true
    Layout.fillWidth: true
    Layout.minimumHeight: rect.height

    ZUdiItem {
        id: _ownItem
    }

    Rectangle {
        id: rect
        width: 4
        height: Math.max(root.height, recordColumn.height)
        radius: 2
        color: "#ffffff"
        opacity: 0.3
    }

    Image {
        id: _icon
        width: 24
        height: 24
        sourceSize.width: 24
        fillMode: Image.PreserveAspectFit
        anchors.top: parent.top
        visible: false
    }

    Column {
        id: recordColumn
        spacing: 4
        anchors.left: rect.right
        anchors.leftMargin: 8
        anchors.right: parent.right

        VLabel {
            width: recordColumn.width
            text: root.description
            textFormat: Text.PlainText
            color: VStyle.titleTextColor
            font.pixelSize: 12
            wrapMode: Label.WordWrap
        }

        RowLayout {
            width: recordColumn.width

            VLabel {
                id: textItem
                text: root.item ? root.item.text : ""
                textFormat: Text.PlainText
                visible: text !== ""
                color: VStyle.titleTextColor
                font.pixelSize: 18
                fontSizeMode: Label.HorizontalFit
                minimumPixelSize: 15
                Layout.fillWidth: true
            }

            VLabel {
                id: textSubItem
                text: root.subitem ? root.subitem.text : ""
                textFormat: Text.PlainText
                visible: text !== ""
                color: VStyle.titleTextColor
                font.pixelSize: 12
                fontSizeMode: Label.HorizontalFit
            }
        }
    }
}
