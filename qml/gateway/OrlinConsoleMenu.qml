import QtQuick
import QtQuick.Controls
import qml

// The choice between the gateway's two consoles; a tap stores the choice for
// the gateway and opens that console.
VMenu {
    id: root

    // The gateway page, which stores the choice and opens the console.
    property var page: null
    readonly property var _items: page ? page.items : null
    readonly property bool _newUi: _items !== null && _items.guiv2Available === true
    readonly property bool _classicUi: _items !== null && _items.guiv1Available === true

    component Entry: MenuItem {
        id: entry
        property bool checkShown: false
        height: visible ? 48 : 0
        leftPadding: 8 + checkIcon.width + 16
        IconFont {
            id: checkIcon
            name: "check"
            color: VStyle.normalTextColor
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            visible: entry.checkShown
        }
    }

    Entry {
        objectName: "newUiEntry"
        text: qsTr("New UI")
        visible: root._newUi
        checkShown: root.page !== null && root.page.remoteConsoleVersion !== 1
        onTriggered: {
            root.page.setDefaultRemoteConsole(2)
            root.page.openRemoteConsole()
        }
    }
    Entry {
        objectName: "classicUiEntry"
        text: qsTr("Classic UI")
        visible: root._classicUi
        checkShown: root.page !== null && root.page.remoteConsoleVersion === 1
        onTriggered: {
            root.page.setDefaultRemoteConsole(1)
            root.page.openRemoteConsole()
        }
    }
}
