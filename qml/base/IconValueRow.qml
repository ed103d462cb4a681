import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// One live value of a device on a line: icon, description, value text and an
// optional info button. Shows whatever the item (or the placer's `text`) says
// and never writes.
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
    property alias valueFont: _valueText.font
    property alias valueColor: _valueText.color
    property alias iconBackgroundColor: icon.color
    property alias source: _icon.source
    property alias iconName: _fontIcon.name
    property alias iconSize: icon.width
    property bool showInfoButton: false
    property bool autoTextResize: true
    // Room kept free at the right end for a control the placer puts there
    // (a button over the row), so that the value is not drawn under it.
    property real valueRightMargin: 0

    readonly property real lineWidth: icon.width + 16 + _description.implicitWidth + 8
                                      + _valueText.implicitWidth
    readonly property real textArea: (showInfoButton ? _infoicon.x : width) - (icon.width + 16)
                                     - valueRightMargin
    readonly property real minValueWidth: 64
    // The value is never shortened: a long (translated) description wraps or
    // elides first. A value that shrinks to fit needs its width at the
    // smallest size only.
    readonly property real _valueRoom: Math.max(minValueWidth, Math.ceil(
        (_valueText.implicitWidth - _valueText.rightPadding)
        * (autoTextResize ? _valueText.minimumPixelSize / _valueText.font.pixelSize : 1)
        + _valueText.rightPadding))

    signal infoClicked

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

        IconFont {
            id: _fontIcon
            color: "#FFFFFF"
            opacity: 0.7
            anchors.left: parent.left
            anchors.top: parent.top
        }
    }

    VLabel {
        id: _description
        color: VStyle.titleTextColor
        opacity: 0.7
        font.pixelSize: 16
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        wrapMode: Label.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
        width: Math.min(Math.ceil(implicitWidth),
                        Math.max(0, root.textArea - 8 - root._valueRoom))
        anchors.left: icon.right
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
    }

    VLabel {
        id: _valueText
        text: root.text
        textFormat: Text.PlainText
        font.pixelSize: 24
        color: VStyle.titleTextColor
        rightPadding: 8
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignRight
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
        fontSizeMode: root.autoTextResize ? Text.HorizontalFit : Text.FixedSize
        minimumPixelSize: 16
        width: Math.min(implicitWidth, Math.max(0, root.textArea - _description.width - 8))
        anchors.right: root.showInfoButton ? _infoicon.left : parent.right
        anchors.rightMargin: root.valueRightMargin
        anchors.verticalCenter: parent.verticalCenter
    }

    IconFont {
        id: _infoicon
        name: "info_outline"
        color: "white"
        visible: root.showInfoButton
        size: visible ? 18 : 0
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: icon.verticalCenter

        MouseArea {
            anchors.fill: parent
            anchors.margins: -5
            enabled: root.showInfoButton
            onClicked: root.infoClicked()
        }
    }
}
