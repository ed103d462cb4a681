import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// A row with a text on a flat button; it only reports the click, the placer
// decides what to write.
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
    property alias iconBackgroundColor: icon.color
    property alias source: _icon.source
    property alias iconSize: icon.width
    property bool showInfoButton: false
    property bool autoTextResize: true
    property alias buttonBackgroundColor: _button.backgroundColor
    property alias buttonForegroundColor: _button.foregroundColor

    readonly property real lineWidth: icon.width + _description.width + 16 + _valueHolder.width + 16

    signal clicked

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
        id: _valueHolder
        width: childrenRect.width
        height: visible ? 48 : 0
        Material.elevation: 0
        // Flush with the row's edge: the button draws its background, which
        // must not reach into whatever lies beside the row.
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter

        VButton {
            id: _button
            objectName: "valueButton"

            property color backgroundColor: VStyle.buttonBackgroundColor
            property color foregroundColor: VStyle.titleTextColor

            flat: true
            text: root.text
            font.pixelSize: 24
            font.weight: Font.Normal
            // Device texts stay plain: no markup, no "&" mnemonic.
            contentItem: VLabel {
                text: _button.text
                font: _button.font
                textFormat: Text.PlainText
                color: _button.enabled ? _button.Material.foreground
                                       : _button.Material.hintTextColor
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
            font.capitalization: Font.MixedCase
            Material.background: backgroundColor
            Material.foreground: foregroundColor
            onClicked: root.clicked()
        }
    }
}
