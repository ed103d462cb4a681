import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml

Button {
    id: root

    property bool outline: false

    Material.background: VStyle.buttonBackgroundColor
    Material.foreground: VStyle.titleTextColor

    // The style's shadow is a layer, which the software renderer draws blank
    // and repaints with every frame of any animation in the window.
    Binding {
        target: root.background
        property: "layer.enabled"
        value: false
        when: root.GraphicsInfo.api === GraphicsInfo.Software
    }

    Rectangle {
        anchors.centerIn: parent
        width: root.width
        height: root.height - 14
        visible: root.outline
        color: "transparent"
        border.width: 1
        border.color: VStyle.dividerLineColor
        radius: 3
    }
}
