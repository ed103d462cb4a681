import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml

// One row of the left panel. A click makes it current, then runs its action,
// opens its web link or its page; becoming current may start its own
// onboarding set once the general one has been seen.
ItemDelegate {
    id: root

    // The row's roles and index, handed over by the list.
    property string rowTitle: ""
    property string iconName: ""
    property string source: ""
    property string onboarding: ""
    property string setting: ""
    property var showBadgeCondition: null
    property int rowIndex: -1
    property bool showBadge: false

    readonly property var _view: ListView.view

    signal actionRequested(string action)

    width: _view ? _view.width : 0
    height: 48
    padding: 0
    // A row takes Tab, and Up and Down walk the rows, as a menu's do:
    // Space and Return press the row as a click does.
    focusPolicy: Qt.StrongFocus
    highlighted: _view !== null && _view.currentIndex === rowIndex

    function _panel() {
        return typeof leftPanel !== "undefined" ? leftPanel : null
    }

    function activate() {
        if (_view)
            _view.currentIndex = rowIndex
        if (source.startsWith("action:")) {
            actionRequested(source.substring(7).split(":")[0])
            return
        }
        if (source.startsWith("http")) {
            // Without a browser the window says where the page is.
            Utils.openLinkInBrowser(source)
            return
        }
        _openPage()
        const panel = _panel()
        if (panel && panel.isDrawer && panel.drawer)
            panel.drawer.close()
    }

    // Back to the device list first; a page on top that holds itself stops
    // both the return and the push. The window makes the page, or hands back
    // the one that went on working when it was left.
    function _openPage() {
        const stack = stackView
        if (!stack)
            return
        if (stack.depth > 1) {
            stack.safePop(null)
            if (stack.depth > 1)
                return
        }
        if (source === "DeviceList.qml")
            return
        const window = appWindow
        if (window && typeof window.openMenuPage === "function")
            window.openMenuPage(source)
        else
            stack.safePush(source)
    }

    onClicked: activate()

    // The focus moves, the current row stays: a row becomes current only
    // when it is pressed.
    function _focusRow(index) {
        const row = _view ? _view.itemAtIndex(index) : null
        if (!row)
            return
        _view.positionViewAtIndex(index, ListView.Contain)
        row.forceActiveFocus(Qt.TabFocusReason)
    }
    Keys.onDownPressed: _focusRow(rowIndex + 1)
    Keys.onUpPressed: _focusRow(rowIndex - 1)

    onHighlightedChanged: {
        const panel = _panel()
        if (panel)
            panel.startRowOnboarding(root)
    }

    Component.onCompleted: {
        if (typeof showBadgeCondition === "function")
            showBadge = Qt.binding(showBadgeCondition)
    }

    // The style's face, but with a ripple that costs the software renderer
    // no picture of its own.
    background: Rectangle {
        implicitHeight: root.Material.delegateHeight
        color: root.highlighted ? root.Material.listHighlightColor : "transparent"

        SquareRipple {
            width: parent.width
            height: parent.height
            control: root
        }
    }

    contentItem: Item {
        IconFont {
            objectName: "rowGlyph"
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            name: root.iconName.startsWith("qrc") ? "" : root.iconName
            visible: name !== ""
            size: 24
            color: VStyle.normalTextColor
            opacity: 0.54
        }

        Image {
            objectName: "rowImage"
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            sourceSize.width: 24
            fillMode: Image.PreserveAspectFit
            source: root.iconName.startsWith("qrc") ? root.iconName : ""
            visible: source != ""
        }

        VLabel {
            objectName: "rowTitle"
            anchors.left: parent.left
            anchors.leftMargin: 64
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            text: root.rowTitle
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.family: "Roboto"
            font.styleName: "Medium"
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere

            VBadge {
                objectName: "rowBadge"
                visible: root.showBadge
            }
        }
    }
}
