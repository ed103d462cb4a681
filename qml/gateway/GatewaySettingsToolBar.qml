import QtQuick
import QtQuick.Controls
import qml

// The tool bar of a gateway's first settings page: back (or close the side
// panel from its first page) and the settings actions; the NQ gateway offers
// no menu there, the cellular gateway the usual one.
VToolBar {
    id: root

    property string bindPrefix: ""
    property var stackView: null
    property bool offersMenu: false
    readonly property var _items: typeof items !== "undefined" ? items : null

    ToolButton {
        objectName: "settingsCloseButton"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        contentItem: IconFont {
            anchors.centerIn: parent
            name: root.stackView && root.stackView.depth > 1 ? "arrow_back" : "close"
            color: VStyle.titleTextColor
        }
        onClicked: {
            if (root.stackView)
                root.stackView.safePop()
        }
    }
    ToolBarActionsSettingsMain {
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        bindPrefix: root.bindPrefix
        hasResetFuntion: root.offersMenu
        hasSettingsFiles: root.offersMenu && root._items !== null
                          && root._items.settingsFilesSupported === true
        hasProductInfo: root.offersMenu
    }
}
