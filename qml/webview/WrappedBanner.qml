import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The card over the account's installations that announces the portal's
// yearly summary of the user's energy. Closed, it shrinks to a strip that
// still names the year; a tap on the strip brings the card back. Its mode
// follows only what the portal controller publishes.
Item {
    id: root

    // The portal controller; overridable so that a scripted one can stand in.
    property var portal: MqttController
    readonly property bool collapsed: portal !== null && Number(portal.wrappedDismissedYear) > 0
    readonly property int year: portal === null ? 0 : collapsed ? Number(portal.wrappedDismissedYear)
                                                                : Number(portal.wrappedYear)
    readonly property bool dark: VStyle.isDark()
    readonly property color backgroundColor: dark ? "#272727" : "#f9f8f4"
    readonly property color borderColor: dark ? "#535353" : "#dcdbd7"
    readonly property color _inkColor: dark ? "#ffffff" : "#222222"
    readonly property int fullHeight: 128
    readonly property int collapsedHeight: 42
    readonly property int animationDuration: 250
    property real expandedOpacity: collapsed ? 0 : 1
    readonly property real expansion: Math.max(0, Math.min(1, (implicitHeight - collapsedHeight)
                                                          / (fullHeight - collapsedHeight)))
    readonly property string _tr: Translations.translationEvent
    readonly property string title: qsTr("Your energy in %1").arg(String(year)) + _tr

    signal seeYourYear()

    implicitHeight: collapsed ? collapsedHeight : fullHeight
    clip: true

    Behavior on implicitHeight {
        NumberAnimation {
            duration: root.animationDuration
            easing.type: Easing.InOutQuad
        }
    }
    Behavior on expandedOpacity {
        NumberAnimation {
            duration: root.animationDuration
            easing.type: Easing.InOutQuad
        }
    }

    // Clipped to its bounds; the rounded corners are the card's own.
    Rectangle {
        id: card
        anchors.fill: parent
        radius: 12
        color: root.backgroundColor
        clip: true

        Image {
            objectName: "wrappedCover"
            readonly property real shownHeight: root.fullHeight * 2.04
            height: shownHeight
            width: shownHeight * 596 / 515
            sourceSize.width: width
            sourceSize.height: height
            x: card.width + root.fullHeight * 0.35 - width
            y: -root.fullHeight * 0.39
            source: root.dark ? "qrc:/theme/wrapped/cover-dark.svg" : "qrc:/theme/wrapped/cover-light.svg"
        }

        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop {
                    position: 0.0
                    color: root.backgroundColor
                }
                GradientStop {
                    position: 0.35
                    color: Qt.rgba(root.backgroundColor.r, root.backgroundColor.g, root.backgroundColor.b, 0.92)
                }
                GradientStop {
                    position: 0.75
                    color: "transparent"
                }
            }
        }

        // Expanded
        ColumnLayout {
            objectName: "wrappedExpanded"
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            opacity: root.expandedOpacity
            visible: opacity > 0

            Image {
                Layout.preferredHeight: 20
                Layout.preferredWidth: 20 * 260.74 / 49.92
                sourceSize.width: 20 * 260.74 / 49.92
                sourceSize.height: 20
                source: root.dark ? "qrc:/theme/profile_logos/tamselo-logo-white-characters.svg"
                                  : "qrc:/theme/profile_logos/tamselo-logo-black-characters.svg"
            }
            Label {
                text: root.title
                font.pixelSize: 22
                color: root._inkColor
                textFormat: Text.PlainText
            }
            Button {
                objectName: "seeYourYearButton"
                implicitHeight: 36
                topInset: 0
                bottomInset: 0
                leftPadding: 16
                rightPadding: 16
                flat: true
                font.pixelSize: 16
                font.capitalization: Font.MixedCase
                text: qsTr("See your year") + root._tr
                Material.elevation: 0
                Material.foreground: "#ffffff"
                background: Rectangle {
                    radius: 4
                    color: root.dark ? "#387dc5" : "#2e6db3"
                }
                onClicked: root.seeYourYear()
            }
        }

        ToolButton {
            objectName: "wrappedCloseButton"
            width: 48
            height: 48
            anchors.right: parent.right
            anchors.top: parent.top
            enabled: !root.collapsed
            opacity: root.expandedOpacity
            visible: opacity > 0
            onClicked: {
                if (root.portal)
                    root.portal.dismissWrapped()
            }
            IconFont {
                anchors.centerIn: parent
                name: "close"
                size: 28
                color: root._inkColor
            }
        }

        // Collapsed
        Item {
            objectName: "wrappedCollapsed"
            anchors.fill: parent
            opacity: 1 - root.expandedOpacity
            visible: opacity > 0

            Label {
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                width: expandIcon.x - 8 - x
                elide: Text.ElideRight
                text: root.title
                font.pixelSize: 16
                color: root._inkColor
                textFormat: Text.PlainText
            }
            IconFont {
                id: expandIcon
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                name: "expand_more"
                size: 22
                color: root._inkColor
            }
        }

        MouseArea {
            objectName: "wrappedExpandArea"
            anchors.fill: parent
            enabled: root.collapsed
            onClicked: {
                if (root.portal)
                    root.portal.undoDismissWrapped()
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: "transparent"
        border.width: 1
        border.color: root.borderColor
    }
}
