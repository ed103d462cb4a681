import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The icon-value row with a switch instead of a value text. It only reports
// the user's flip: the placer decides what is written and what is shown.
Item {
    id: root

    property string bind: ""
    property int decimals: -1
    property string unit: ""
    property ZUdiItem item: _ownItem
    property string text: item ? item.text : ""

    property alias checked: _switch.checked
    property alias description: _description.text
    property alias descriptionColor: _description.color
    property alias descriptionFont: _description.font
    property alias iconBackgroundColor: icon.color
    property alias source: _icon.source
    property alias iconSize: icon.width
    property bool autoTextResize: true

    readonly property real lineWidth: icon.width + _description.width + 16 + _switchitem.width + 16

    signal toggled

    function toggle() {
        _switch.toggle()
    }

    width: parent ? parent.width : 0
    height: 56
    Layout.preferredHeight: 56
    Layout.fillWidth: true
    Layout.preferredWidth: parent ? parent.width : 0

    ZUdiItem {
        id: _ownItem
        bind: root.bind
        decimals: root.decimals
        unit: root.unit
    }

    Rectangle {
        id: icon
        width: 24
        height: 24
        color: "transparent"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter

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
        opacity: 0.7
        font.pixelSize: 16
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        anchors.left: icon.right
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
    }

    Item {
        id: _switchitem
        width: childrenRect.width
        height: visible ? 48 : 0
        Material.elevation: 0
        anchors.right: parent.right
        anchors.rightMargin: -8
        anchors.verticalCenter: parent.verticalCenter

        Switch {
            id: _switch
            objectName: "switch"
            anchors.verticalCenter: parent.verticalCenter
            onToggled: root.toggled()
        }
    }
}
