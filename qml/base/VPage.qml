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

    property string bindPrefix: ""
    property string warnBeforePop: ""
    property string keepActive: ""
    // What closing the window would cost now (rich text, the page's own
    // words); while it is set the window asks before it closes.
    property string closeCost: ""
    // The page goes on with its work once it is left: the shell keeps it
    // and opens it again from the same menu entry (see Main.qml).
    property bool keepWhenLeft: false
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
