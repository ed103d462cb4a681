import QtQuick
import QtQuick.Controls
import qml

// The tool bar of a device's first settings page in the side panel: its
// title, a button that goes back (or closes the panel from the first page)
// and the settings actions of the device.
VToolBar {
    id: root

    property string bindPrefix: ""
    // The side-panel stack that holds the page.
    property var stackView: null
    // The settings actions, for pages that offer fewer of them.
    property alias actions: actions
    property color closeIconColor: VStyle.titleTextColor

    ToolButton {
        objectName: "settingsCloseButton"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        contentItem: IconFont {
            anchors.centerIn: parent
            name: root.stackView && root.stackView.depth > 1 ? "arrow_back" : "close"
            color: root.closeIconColor
        }
        onClicked: {
            if (root.stackView)
                root.stackView.safePop()
        }
    }
    ToolBarActionsSettingsMain {
        id: actions
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        bindPrefix: root.bindPrefix
    }
}
