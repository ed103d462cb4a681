import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml

// The base of every wizard slide: a picture area at the top and an area for
// texts and buttons below it, with the slide's leave action and its
// back-to-device-list flag.
Pane {
    id: root

    readonly property alias topFragment: top
    readonly property alias bottomFragment: bottom
    readonly property bool isCurrentSlide: SwipeView.isCurrentItem
    readonly property int slidePosition: SwipeView.index
    readonly property int leaveActionBack: 0
    readonly property int leaveActionClose: 1
    // The back arrow shows, and leaving does nothing.
    readonly property int leaveActionNoneBack: 2
    property int leaveAction: SwipeView.view && SwipeView.view.currentIndex === 0 ? leaveActionClose
                                                                                    : leaveActionBack
    property bool backToDeviceList: false

    // Shown while it lies in the pane (also while it slides in or out): the
    // slides beside it stay in the view, and Tab would reach their buttons.
    readonly property Item _list: SwipeView.view ? SwipeView.view.contentItem : null
    visible: !_list || isCurrentSlide
             || (x + width > _list.contentX + 1 && x < _list.contentX + _list.width - 1)

    // Only the slide shown takes keys and clicks: the one sliding out leaves
    // the Tab chain at once, and a Space meant for the new slide cannot press
    // the old slide's button. The keys it held go back to the page view,
    // which gives them to the slide it now shows (its current item) at once.
    enabled: isCurrentSlide

    padding: 0
    Material.background: VStyle.backgroundPrimaryColor

    Rectangle {
        anchors.fill: parent
        color: VStyle.backgroundPrimaryColor

        Rectangle {
            id: top
            objectName: "topFragment"
            width: parent.width
            height: root.height / 2
            color: VStyle.backgroundPrimaryColor

            Behavior on height {
                NumberAnimation { duration: 500; easing.type: Easing.InCubic }
            }
        }

        Rectangle {
            id: bottom
            objectName: "bottomFragment"
            anchors.top: top.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            color: "transparent"
        }
    }
}
