import QtQuick
import qml

// The search field of list pages' tool bars: always shown as a tinted field
// in the large-screen layout; in the small layout hidden until toggle()
// shows it as a bare field over the title.
Item {
    id: root

    property alias text: field.text
    readonly property alias preeditText: field.preeditText
    property string placeHolderText: ""
    property color color: VStyle.titleTextColor
    property alias font: hint.font
    property bool _shown: false

    function toggle() {
        if (visible) {
            _shown = false
            text = ""
        } else {
            _shown = true
            field.forceActiveFocus()
        }
    }

    height: 32
    visible: VStyle.useLargeScreenLayout || _shown

    onVisibleChanged: {
        if (visible && !VStyle.useLargeScreenLayout)
            forceActiveFocus()
        else if (!visible)
            focus = false
    }

    Rectangle {
        anchors.fill: parent
        z: -2
        color: "black"
        opacity: 0.14
        radius: 4
        visible: VStyle.useLargeScreenLayout
    }

    IconFont {
        name: "search"
        color: root.color
        x: 6
        anchors.verticalCenter: parent.verticalCenter
        visible: VStyle.useLargeScreenLayout
    }

    TextInput {
        id: field

        x: 32
        width: root.width - 32
        anchors.verticalCenter: parent.verticalCenter
        color: root.color
        font: hint.font
        clip: true
        activeFocusOnTab: true
    }

    VLabel {
        id: hint

        x: 32
        anchors.verticalCenter: parent.verticalCenter
        text: root.placeHolderText
        color: root.color
        opacity: 0.6
        // Beneath the field: the hint covers it for nobody, nor for the Tab
        // chain's judgement of what is shown.
        z: -1
        font.pixelSize: VStyle.useLargeScreenLayout ? 16 : 20
        visible: field.text === "" && field.preeditText === ""
    }
}
