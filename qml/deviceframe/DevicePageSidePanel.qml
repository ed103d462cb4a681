import QtQuick
import QtQuick.Controls
import qml

// The side panel of a device page: the stack of its settings or product
// information pages, slid in from the right when expanded.
VStackView {
    id: panel

    // Set by the device page: the help pop-up its settings pages open, and
    // whether the page is shown (the back key closes the panel only then).
    property Item popupPage: null
    property bool pageVisible: false
    // Collapsed, the panel stands beside the window, clipped away but
    // visible: the sweeps and spinners of its pages stop (InSight).
    readonly property bool outOfSight: state !== "expanded"
    // What takes the keys back when the panel closes holding them (the
    // button that opens it).
    property Item returnKeysTo: null

    function _holds(item) {
        for (let it = item; it; it = it.parent) {
            if (it === panel)
                return true
        }
        return false
    }

    // Opened, the panel takes the keys, at its page's first Tab stop: they
    // must not stay on what it now covers. Closed, it hands back those it
    // held: a disabled panel leaves them with the scope around it, where Tab
    // does not stop. (Its state enables it only after the state is told.)
    onEnabledChanged: {
        const focused = Window.activeFocusItem
        if (enabled) {
            const first = currentItem ? currentItem.nextItemInFocusChain(true) : null
            if (first && _holds(first))
                first.forceActiveFocus(Qt.TabFocusReason)
        } else if (returnKeysTo && (!focused || !focused.activeFocusOnTab || _holds(focused))) {
            returnKeysTo.forceActiveFocus(Qt.TabFocusReason)
        }
    }

    function safePush(arg) {
        return keepActivePage() ? null : push(arg)
    }

    function safePop(args) {
        if (keepActivePage())
            return
        if (depth > 1)
            pop(args)
        else
            state = ""
    }

    clip: true
    anchors.rightMargin: -width
    enabled: false

    onPopConfirmed: state = ""

    // Behind the pages, not one of them: the first pushed page is the
    // one a pop collapses the panel from.
    VPage {
        anchors.fill: parent
        header: VToolBar {}
    }

    states: State {
        name: "expanded"
        PropertyChanges {
            target: panel
            anchors.rightMargin: 0
            enabled: true
        }
    }
    transitions: Transition {
        NumberAnimation {
            property: "anchors.rightMargin"
            duration: 250
            easing.type: Easing.OutCubic
        }
    }

    Shortcut {
        objectName: "panelBackShortcut"
        sequences: ["Esc", "Back"]
        enabled: panel.pageVisible && panel.state === "expanded"
        onActivated: panel.safePop()
    }
}
