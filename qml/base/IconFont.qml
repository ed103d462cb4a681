import QtQuick
import qml

// One glyph of the icon font, looked up by name. A name the table lacks gives
// an empty, zero-width item, so a row of icons closes up around it.
Item {
    id: root

    property string name: ""
    property int size: 24
    property alias color: glyph.color
    property bool rotate: false
    property alias weigth: glyph.font.weight
    property var icons: Fonticons.map
    readonly property bool valid: glyph.width > 0

    width: glyph.width
    height: glyph.height

    VLabel {
        id: glyph
        anchors.centerIn: parent
        padding: 0
        textFormat: Text.PlainText
        font.family: "Material Icons"
        font.weight: Font.Light
        font.pixelSize: root.size
        // Only the table's own entries count: a lookup through the record's
        // prototype would turn "toString" into an icon.
        text: root.icons && Object.prototype.hasOwnProperty.call(root.icons, root.name)
              ? root.icons[root.name] : ""

        NumberAnimation on rotation {
            running: root.rotate
            from: 0
            to: 360
            duration: 1100
            loops: Animation.Infinite
        }
    }
}
