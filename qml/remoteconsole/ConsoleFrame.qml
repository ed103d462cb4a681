import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import com.tamselo.tamselo_connect
import qml

// The remote console's frame: the floating controls above it, the resize
// mark, the shadow, the full-screen bars and the gesture areas. It draws
// below the web view and tells the view what the user asks for.
Item {
    id: frame

    property bool fullScreen: false
    property bool screenIsPortrait: true
    property bool userInteracting: false
    property bool barShown: false
    readonly property bool dragActive: dragHandler.active
    readonly property bool resizeActive: resizeHandler.active
    readonly property real landscapeBarWidth: fullScreenBar.visible ? fullScreenBar.width : 0

    readonly property bool _dark: VStyle.isDark()
    readonly property color _barColor: _dark ? "black" : "#E6E5E1"
    readonly property real _controlsOpacity: userInteracting ? 1 : 0

    signal closeRequested()
    signal fullScreenRequested(bool full)
    signal interaction()
    signal dragBy(real dx, real dy)
    signal resizeBy(real dw)
    signal edgeSwipeBegun()

    component ConsoleButton: Rectangle {
        property alias icon: glyph.name
        signal clicked()
        width: 32
        height: 32
        radius: 16
        color: "gray"
        border.width: 1
        border.color: "white"
        IconFont {
            id: glyph
            anchors.centerIn: parent
            size: 20
            color: "white"
        }
        TapHandler {
            onTapped: parent.clicked()
        }
    }

    // Floating controls, above the frame.
    Item {
        id: buttonsArea
        objectName: "consoleControls"
        width: frame.width
        height: 48
        y: -8 - height
        opacity: frame._controlsOpacity
        Behavior on opacity {
            enabled: !frame.fullScreen
            NumberAnimation { duration: 500 }
        }
        // Hover and clicks here never reach the page below, even faded out.
        MouseArea {
            anchors.fill: parent
            anchors.margins: -4
            hoverEnabled: true
        }
        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            layoutDirection: Qt.RightToLeft
            ConsoleButton {
                objectName: "consoleClose"
                icon: "cancel"
                onClicked: frame.closeRequested()
            }
            ConsoleButton {
                objectName: "consoleDrag"
                icon: "drag_handle"
                DragHandler {
                    id: dragHandler
                    target: null
                    property point last: Qt.point(0, 0)
                    onActiveChanged: {
                        if (active)
                            frame.interaction()
                        else
                            last = Qt.point(0, 0)
                    }
                    onTranslationChanged: {
                        frame.dragBy(translation.x - last.x, translation.y - last.y)
                        last = Qt.point(translation.x, translation.y)
                        frame.interaction()
                    }
                }
            }
            ConsoleButton {
                objectName: "consoleFullScreen"
                icon: "fullscreen"
                onClicked: frame.fullScreenRequested(true)
            }
        }
    }

    // Resize mark, reaching 8 beyond the bottom-right corner.
    Item {
        width: 32
        height: 32
        x: frame.width + 8 - width
        y: frame.height + 8 - height
        opacity: frame._controlsOpacity
        Behavior on opacity {
            enabled: !frame.fullScreen
            NumberAnimation { duration: 500 }
        }
        Rectangle {
            anchors.right: parent.right
            width: 4
            height: parent.height
            radius: 2
            color: "gray"
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 4
            radius: 2
            color: "gray"
        }
    }

    // Background with its shadow; nothing is drawn here while dragging.
    Rectangle {
        id: background
        anchors.fill: parent
        anchors.margins: 2
        visible: false
        color: frame.dragActive || frame.resizeActive ? "transparent" : "lightgray"
    }
    DropShadow {
        anchors.fill: background
        source: background
        color: "black"
        radius: 32
        samples: 33
        visible: !frame.fullScreen && !frame.dragActive && !frame.resizeActive
    }

    // Phones and tablets in portrait: a title row with a close button.
    Rectangle {
        objectName: "mobilePortraitBar"
        anchors.fill: parent
        visible: frame.fullScreen && !VStyle.isDesktop && frame.screenIsPortrait
        color: frame._barColor
        Row {
            y: VStyle.safeAreaTop
            height: 30
            ToolButton {
                height: parent.height
                contentItem: IconFont {
                    name: "close"
                    color: VStyle.normalTextColor
                }
                onClicked: frame.closeRequested()
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Remote console")
                color: VStyle.normalTextColor
                font.pixelSize: 22
            }
        }
    }

    DesktopFullScreenBar {
        anchors.fill: parent
        visible: frame.fullScreen && VStyle.isDesktop
        color: frame._barColor
        dark: frame._dark
        onExitRequested: frame.fullScreenRequested(false)
    }

    // Phones in landscape: a side bar that slides in at the right edge.
    Rectangle {
        id: fullScreenBar
        objectName: "fullScreenBar"
        readonly property bool shown: frame.fullScreen && !VStyle.isDesktop
                                      && !VStyle.useLargeScreenLayout && frame.barShown
        anchors.right: parent.right
        height: parent.height
        width: shown ? 64 : 0
        visible: shown || widthAnimation.running
        color: VStyle.primaryProfileColor
        Behavior on width {
            NumberAnimation {
                id: widthAnimation
                duration: 250
            }
        }
        MouseArea {
            anchors.fill: parent
        }
        IconFont {
            id: barClose
            anchors.centerIn: parent
            name: "close"
            color: "white"
            MouseArea {
                anchors.fill: parent
                anchors.margins: -8
                onClicked: frame.fullScreenRequested(false)
            }
        }
    }

    // Resize handle on the bottom-right corner; never drawn.
    Item {
        width: 80
        height: 80
        x: frame.width - width / 2
        y: frame.height - height / 2
        DragHandler {
            id: resizeHandler
            target: null
            property real last: 0
            onActiveChanged: {
                if (active)
                    frame.interaction()
                else
                    last = 0
            }
            onTranslationChanged: {
                frame.resizeBy(translation.x - last)
                last = translation.x
                frame.interaction()
            }
        }
    }

    EdgeSwipe {
        anchors.fill: parent
        enabled: frame.fullScreen && !frame.screenIsPortrait
                 && !(VStyle.isAndroid && VStyle.maxSafeAreaBottom > 15)
        onSwipeDragBegin: frame.edgeSwipeBegun()
    }
}
