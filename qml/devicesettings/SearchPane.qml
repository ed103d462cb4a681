import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml

// A search field that slides down from above its parent.
Pane {
    id: root

    property alias text: field.text

    function toggle() {
        if (state === "expanded") {
            state = ""
            text = ""
        } else {
            state = "expanded"
        }
    }

    width: parent ? parent.width : 0
    height: 56
    z: -1
    padding: 5
    clip: true
    y: -height
    Material.background: VStyle.primaryColor

    states: State {
        name: "expanded"
        PropertyChanges {
            target: root
            y: 0
        }
    }

    Behavior on y {
        NumberAnimation {
            duration: 200
            easing.type: Easing.InOutQuad
        }
    }

    Pane {
        id: box

        anchors.horizontalCenter: parent.horizontalCenter
        width: 250
        height: 40
        padding: 0
        y: -root.availableHeight - 30
        Material.elevation: 4
        Material.background: VStyle.backgroundPrimaryColor

        states: State {
            name: "expanded"
            when: root.y === 0
            PropertyChanges {
                target: box
                y: 0
            }
        }

        Behavior on y {
            NumberAnimation {
                duration: 250
                easing.type: Easing.InOutQuad
            }
        }

        onYChanged: {
            if (y === 0)
                field.forceActiveFocus()
            else
                field.focus = false
        }

        TextField {
            id: field

            width: box.width - clearIcon.width
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            placeholderTextColor: activeFocus ? VStyle.tamseloColor : VStyle.descriptionTextColor
        }

        IconFont {
            id: clearIcon

            name: "clear"
            color: Material.color(Material.Grey)
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter

            MouseArea {
                objectName: "clearArea"
                anchors.fill: parent
                anchors.margins: -5
                onClicked: {
                    if (field.text !== "")
                        field.text = ""
                    else
                        root.toggle()
                }
            }
        }
    }
}
