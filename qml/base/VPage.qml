import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// Base of every page pushed onto a VStackView. The properties below are the
// contract a stack reads before it lets the page go; a page that sets none of
// them can be left freely.
Page {
    id: root

    // How the page's work in progress takes its being left.
    enum Leave {
        // Leaving drops the work: the stack asks with `text` first.
        Ask,
        // The page stays until the work ends: the stack tells `text`.
        Refuse,
        // The work goes on once the page is left: the shell keeps the page
        // and opens it again from the same menu entry (see Main.qml); with a
        // `text` the stack tells it first, and leaves on OK.
        GoesOn
    }

    property string bindPrefix: ""
    // The work the page has in progress, or null while it has none and can
    // be left, and the window closed, freely. The one thing the page's stack,
    // the window's close and the menu's kept pages read:
    //   leave      a VPage.Leave
    //   text       what the stack tells before the page is left (rich text,
    //              the page's own words; none: leaving is free)
    //   closeCost  what closing the window would cost now (rich text); while
    //              it is set the window asks before it closes
    property var workInProgress: null
    property bool customBackAction: false
    property bool backToDeviceList: false
    property bool backKeyDisabled: false
    property bool backButtonDisabled: false
    property bool closablePage: false
    property bool blindPage: false
    property Component busyIndicator: null
    property color toolBarPrimaryColor: VStyle.toolbarColor
    property color toolBarSecondaryColor: VStyle.titleTextColor

    signal backPressed()
    // The stack let go of the page (popped or replaced).
    signal leftStack()

    StackView.onRemoved: leftStack()

    // Resolved like any QML name: the page's own property first, then the
    // documents that created the page, last the application window. A page
    // loaded on its own has no stack at all.
    readonly property var _stackView: stackView

    Material.background: VStyle.backgroundSecondaryColor

    // Indicators stay for the page's lifetime, even when the property is
    // cleared again; the only user relies on a binding inside the indicator.
    onBusyIndicatorChanged: {
        if (busyIndicator && actionRow)
            busyIndicator.createObject(actionRow)
    }

    header: VToolBar {
        visible: !root.blindPage
        Material.background: root.toolBarPrimaryColor
        Material.foreground: root.toolBarSecondaryColor
        titleTextColor: root.toolBarSecondaryColor

        ToolButton {
            id: backButton
            objectName: "backButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            visible: !root.blindPage
            contentItem: IconFont {
                anchors.centerIn: parent
                color: VStyle.titleTextColor
                name: root.closablePage ? "close"
                                        : (root._stackView && root._stackView.depth > 0 ? "arrow_back" : "menu")
            }
            onClicked: {
                if (root._stackView)
                    root._stackView.safePop()
            }
        }

        RowLayout {
            id: actionRow
            objectName: "actionRow"
            spacing: 0
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
