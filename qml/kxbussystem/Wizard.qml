import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml

// A full-window layer that dims the application and shows a pane with a
// stack of slides, one at a time. Slides change only when code asks; the
// leave button goes back a slide or closes, as the slide shown says.
// Declared visual children become the pages in order; other children stay
// plain data.
Rectangle {
    id: root

    default property alias content: pages.contentData
    readonly property alias contentPane: pane
    readonly property alias currentIndex: pages.currentIndex
    readonly property Item currentSlide: pages.currentItem
    readonly property int currentItemLeaveAction: _leaveAction
    property bool backToDeviceList: false
    readonly property alias closeConfirmationDialog: confirmation

    // A page that is not a slide, or a slide whose leave action is below 0,
    // has no leave button and keeps the values of the page before it.
    property int _leaveAction: 1
    readonly property bool _isSlide: currentSlide !== null && currentSlide.leaveAction !== undefined
                                     && currentSlide.leaveAction >= 0

    signal closed()

    // The keys leave the page below before the layer shows: a slide that
    // asks for an entry gives them on to its field as it shows.
    function open() {
        forceActiveFocus()
        visible = true
    }
    function close() {
        closed()
        visible = false
    }
    function nextSlide() {
        if (pages.currentIndex < pages.count - 1)
            pages.currentIndex += 1
    }
    function previousSlide() {
        if (pages.currentIndex > 0)
            pages.currentIndex -= 1
    }
    function insertItem(index, item) {
        var at = index >= 0 && index <= pages.count ? index : pages.count
        for (var i = 0; i < pages.count; ++i) {
            if (pages.itemAt(i) === item) {
                pages.moveItem(i, Math.min(at, pages.count - 1))
                return
            }
        }
        pages.insertItem(at, item)
    }
    // Takes the page at `index` out; the page shown stays the same.
    function removeItem(index) {
        var item = pages.itemAt(index)
        if (item)
            pages.removeItem(item)
    }
    // The page beneath is being left: the wizard goes only as its leave
    // button would close it, after its question.
    function closeAsked() {
        if (confirmation.text !== "")
            confirmation.open()
        else
            close()
    }
    function leave() {
        if (currentItemLeaveAction === 0)
            previousSlide()
        else if (currentItemLeaveAction === 1)
            closeAsked()
    }

    Binding {
        target: root
        property: "_leaveAction"
        value: root.currentSlide ? root.currentSlide.leaveAction : 1
        when: root._isSlide
        restoreMode: Binding.RestoreNone
    }
    Binding {
        target: root
        property: "backToDeviceList"
        value: root.currentSlide ? root.currentSlide.backToDeviceList : false
        when: root._isSlide
        restoreMode: Binding.RestoreNone
    }

    // Escape (and a phone's Back) leaves as the leave button does, on every
    // slide, and goes no further: the window offers its back key to this
    // layer before it would close the page beneath it. A slide's field that
    // holds the keys takes Escape itself.
    Connections {
        target: root.visible ? root.Window.window : null
        ignoreUnknownSignals: true
        function onBackRequested(event) {
            event.accepted = true
            if (root._isSlide)
                root.leave()
        }
    }

    parent: Overlay.overlay
    width: VStyle.windowWidth
    height: VStyle.windowHeight
    color: "#44000000"
    visible: false
    focus: true

    // Nothing below the layer can be used while it is shown.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
    }

    Pane {
        id: pane
        objectName: "wizardPane"
        anchors.centerIn: parent
        width: VStyle.useLargeScreenLayout ? 350 : root.width
        height: VStyle.useLargeScreenLayout ? 525 : root.height
        padding: 0
        Material.elevation: 8
        Material.background: VStyle.backgroundPrimaryColor

        SwipeView {
            id: pages
            // The pages reach their wizard through the view they sit in.
            readonly property Item wizard: root
            anchors.fill: parent
            interactive: false
            clip: true
            padding: 0
        }

        IconFont {
            id: leaveButton
            objectName: "wizardLeaveButton"
            x: 16
            y: VStyle.useLargeScreenLayout ? 16 : VStyle.safeAreaTop - 1
            z: 1
            name: root.currentItemLeaveAction === 1 ? "close" : "arrow_back"
            color: VStyle.titleTextColor
            visible: root._isSlide
            enabled: visible

            MouseArea {
                anchors.fill: parent
                anchors.margins: -8
                onClicked: root.leave()
            }
        }
    }

    VMessageDialog {
        id: confirmation
        destructive: true
        title: ""
        text: ""
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: root.close()
    }
}
