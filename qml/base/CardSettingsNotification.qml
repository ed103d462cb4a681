import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// A notice above a page's settings rows: icon or picture, bold title, wrapped
// text and a row of buttons. `show` fades it out sliding to the left and only
// then gives its place up, so a column of cards closes its gap smoothly.
Item {
    id: root

    property alias title: titleLabel.text
    property alias description: descriptionLabel.text
    property alias iconName: icon.name
    property alias iconColor: icon.color
    property alias image: picture
    property alias imageSource: picture.source
    property alias buttons: buttonRow.data
    property int standardButtons: 0
    property bool show: true
    property alias wildCardButton: wildCard

    signal accepted
    signal canceled
    signal wildCardButtonPressed

    height: pane.implicitHeight + 32
    visible: pane.opacity > 0

    Pane {
        id: pane

        width: root.width - 16
        anchors.verticalCenter: parent.verticalCenter
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.horizontalCenterOffset: -root.width / 2 + root.width / 2 * opacity
        padding: 0
        opacity: root.show ? 1 : 0
        Material.background: VStyle.backgroundPrimaryColor
        Material.elevation: 2

        Behavior on opacity {
            NumberAnimation {
                easing.type: Easing.InOutQuad
            }
        }

        RowLayout {
            width: parent.width
            spacing: 0

            IconFont {
                id: icon

                size: 48
                color: Material.color(Material.Blue)
                visible: name !== ""
                Layout.topMargin: 16
                Layout.leftMargin: 8
                Layout.alignment: Qt.AlignTop | Qt.AlignLeft
            }

            Image {
                id: picture

                visible: !icon.visible && status === Image.Ready
                sourceSize.width: 48
                fillMode: Image.PreserveAspectFit
                Layout.preferredWidth: 48
                Layout.preferredHeight: 48
                Layout.topMargin: 16
                Layout.leftMargin: 8
                Layout.alignment: Qt.AlignTop | Qt.AlignLeft
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 24
                Layout.leftMargin: icon.visible || picture.visible ? 8 : 24
                Layout.rightMargin: 16
                Layout.alignment: Qt.AlignTop | Qt.AlignLeft
                spacing: 0

                VLabel {
                    id: titleLabel

                    font.bold: true
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                    Layout.leftMargin: applyButton.padding
                }

                VLabel {
                    id: descriptionLabel

                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                    Layout.leftMargin: applyButton.padding
                }

                // On one line where they fit, else on as many as they need:
                // a row that keeps them on one line would push the whole
                // card past its pane in a language of longer words.
                Flow {
                    id: buttonRow

                    readonly property real oneLineWidth: {
                        let width = 0
                        for (let i = 0; i < children.length; ++i) {
                            if (children[i].visible)
                                width += children[i].implicitWidth
                        }
                        return width
                    }

                    objectName: "buttonRow"
                    spacing: 0
                    // As wide as the buttons on one line, at most; narrower
                    // where the card is (a row of fixed width would not be).
                    Layout.fillWidth: true
                    Layout.maximumWidth: oneLineWidth
                    Layout.minimumHeight: 16
                    Layout.alignment: Qt.AlignRight

                    FlatButton {
                        id: applyButton

                        text: qsTr("Apply")
                        iconName: "done"
                        visible: (root.standardButtons & Dialog.Apply) !== 0
                        onClicked: root.accepted()
                    }
                    FlatButton {
                        text: qsTr("Discard")
                        iconName: "clear"
                        visible: (root.standardButtons & Dialog.Discard) !== 0
                        onClicked: root.canceled()
                    }
                    FlatButton {
                        text: qsTr("Store settings")
                        iconName: "done"
                        visible: (root.standardButtons & Dialog.Save) !== 0
                        onClicked: root.accepted()
                    }
                    FlatButton {
                        text: qsTr("Troubleshoot")
                        iconName: "done"
                        visible: (root.standardButtons & Dialog.Help) !== 0
                        onClicked: root.accepted()
                    }
                    FlatButton {
                        id: wildCard

                        onClicked: root.wildCardButtonPressed()
                    }
                }
            }
        }
    }
}
