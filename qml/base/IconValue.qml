import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// A tile with a round icon, a description beside it and a large value below.
Item {
    id: root

    property string bind: ""
    property int decimals: -1
    property string unit: ""
    property ZUdiItem item: _ownItem
    property string text: item ? item.text : ""

    property alias description: _description.text
    property alias descriptionColor: _description.color
    property alias descriptionFont: _description.font
    property alias valueFont: _value.font
    property alias valueColor: _value.color
    property alias iconBackgroundColor: _iconBox.color
    property alias source: _icon.source
    property alias iconSize: _iconBox.width
    property bool showInfoButton: false
    property real minimumSize: 155

    signal infoClicked

    height: 80
    width: Math.max(minimumSize, childrenRect.width)
    Layout.maximumWidth: minimumSize
    Layout.fillWidth: true
    Layout.alignment: Qt.AlignLeft

    ZUdiItem {
        id: _ownItem
        bind: root.bind
        decimals: root.decimals
        unit: root.unit
    }

    Rectangle {
        id: _iconBox
        width: 32
        height: width
        radius: width / 2
        color: "transparent"

        Image {
            id: _icon
            width: parent.width
            height: width
            anchors.centerIn: parent
            sourceSize.width: width
            fillMode: Image.PreserveAspectFit
        }
    }

    VLabel {
        id: _description
        color: VStyle.titleTextColor
        opacity: 0.67
        font.pixelSize: 16
        textFormat: Text.PlainText
        anchors.left: _iconBox.right
        anchors.leftMargin: 4
        anchors.verticalCenter: _iconBox.verticalCenter
    }

    IconFont {
        id: _infoicon
        name: "info_outline"
        color: VStyle.titleTextColor
        visible: root.showInfoButton
        size: visible ? 18 : 0
        anchors.left: _description.right
        anchors.leftMargin: 4
        anchors.verticalCenter: _iconBox.verticalCenter

        MouseArea {
            anchors.fill: parent
            anchors.margins: -5
            enabled: root.showInfoButton
            onClicked: root.infoClicked()
        }
    }

    VLabel {
        id: _value
        text: root.text
        textFormat: Text.PlainText
        font.pixelSize: 32
        font.styleName: "Light"
        color: VStyle.titleTextColor
        anchors.top: _iconBox.bottom
        anchors.topMargin: 1
        anchors.left: _iconBox.left
        anchors.leftMargin: 3
    }
}
